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
#include <optional>

namespace {

const QString checkConnection = QStringLiteral("talven-verificacion");

// Opens a closed database file on a connection of its own, runs one
// statement, and closes it again; the engine's error when it fails.
std::optional<DbError> runOnFile(const QString& file, const QString& sql, bool readOnly, const QVariantList& values = {})
{
    std::optional<DbError> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), checkConnection);
        QUrl url = QUrl::fromLocalFile(file);
        url.setQuery(readOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        auto errorOf = [](const QSqlError& e) {
            bool ok = false;
            const int number = e.nativeErrorCode().toInt(&ok);
            return DbError(ok ? number : int(e.type()), e.databaseText().isEmpty() ? e.text() : e.databaseText());
        };
        if (!db.open()) {
            failure = errorOf(db.lastError());
        } else {
            QSqlQuery q(db);
            bool ok = q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = ok && q.exec();
            if (!ok)
                failure = errorOf(q.lastError());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(checkConnection);
    return failure;
}

bool sameFile(const QString& a, const QString& b)
{
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

DatabaseMaintenance::DatabaseMaintenance(Hooks hooks) : hooks_(std::move(hooks)) {}

void DatabaseMaintenance::reopenIfPresent()
{
    if (!Database::fileExists())
        return;
    try {
        Database::open();
    } catch (const DbError& e) {
        dialogs().error(QStringLiteral("ERROR DE BASE DE DATOS"),
                        QStringLiteral("No se puede abrir la base de datos.\r\nDescripción: %1").arg(e.description()));
    }
}

bool DatabaseMaintenance::copyTo(const QString& target)
{
    BusyCursor busy;
    if (hooks_.closeWindows)
        hooks_.closeWindows();
    Database::close();
    const std::error_code error = FileCopy::copyAtomically(Database::filePath(), target);
    reopenIfPresent();
    busy.release();
    if (error) {
        if (FileCopy::isRefusedWrite(error))
            dialogs().info(QStringLiteral("ERROR"),
                           QStringLiteral("No se puede grabar en un dispositivo protegido contra escritura. "
                                          "Quite la protección y vuelva a intentarlo."));
        else
            dialogs().info(QStringLiteral("ERROR"),
                           QStringLiteral("%1: %2").arg(QString::fromUtf8(Installation::AppTitle), FileCopy::describe(error)));
        return false;
    }
    dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("Base de datos copiada."));
    return true;
}

void DatabaseMaintenance::restore()
{
    const QString backups = AppFolder::file(QString::fromLatin1(Installation::BackupFolder));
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
    if (sameFile(chosen, working)) {
        dialogs().error(QStringLiteral("ERROR"), QStringLiteral("No se puede restaurar desde la base de datos operativa"));
        return;
    }
    if (!dialogs().confirmDestructive(QStringLiteral("RESTAURAR"),
                            QStringLiteral("¿Seguro que desea restaurar la base de datos operativa desde %1?")
                                .arg(QDir::toNativeSeparators(chosen))))
        return;

    BusyCursor busy;
    Database::close();
    if (hooks_.closeWindows)
        hooks_.closeWindows();

    auto fail = [&](const QString& text) {
        busy.release();
        reopenIfPresent();
        dialogs().error(QStringLiteral("ERROR DE DATOS"), text);
    };
    auto general = [](int number, const QString& description) {
        return QStringLiteral("Se ha producido un error.\nCodigo: %1\nDescripción: %2").arg(number).arg(description);
    };

    if (!QFileInfo(chosen).isFile()) {
        fail(general(ENOENT, FileCopy::describe(std::make_error_code(std::errc::no_such_file_or_directory))));
        return;
    }
    if (const auto error = runOnFile(chosen, QStringLiteral("select cuit, razonsocial from empresas"), true)) {
        if (error->number() == 26) // SQLITE_NOTADB
            fail(QStringLiteral("El archivo seleccionado no es una base de datos."));
        else if (error->description().contains(QStringLiteral("no such table"), Qt::CaseInsensitive))
            fail(QStringLiteral("La base de datos seleccionada no es correcta."));
        else
            fail(general(error->number(), error->description()));
        return;
    }
    if (const std::error_code error = FileCopy::copyAtomically(chosen, working)) {
        fail(general(error.value(), FileCopy::describe(error)));
        return;
    }
    try {
        Database::open();
        Global::ActualizarEstructura();
    } catch (const DbError& e) {
        fail(general(e.number(), e.description()));
        return;
    }
    if (hooks_.enableCommands)
        hooks_.enableCommands();
    busy.release();
    dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("Restauración de la base de datos terminada."));
}

void DatabaseMaintenance::compact()
{
    BusyCursor busy;
    Database::close();
    if (hooks_.closeWindows)
        hooks_.closeWindows();
    const QString working = Database::filePath();
    const QString temporary = AppFolder::file(QString::fromLatin1(Installation::CompactionFile));

    // A file left by an earlier failure would make the engine refuse.
    if (QFileInfo(temporary).isFile())
        QFile::remove(temporary);
    QString failure;
    if (const auto error = runOnFile(working, QStringLiteral("VACUUM INTO ?"), false, {temporary}))
        failure = error->description();
    else if (const std::error_code error = FileCopy::replaceWith(temporary, working))
        failure = FileCopy::describe(error);
    if (!failure.isEmpty() && QFileInfo(temporary).isFile())
        QFile::remove(temporary);

    reopenIfPresent();
    busy.release();
    if (!failure.isEmpty()) {
        dialogs().error(QStringLiteral("ERROR"),
                        QStringLiteral("No se pudo compactar la base de datos; queda como estaba.\nDescripción: %1")
                            .arg(failure));
        return;
    }
    dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("Compactación de la base de datos terminada."));
}
