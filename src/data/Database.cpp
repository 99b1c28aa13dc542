/*
 * Keeps the program's single named SQLite connection and turns every refusal by the engine into a
 * DbError. open checks the file both before and after connecting. query prepares, binds and runs a
 * statement in one step, while Statement keeps one prepared query for repeated runs. Transaction
 * brackets the statements run on the same connection between its construction and commit, and
 * rolls back when the scope ends first.
 */
#include "data/Database.h"

#include "base/AppFolder.h"
#include "base/Installation.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>
#include <optional>

namespace {

// Every function here reaches the connection through this name.
const QString connectionName = QStringLiteral("talven");

} // namespace

DbError DbError::of(const QSqlError& error)
{
    bool ok = false;
    // A non-numeric native code falls back to Qt's error type, and an empty engine text falls back
    // to Qt's own text.
    int number = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        number = static_cast<int>(error.type());
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return DbError(number, text);
}

DbError::DbError(int number, QString description)
    : number_(number), description_(std::move(description)),
      what_(QStringLiteral("%1: %2").arg(number_).arg(description_).toUtf8())
{
}

bool DbError::isWidthViolation() const
{
    // Matches the engine's text for a failed check whose name begins with width_.
    return description_.contains(QStringLiteral("constraint failed: width_"), Qt::CaseInsensitive);
}

QString Database::filePath()
{
    return AppFolder::file(QString::fromUtf8(Installation::DatabaseFile));
}

bool Database::fileExists()
{
    return QFileInfo(filePath()).isFile();
}

namespace {
const QString notOurs = QStringLiteral("El archivo no contiene una base de datos de este sistema.");
} // namespace

void Database::open()
{
    // Closing first lets a second open replace the connection instead of failing on the name
    // already in use.
    close();
    // The engine takes an empty file for a new, empty database: not ours.
    const QFileInfo file(filePath());
    if (file.isFile() && file.size() == 0)
        throw DbError(DbError::NotADatabase, notOurs);
    // The error is kept and thrown after the block, so db and probe are gone before close removes
    // the connection.
    std::optional<DbError> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // mode=rw: a missing file is an error, never a new empty database.
        QUrl url = QUrl::fromLocalFile(filePath());
        url.setQuery(QStringLiteral("mode=rw"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            failure = DbError::of(db.lastError());
        } else {
            // SQLite reads the file lazily: make it prove it is a database now.
            QSqlQuery probe(db);
            // A count of 0 means the file holds no schema at all, and it is refused like an empty
            // file.
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                failure = DbError::of(probe.lastError());
            else if (probe.next() && probe.value(0).toInt() == 0)
                failure = DbError(DbError::NotADatabase, notOurs); // not one table: not ours either
        }
    }
    if (failure) {
        close();
        throw *failure;
    }
}

void Database::close()
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The handle is released in its own block before removeDatabase, which would otherwise
        // find the connection still in use.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool Database::isOpen()
{
    return QSqlDatabase::contains(connectionName) && QSqlDatabase::database(connectionName, false).isOpen();
}

QSqlDatabase Database::handle()
{
    return QSqlDatabase::database(connectionName, false);
}

QSqlQuery Database::query(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::of(q.lastError());
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        throw DbError::of(q.lastError());
    return q;
}

void Database::exec(const QString& sql, const QVariantList& values)
{
    // The query and any rows it returned are dropped.
    query(sql, values);
}

Statement::Statement(const QString& sql) : query_(Database::handle())
{
    query_.setForwardOnly(true);
    if (!query_.prepare(sql))
        throw DbError::of(query_.lastError());
}

void Statement::exec(const QVariantList& values)
{
    // Values are bound by position 0, 1 and so on, for each run.
    for (int i = 0; i < values.size(); ++i)
        query_.bindValue(i, values[i]);
    if (!query_.exec())
        throw DbError::of(query_.lastError());
}

int Database::declaredWidth(const QString& table, const QString& column)
{
    QSqlQuery q = query(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE lower(name) = lower(?)"),
                        {table, column});
    if (!q.next())
        return 0;
    // "VARCHAR(13)" gives 13; "TEXT" has no parentheses and "DECIMAL(10,2)" does not match, so
    // both give 0, as does a column the table lacks.
    static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto match = width.match(q.value(0).toString());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

Transaction::Transaction()
{
    QSqlDatabase db = Database::handle();
    // A failed begin throws from the constructor, so no destructor runs and nothing is rolled
    // back.
    if (!db.transaction())
        throw DbError::of(db.lastError());
}

Transaction::~Transaction()
{
    // The result of the rollback is not checked.
    if (open_)
        Database::handle().rollback();
}

void Transaction::commit()
{
    QSqlDatabase db = Database::handle();
    if (!db.commit())
        throw DbError::of(db.lastError());
    // open_ is cleared only after a successful commit, so a failed commit still rolls back when
    // the scope ends.
    open_ = false;
}
