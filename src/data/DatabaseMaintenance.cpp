/*
 * Copies, restores and compacts the database file while the program runs. For copy and compaction,
 * the engine writes a snapshot of the working file into a temporary file through a second
 * connection. For restore, the chosen file is copied to a temporary file and checked read-only
 * through that second connection. Restore and compaction then install the temporary file, keep the
 * working one as the previous file, and reopen the main connection; if reopening fails, the
 * previous file is put back. Each command first closes the windows through hooks_, removes
 * leftovers of earlier runs, and ends with a dialog.
 */
#include "data/DatabaseMaintenance.h"

#include "base/AppFolder.h"
#include "base/BusyCursor.h"
#include "base/Installation.h"
#include "base/UserDialogs.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/FileCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <cerrno>
#include <optional>

namespace {

// Each FileConnection registers under this one name, so the commands create them one at a time,
// each in its own block.
const QString fileConnection = QStringLiteral("talven-verificacion");

QString workingName()
{
    return QString::fromUtf8(Installation::DatabaseFile);
}

QString previousName()
{
    // The previous file sits beside the working one, named after it with ".anterior" added.
    return workingName() + QStringLiteral(".anterior");
}

// A failure of a file operation or of the engine, as the messages show it.
struct Problem {
    int number = 0;
    QString description;
    // Set only from file errors that FileCopy judges a refused write, never from engine errors;
    // copyTo uses it to pick the write-protection message.
    bool refusedWrite = false;

    static Problem of(const std::error_code& error)
    {
        return {error.value(), FileCopy::describe(error), FileCopy::isRefusedWrite(error)};
    }
    static Problem of(const DbError& error) { return {error.number(), error.description(), false}; }
};

// A connection of its own on a database file, beside the main one, for the
// time of one command.
class FileConnection {
public:
    FileConnection(const QString& file, bool readOnly)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fileConnection);
        QUrl url = QUrl::fromLocalFile(file);
        // mode=ro keeps a restore's check from writing to the copy, and mode=rw makes a missing
        // file an error instead of a new database.
        url.setQuery(readOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        // A failed opening is kept rather than thrown, so snapshot and checkDatabase can report it
        // the same way as a failed statement.
        if (!db.open())
            failure_ = DbError::of(db.lastError());
    }

    ~FileConnection()
    {
        {
            // The handle is closed and released in its own block before removeDatabase.
            QSqlDatabase db = QSqlDatabase::database(fileConnection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(fileConnection);
    }

    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;

    const std::optional<DbError>& openingFailure() const { return failure_; }

    // Runs one statement; the first column of its rows into rows when given.
    std::optional<DbError> run(const QString& sql, const QVariantList& values = {}, QStringList* rows = nullptr)
    {
        QSqlQuery q(QSqlDatabase::database(fileConnection, false));
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        // After a failed prepare, exec is skipped because ok is already false, and lastError
        // reports the prepare failure.
        ok = ok && q.exec();
        if (!ok)
            return DbError::of(q.lastError());
        // Only the first column of each row is collected, and only when rows is given.
        while (rows && q.next())
            *rows << q.value(0).toString();
        return std::nullopt;
    }

private:
    std::optional<DbError> failure_;
};

// What the program reads from the database: tables, the stored query, and
// their columns (those that the opening upgrade adds are not required).
const QList<QPair<QString, QString>>& requiredTables()
{
    // Each entry pairs a table with the columns that checkDatabase selects from it; a missing
    // table or column marks the chosen file as wrong for this program.
    static const QList<QPair<QString, QString>> tables = {
        {"empresas", "id, cuit, razonsocial, fantasia, calle, numero, piso, dpto, oficina, telefonos, codpost, "
                     "localidad, codprov, email, fechainicio, sucursales, fisica, codrubro"},
        {"sucursales", "id, idmatriz, suc, domicilio, codpost, localidad, activa"},
        {"liquidaciones", "id, idmatriz, mes, anio, tipoboleta, totalempleados, porcentaje, importeapagar05, "
                          "importepagado05, acta_nro, acta_cuota, importeacta, otros_conceptos, otros_importeapagar, "
                          "porcentaje2, total_remuneracion, importeapagar2, importepagado2, orig_rect, "
                          "otros_conceptos_credito, otros_importeapagar_credito, numerador, sac_remuneracion, extraord"},
        {"liquidaciones_suc", "id, idliquidacion, idsucursal, totalempleados, totalremuneraciones, importeapagar05, "
                              "importepagado05, importeapagar2, importepagado2"},
        {"liquidsuctot", "idliquid, idsuc, suc, domicilio, localidad, totalempleados, totalremuneraciones, "
                         "importeapagar05, importepagado05, importeapagar2, importepagado2"},
        {"parametros", "porcentaje, porcentaje2"},
        {"rubros", "codigo, descripcion"},
        {"localidades", "codigo, localidad, idprovincia"},
        {"provincias", "idprovincia, provincia"},
    };
    return tables;
}

// Good lets the file be installed; NotADatabase and NotOurs each have a fixed message in
// restoreFrom; Failed shows the engine's number and text.
enum class Verdict { Good, NotADatabase, NotOurs, Failed };

struct Check {
    Verdict verdict = Verdict::Good;
    Problem problem;
};

Check classify(const DbError& error)
{
    // The mask keeps the low byte, so an extended code of 26 + 256 still counts as 26.
    switch (error.number() & 0xff) { // the engine's primary code
    case DbError::NotADatabase:
        return {Verdict::NotADatabase, {}};
    case 11: // SQLITE_CORRUPT
        return {Verdict::NotOurs, {}};
    default:
        return {Verdict::Failed, Problem::of(error)};
    }
}

// The whole file must read back without fault and hold what the program
// needs, before anything is replaced by it.
Check checkDatabase(FileConnection& db)
{
    // The opening failure is classified like a statement failure, so a file the engine refuses to
    // open can still be reported as not a database.
    if (const auto& failure = db.openingFailure())
        return classify(*failure);
    QStringList report;
    // integrity_check reads the whole file and answers with a single "ok" row only when it finds
    // nothing wrong; any other report counts as a foreign file.
    if (const auto failure = db.run(QStringLiteral("PRAGMA integrity_check"), {}, &report))
        return classify(*failure);
    if (report != QStringList{QStringLiteral("ok")})
        return {Verdict::NotOurs, {}};
    for (const auto& [table, columns] : requiredTables()) {
        // WHERE 0 makes the engine compile the column list against the schema while reading no
        // row.
        if (const auto failure = db.run(QStringLiteral("SELECT %1 FROM %2 WHERE 0").arg(columns, table))) {
            // The engine reports a missing table or column as "no such table" or "no such column".
            if (failure->description().contains(QStringLiteral("no such"), Qt::CaseInsensitive))
                return {Verdict::NotOurs, {}};
            return classify(*failure);
        }
    }
    return {};
}

void removeTemporary(const QString& path)
{
    // The empty suffix removes the file itself; the other suffixes remove the engine's journal and
    // write-ahead companions left beside it.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString file = path + QString::fromLatin1(suffix);
        const QFileInfo info(file);
        // A symbolic link is removed itself, not followed; missing files are skipped.
        if (info.isFile() || info.isSymLink())
            QFile::remove(file);
    }
}

// The engine writes a consistent snapshot of the open source into the new
// file target, made here with the given permissions.
std::optional<Problem> snapshot(FileConnection& source, const QString& target, unsigned permissions)
{
    if (const auto& failure = source.openingFailure())
        return Problem::of(*failure);
    // The empty file carries the permissions taken from the working file; the engine accepts an
    // existing target only while it is still empty.
    if (const std::error_code error = FileCopy::createEmpty(target, permissions))
        return Problem::of(error);
    if (const auto failure = source.run(QStringLiteral("VACUUM INTO ?"), {target})) {
        // A failed snapshot removes the target and its companions.
        removeTemporary(target);
        return Problem::of(*failure);
    }
    return std::nullopt;
}

// Puts temporary in the place of the working file and closes the
// connection; the working file, when there is one, is kept as the previous
// one. keptPrevious tells whether it was.
std::optional<Problem> install(const QString& temporary, bool& keptPrevious)
{
    // Cleared first, so every return reports no kept file unless keepAs succeeds.
    keptPrevious = false;
    const QString working = Database::filePath();
    if (Database::isOpen()) {
        // Holding the write lock: no other program is in the middle of a
        // write whose journal would be taken for the new file's.
        try {
            // The BEGIN runs on the main connection and stays open until the close below ends it.
            Database::exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError& e) {
            // If the lock cannot be taken, the install stops before any file is moved, and the
            // connection stays open.
            return Problem::of(e);
        }
    }
    std::optional<Problem> failure;
    if (Database::fileExists()) {
        // Without a working file there is nothing to keep, and keptPrevious stays false.
        if (const std::error_code error = FileCopy::keepAs(working, DatabaseMaintenance::previousFilePath()))
            failure = Problem::of(error);
        else
            keptPrevious = true;
    }
    if (!failure) {
        // Skipped when keeping the previous file failed, so the working file is replaced only
        // after it has been kept.
        if (const std::error_code error = FileCopy::replaceWith(temporary, working))
            failure = Problem::of(error);
    }
    // Once past the lock, the connection is closed whether or not the files moved.
    Database::close(); // ends the empty transaction
    return failure;
}

// After a working file put in place could not be opened: the one before.
// When that fails too, a sentence for the message says where it stayed.
QString putBack(bool keptPrevious)
{
    // Closes the connection, which may hold the file just installed, before that file is removed
    // or replaced.
    Database::close();
    if (!keptPrevious) {
        // No previous file was kept, which after a successful install means none existed, so the
        // installed file is removed.
        QFile::remove(Database::filePath());
        return {};
    }
    // The returned sentence starts with a line break, so callers can append it to their own
    // message.
    if (const std::error_code error = FileCopy::replaceWith(DatabaseMaintenance::previousFilePath(), Database::filePath()))
        return QStringLiteral("\nNo se pudo volver a poner la base de datos anterior (%1); quedó en %2.")
            .arg(FileCopy::describe(error), QDir::toNativeSeparators(DatabaseMaintenance::previousFilePath()));
    return {};
}

QString generalText(const Problem& problem)
{
    // Puts the number and text of a file or engine failure into the program's general error
    // message.
    return QStringLiteral("Se ha producido un error.\nCodigo: %1\nDescripción: %2")
        .arg(problem.number)
        .arg(problem.description);
}

} // namespace

DatabaseMaintenance::DatabaseMaintenance(Hooks hooks) : hooks_(std::move(hooks)) {}

QString DatabaseMaintenance::previousFilePath()
{
    return AppFolder::file(previousName());
}

void DatabaseMaintenance::removeLeftovers()
{
    // Both the application folder and its backup folder are swept.
    removeLeftovers(AppFolder::path());
    removeLeftovers(AppFolder::file(QString::fromLatin1(Installation::BackupFolder)));
}

void DatabaseMaintenance::removeLeftovers(const QString& folder)
{
    const QDir dir(folder);
    // The temporary file of the working name, the compaction file and the temporary file of the
    // previous name, each with its companions.
    for (const QString& path : {FileCopy::temporaryFor(dir.filePath(workingName())),
                                dir.filePath(QString::fromLatin1(Installation::CompactionFile)),
                                FileCopy::temporaryFor(dir.filePath(previousName()))})
        removeTemporary(path);
}

void DatabaseMaintenance::reopenIfPresent()
{
    // Does nothing when the main connection is already open or there is no working file to open.
    if (Database::isOpen() || !Database::fileExists())
        return;
    try {
        Database::open();
    } catch (const DbError& e) {
        // The failure is shown rather than thrown, so callers can run this on every path.
        dialogs().error(QStringLiteral("ERROR DE BASE DE DATOS"),
                        QStringLiteral("No se puede abrir la base de datos.\r\nDescripción: %1").arg(e.description()));
    }
}

bool DatabaseMaintenance::copyTo(const QString& target)
{
    BusyCursor busy;
    if (hooks_.closeWindows)
        hooks_.closeWindows();
    const QFileInfo targetInfo(target);
    removeLeftovers();

    // The engine's snapshot needs no closed connection: it stays open.
    const QString working = Database::filePath();
    const QString temporary = FileCopy::temporaryFor(targetInfo.absoluteFilePath());
    // In the folder chosen (a pendrive, say) only this copy's own leftover
    // is ours to remove.
    removeTemporary(temporary);
    std::optional<Problem> failure;
    {
        FileConnection source(working, false);
        // The temporary file gets the working file's permissions through
        // FileCopy::permissionsReplacing.
        failure = snapshot(source, temporary, FileCopy::permissionsReplacing(working));
    }
    if (!failure) {
        // The target is replaced only after the snapshot succeeds, so a failed snapshot never
        // reaches an earlier file at target.
        if (const std::error_code error = FileCopy::replaceWith(temporary, target)) {
            failure = Problem::of(error);
            removeTemporary(temporary);
        }
    }
    // Acts only if the main connection is no longer open at this point.
    reopenIfPresent();
    busy.release();
    if (failure) {
        // A refused write, such as on a write-protected device, gets its own message; other
        // failures show the title and the failure's text.
        if (failure->refusedWrite)
            dialogs().info(QStringLiteral("ERROR"),
                           QStringLiteral("No se puede grabar en un dispositivo protegido contra escritura. "
                                          "Quite la protección y vuelva a intentarlo."));
        else
            dialogs().info(QStringLiteral("ERROR"),
                           QStringLiteral("%1: %2").arg(QString::fromUtf8(Installation::AppTitle), failure->description));
        return false;
    }
    dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("Base de datos copiada."));
    return true;
}

void DatabaseMaintenance::restore()
{
    const QString backups = AppFolder::file(QString::fromLatin1(Installation::BackupFolder));
    // Starts in the backup folder when it exists, otherwise in the application folder.
    const QString start = QFileInfo(backups).isDir() ? backups : AppFolder::path();
    const QString chosen = dialogs().openFile(QStringLiteral("Seleccione Base de Datos"), start,
                                              QStringLiteral("Bases de datos (*.fys)"), QStringLiteral("talven.fys"),
                                              QStringLiteral("mdb"));
    if (chosen.isEmpty())
        return;
    restoreFrom(chosen);
}

void DatabaseMaintenance::restoreFrom(const QString& chosen)
{
    const QString working = Database::filePath();
    const QString same = QFileInfo(working).canonicalFilePath();
    // Compares cleaned paths and, when the working file exists, canonical paths too, so another
    // spelling of the working file or a link to it is also refused.
    if (QDir::cleanPath(chosen) == QDir::cleanPath(working) ||
        (!same.isEmpty() && QFileInfo(chosen).canonicalFilePath() == same)) {
        dialogs().error(QStringLiteral("ERROR"), QStringLiteral("No se puede restaurar desde la base de datos operativa"));
        return;
    }
    if (!dialogs().confirmDestructive(QStringLiteral("RESTAURAR"),
                            QStringLiteral("¿Seguro que desea restaurar la base de datos operativa desde %1?")
                                .arg(QDir::toNativeSeparators(chosen))))
        return;

    BusyCursor busy;
    // The windows first: closing them may still read the database.
    if (hooks_.closeWindows)
        hooks_.closeWindows();
    removeLeftovers();

    // Releases the cursor and reopens the working file, if it is still closed, before showing the
    // error, so the program stays usable with whatever file is in place.
    auto fail = [&](const QString& text) {
        busy.release();
        reopenIfPresent();
        dialogs().error(QStringLiteral("ERROR DE DATOS"), text);
    };
    const QString notADatabase = QStringLiteral("El archivo seleccionado no es una base de datos.");
    const QString notOurs = QStringLiteral("La base de datos seleccionada no es correcta.");

    const QFileInfo chosenInfo(chosen);
    if (!chosenInfo.isFile()) {
        // A path that is not a regular file is reported as a no-such-file error through the
        // general message.
        fail(generalText(Problem::of(std::make_error_code(std::errc::no_such_file_or_directory))));
        return;
    }
    // The engine would open an empty file as a new database, so it is refused before copying.
    if (chosenInfo.size() == 0) {
        fail(notADatabase);
        return;
    }
    // The bytes to put in place are copied first and checked where they
    // lie; the chosen file's own permission bits do not travel with them.
    const QString temporary = FileCopy::temporaryFor(AppFolder::file(workingName()));
    if (const std::error_code copied = FileCopy::copyNew(chosen, temporary, FileCopy::permissionsReplacing(working))) {
        removeTemporary(temporary);
        fail(generalText(Problem::of(copied)));
        return;
    }
    Check check;
    {
        // The copy is opened read-only and closed at the end of the block, before it is removed or
        // installed.
        FileConnection copy(temporary, true);
        check = checkDatabase(copy);
    }
    // Any bad verdict removes the copy before the message is chosen.
    if (check.verdict != Verdict::Good)
        removeTemporary(temporary);
    switch (check.verdict) {
    case Verdict::NotADatabase:
        fail(notADatabase);
        return;
    case Verdict::NotOurs:
        fail(notOurs);
        return;
    case Verdict::Failed:
        fail(generalText(check.problem));
        return;
    case Verdict::Good:
        break;
    }
    // The copy must be writable, since it becomes the working file.
    if (!FileCopy::isWritable(temporary)) {
        removeTemporary(temporary);
        fail(generalText(Problem::of(std::make_error_code(std::errc::permission_denied))));
        return;
    }
    bool keptPrevious = false;
    // fail then reopens the working file in place if install left the connection closed.
    if (const auto failure = install(temporary, keptPrevious)) {
        removeTemporary(temporary);
        fail(generalText(*failure));
        return;
    }
    try {
        Database::open();
        // The installed file gets the columns that older files lack before the commands are
        // enabled again.
        Global::ActualizarEstructura();
    } catch (const DbError& e) {
        // putBack restores the previous file, or removes the new one when there was none, and
        // returns a sentence when the previous file could not be returned.
        const QString notPutBack = putBack(keptPrevious);
        fail(generalText(Problem::of(e)) + notPutBack);
        return;
    }
    // The hook runs only after the restored file has opened and been upgraded.
    if (hooks_.enableCommands)
        hooks_.enableCommands();
    busy.release();
    dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("Restauración de la base de datos terminada."));
}

void DatabaseMaintenance::compact()
{
    BusyCursor busy;
    // The windows first: closing them may still read the database.
    if (hooks_.closeWindows)
        hooks_.closeWindows();
    removeLeftovers();
    const QString working = Database::filePath();
    // The snapshot goes to the fixed compaction file in the application folder, which
    // removeLeftovers also sweeps.
    const QString temporary = AppFolder::file(QString::fromLatin1(Installation::CompactionFile));

    std::optional<Problem> failure;
    {
        FileConnection source(working, false);
        // The engine rebuilds the data into the snapshot, so installing the snapshot in place of
        // the working file compacts it.
        failure = snapshot(source, temporary, FileCopy::permissionsReplacing(working));
    }
    bool keptPrevious = false;
    if (!failure) {
        // Runs only when the snapshot succeeded; a failed install removes the snapshot.
        failure = install(temporary, keptPrevious);
        if (failure)
            removeTemporary(temporary);
    }
    QString notPutBack;
    if (!failure) {
        try {
            // Opening the compacted file is its only check; if opening fails, the previous file is
            // put back.
            Database::open();
        } catch (const DbError& e) {
            notPutBack = putBack(keptPrevious);
            failure = Problem::of(e);
        }
    }
    // After a failure this reopens whichever working file is in place; after success the
    // connection is already open and nothing happens.
    reopenIfPresent();
    busy.release();
    // notPutBack is also empty when the failure came before any file was moved.
    if (failure) {
        // "As it was" only when the previous file is back in place.
        dialogs().error(QStringLiteral("ERROR"),
                        notPutBack.isEmpty()
                            ? QStringLiteral("No se pudo compactar la base de datos; queda como estaba.\nDescripción: %1")
                                  .arg(failure->description)
                            : QStringLiteral("No se pudo compactar la base de datos.\nDescripción: %1").arg(failure->description) +
                                  notPutBack);
        return;
    }
    dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("Compactación de la base de datos terminada."));
}
