/*
 * Sets up the test process and gives the tests fixtures over the application's database.
 * prepareProcess runs first: it installs a dialog handler that fails the test, a temporary config
 * home and an offscreen platform. AppFolderFixture then points AppFolder at a temporary folder
 * holding a copy of the installed database. The add helpers insert rows through Database::query on
 * the program's connection, while valuesIn and execIn open named connections of their own to a
 * file and remove them before returning. ExclusiveLock makes the program's statements fail as
 * busy, and waitForPdf polls the cups-pdf folder.
 */
#include "TestSupport.h"

#include "base/AppFolder.h"
#include "base/Installation.h"
#include "base/UserDialogs.h"
#include "data/Database.h"
#include "util/NumericText.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <pwd.h>
#include <unistd.h>
#include <QFile>
#include <QSettings>

namespace {

// Outside a test's own recorder no dialog may open: a real one would wait
// for a person. It fails the running test and answers as cancelled.
class UnexpectedDialogs : public UserDialogs {
    void fail(const QString& what)
    {
        // qFail records the failure against the running test and returns, so each override still
        // hands back a cancelled answer.
        QTest::qFail(qPrintable(QStringLiteral("unexpected dialog: ") + what), __FILE__, __LINE__);
    }

public:
    void message(MessageIcon, const QString& title, const QString& text) override { fail(title + u' ' + text); }
    bool question(const QString& title, const QString& text, DefaultAnswer) override
    {
        fail(title + u' ' + text);
        return false;
    }
    QString input(const QString& title, const QString&, const QString&, const QPoint&) override
    {
        fail(title);
        return {};
    }
    QString openFile(const QString& title, const QString&, const QString&, const QString&, const QString&) override
    {
        fail(title);
        return {};
    }
    QString chooseFolder(const QString& title, const QString&) override
    {
        fail(title);
        return {};
    }
    QString saveFile(const QString& title, const QString&, const QString&, const QString&, const QString&) override
    {
        fail(title);
        return {};
    }
};

} // namespace

namespace TestSupport {

void prepareProcess()
{
    // Both objects are static so that the handler given to setDialogs and the folder named by
    // XDG_CONFIG_HOME outlive every test in the process.
    static UnexpectedDialogs unexpected;
    setDialogs(&unexpected);
    static QTemporaryDir config;
    // Set before the application exists, this makes the per-user settings land in the temporary
    // folder rather than in the user's own configuration.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // A platform chosen in the environment is kept; only an unset or empty value becomes
    // offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void clearSettings()
{
    // The application title is the organisation name and the scope is per-user; sync writes the
    // emptied store out at once.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(Installation::AppTitle));
    store.clear();
    store.sync();
}

QString installedDatabase()
{
    // The path is the TALVEN_DB_TEMPLATE definition given at build time.
    return QStringLiteral(TALVEN_DB_TEMPLATE);
}

AppFolderFixture::AppFolderFixture(bool withDatabase)
{
    if (withDatabase) {
        const QString target = dir_.filePath(QString::fromLatin1(Installation::DatabaseFile));
        // A failed copy ends the process, because the fixture's tests cannot run without the
        // database.
        if (!QFile::copy(installedDatabase(), target))
            qFatal("cannot copy the installed database");
        // Owner read and write are set so the copy can be written, whatever permissions it took
        // from the installed file.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    AppFolder::setPath(dir_.path());
}

AppFolderFixture::~AppFolderFixture()
{
    // The database is closed while dir_ still exists, since members are destroyed after this body;
    // the temporary folder is then removed with no connection open on its file.
    Database::close();
    AppFolder::setPath(QString());
}

int addCompany(const QString& cuit, const QString& name, bool branches)
{
    // The branches flag is stored as -1 for true and 0 for false, and the address and activity
    // columns take fixed values; lastInsertId gives the new row's id.
    return Database::query(QStringLiteral("insert into empresas (cuit, razonsocial, calle, numero, codpost, localidad, "
                                          "codprov, sucursales, fisica, codrubro) values (?, ?, 'MITRE', '10', '4400', "
                                          "'Salta', 'Salta', ?, 0, '471110')"),
                           {cuit, name, branches ? -1 : 0})
        .lastInsertId()
        .toInt();
}

int addBranch(int company, int code, const BranchFields& fields)
{
    return Database::query(QStringLiteral("insert into sucursales (idmatriz, suc, domicilio, codpost, localidad, activa) "
                                          "values (?, ?, ?, ?, ?, ?)"),
                           {company, code, fields.address, fields.postcode, fields.locality, fields.active ? -1 : 0})
        .lastInsertId()
        .toInt();
}

// The point is the decimal separator and there is no grouping character; the optional result is
// dereferenced unchecked, so the text must parse, as in "1234.50".
Money money(const char* pointText)
{
    return *Money::fromText(QString::fromLatin1(pointText), u'.', QChar());
}

QString commaText(const char* text)
{
    // Every comma becomes the separator Global::SeparadorDecimal returns, so "12,5" stays the same
    // where that is a comma and becomes "12.5" where it is a point.
    return QString::fromUtf8(text).replace(u',', Global::SeparadorDecimal());
}

int addPayment(int company, int mes, int anio, int rect, int numerador, bool acts, const QVariant& surcharge)
{
    // acts is stored as -1 or 0, and surcharge is bound to pagadocoef unchanged.
    return Database::query(QStringLiteral("insert into liquidaciones (idmatriz, mes, anio, orig_rect, numerador, extraord, "
                                          "totalempleados, total_remuneracion, importepagado05, importeacta, "
                                          "otros_importeapagar_credito, importepagado2, pagadocoef) "
                                          "values (?, ?, ?, ?, ?, ?, 12, 240000, 1200, 10, 96.1, 480, ?)"),
                           {company, mes, anio, rect, numerador, acts ? -1 : 0, surcharge})
        .lastInsertId()
        .toInt();
}

int rowCount(const QString& table)
{
    // Table names come from the tests themselves.
    QSqlQuery q = Database::query(QStringLiteral("select count(*) from ") + table);
    // -1 marks a count that returned no row, as when the statement failed.
    return q.next() ? q.value(0).toInt() : -1;
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, not the hash of zero bytes.
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

QStringList valuesIn(const QString& file, const QString& sql)
{
    const QString name = QStringLiteral("valuesIn");
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            out << db.lastError().text();
        } else {
            QSqlQuery q(db);
            // After a failed exec, next() returns false, so the list holds only the error text.
            if (!q.exec(sql))
                out << q.lastError().text();
            while (q.next())
                out << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

bool execIn(const QString& file, const QStringList& statements)
{
    const QString name = QStringLiteral("execIn");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        for (const QString& sql : statements) {
            // Stops at the first refused statement; a failed open skips them all and returns false
            // without a warning.
            if (!ok)
                break;
            if (!QSqlQuery(db).exec(sql)) {
                qWarning("refused: %s", qPrintable(sql));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

namespace {
// release finds the second connection by this name.
const QString LockConnection = QStringLiteral("other program");
}

ExclusiveLock::ExclusiveLock()
{
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), LockConnection);
    other.setDatabaseName(Database::filePath());
    // locked_ is false when either the open or BEGIN EXCLUSIVE fails; on success the transaction
    // stays open, holding the lock until release.
    locked_ = other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    // With no busy timeout, the program's statements fail at once instead of waiting for the lock.
    Database::exec(QStringLiteral("PRAGMA busy_timeout = 0"));
}

void ExclusiveLock::release()
{
    // A second release, such as the destructor's after an explicit one, returns here because the
    // connection was already removed.
    if (!QSqlDatabase::contains(LockConnection))
        return;
    {
        QSqlDatabase other = QSqlDatabase::database(LockConnection, false);
        // Rolling back ends the exclusive transaction and frees the lock without changing any
        // data.
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(LockConnection);
}

QString cupsPdfFolder()
{
    const passwd* user = ::getpwuid(::geteuid());
    // A user with no passwd entry falls back to /root; the jobs are looked for in PDF under the
    // home folder.
    return QString::fromLocal8Bit(user ? user->pw_dir : "/root") + QStringLiteral("/PDF");
}

QString waitForPdf(const QString& part, int seconds, const QDateTime& since)
{
    // Each round waits 100 ms, so the bound is seconds × 10 rounds; each candidate checked adds
    // 300 ms to that.
    for (int i = 0; i < seconds * 10; ++i) {
        QDirIterator it(cupsPdfFolder(), {QStringLiteral("*.pdf")}, QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            // With a valid since, files last modified before it are skipped.
            if (QFileInfo(file).fileName().contains(part) && (!since.isValid() || QFileInfo(file).lastModified() >= since)) {
                // Wait until cups-pdf has finished writing it.
                const qint64 size = QFileInfo(file).size();
                QTest::qWait(300);
                // A file is taken once it is non-empty and its size has not changed over 300 ms; a
                // file still growing is checked again in the next round.
                if (size > 0 && QFileInfo(file).size() == size)
                    return file;
            }
        }
        QTest::qWait(100);
    }
    return {};
}

bool peersRequired()
{
    // Only whether the variable exists counts, so an empty value also makes peers required.
    return qEnvironmentVariableIsSet("TALVEN_PEERS_REQUIRED");
}

} // namespace TestSupport
