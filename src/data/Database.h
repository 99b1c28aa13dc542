#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <exception>

// A statement or an opening that the engine refused: its number and text.
class DbError : public std::exception {
public:
    DbError(int number, QString description);
    // The engine's number and text of a refused statement or opening.
    static DbError of(const QSqlError& error);
    // The engine's number for a file that is not a database.
    static constexpr int NotADatabase = 26;

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

    // A text longer than its column allows (the schema's width checks).
    bool isWidthViolation() const;

private:
    int number_;
    QString description_;
    QByteArray what_;
};

// The one connection to the application folder's database file.
class Database {
public:
    static QString filePath();
    static bool fileExists();

    // Opens the existing file read-write (never creates it); throws DbError
    // when it cannot be opened or is not a database (an empty file or a
    // database without a single table is none).
    static void open();
    static void close();
    static bool isOpen();
    static QSqlDatabase handle();

    // Runs a statement with its values bound in order; throws DbError.
    // The returned query is forward-only and before its first row.
    static QSqlQuery query(const QString& sql, const QVariantList& values = {});
    static void exec(const QString& sql, const QVariantList& values = {});

    // The width declared for a text column, e.g. 13 for VARCHAR(13); 0 when
    // the column declares none.
    static int declaredWidth(const QString& table, const QString& column);
};

// One statement prepared once and run with one set of values after another
// (a payment's branch lines): the engine parses it once. Throws DbError.
class Statement {
public:
    explicit Statement(const QString& sql);
    void exec(const QVariantList& values);

private:
    QSqlQuery query_;
};

// Rolls back on scope exit unless committed.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    bool open_ = true;
};
