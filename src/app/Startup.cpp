/*
 * Runs the program's start in a fixed order: background preparations and global settings, then the
 * pristine database on the first start of an installed copy, then cleanup of maintenance
 * leftovers, and finally opening and upgrading the database and loading the main window. Each
 * finished step appends its name to steps_. A database that fails to open is closed and reported,
 * the run ends and no window is returned. A missing database still loads the window, with
 * BaseAusente set. The mail and printer steps wait for the window's first paint.
 */
#include "app/Startup.h"

#include "base/AppFolder.h"
#include "ui/AppState.h"
#include "base/BusyCursor.h"
#include "base/HelperThread.h"
#include "base/Installation.h"
#include "base/RunControl.h"
#include "base/UserDialogs.h"
#include "app/frmPadre.h"
#include "app/frmTapa.h"
#include "ui/FirstPaint.h"
#include "ui/FontWarmUp.h"
#include "ui/frmSelImpr.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/DatabaseMaintenance.h"
#include "data/FileCopy.h"
#include "data/InstalledDatabase.h"
#include "print/BarcodeOptions.h"
#include "send/FederationAddress.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

Startup::~Startup()
{
    HelperThread::drain();
}

std::unique_ptr<frmPadre> Startup::run()
{
    // Read-only preparations on the helper thread, in the order this thread
    // needs them: the font database, then the cover picture.
    FontWarmUp::fillDatabase();
    // Without a primary screen the cover picture is not prefetched.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frmTapa::prefetch(screen->geometry().width());
    Global::ArchivoAyuda = AppFolder::installedFile(QString::fromLatin1(Installation::HelpIndexFile));
    steps_ << QStringLiteral("ayuda");
    Global::LeerCorreoGuardado();
    steps_ << QStringLiteral("correo leído");
    BarcodeOptions::hidden().presetAtStartup();
    steps_ << QStringLiteral("código de barras");

    // The hourglass stays until each branch below releases it, which happens before any message
    // box is shown.
    BusyCursor busy;
    // The first start of an installed program: the user's own folder gets
    // the pristine database, as an installer would have put it there.
    InstalledDatabase::Outcome installed;
    if (AppFolder::isInstalled()) {
        installed = InstalledDatabase::provide(
            AppFolder::installedFile(QString::fromLatin1(Installation::DatabaseFile)), Database::filePath());
        if (installed.made)
            steps_ << QStringLiteral("base instalada");
    }
    // From here on, relative paths resolve against the application folder.
    QDir::setCurrent(AppFolder::path());
    // What a backup, restore or compaction killed in an earlier run left.
    DatabaseMaintenance::removeLeftovers();
    steps_ << QStringLiteral("reloj de arena");

    auto window = std::make_unique<frmPadre>();
    if (Database::fileExists()) {
        Global::BaseAusente = false;
        try {
            Database::open();
            steps_ << QStringLiteral("base abierta");
            Global::ActualizarEstructura();
            steps_ << QStringLiteral("estructura actualizada");
        } catch (const DbError& e) {
            // The half-opened database is closed and the cursor restored before the message, so
            // the dialog shows a normal pointer.
            Database::close();
            busy.release();
            dialogs().error(QStringLiteral("ERROR DE BASE DE DATOS"),
                            QStringLiteral("No se puede abrir la base de datos %1.\r\nError No: %2\r\nDescripción: %3\r\n"
                                           "El programa se cerrará.")
                                .arg(QDir::toNativeSeparators(Database::filePath()))
                                .arg(e.number())
                                .arg(e.description()));
            // endRun sets the end flag and closes modal windows; the caller gets no window to
            // show.
            RunControl::endRun();
            return nullptr;
        }
        window->load();
        steps_ << QStringLiteral("ventana principal");
        busy.release();
        // The installation notice appears only after the window has loaded and the hourglass is
        // gone.
        if (installed.made)
            dialogs().info(QStringLiteral("INFORMACIÓN"),
                           QStringLiteral("Se instaló la base de datos del sistema en la carpeta %1.\r\n"
                                          "Ahí se guarda todo lo que se carga y se proponen las copias de seguridad.")
                               .arg(QDir::toNativeSeparators(AppFolder::path())));
        // The user need not wait for these: they run once the window has
        // painted, and the printer check may still end the run.
        runAfterFirstPaint(window.get(), &afterFirstPaint_, [this, shown = window.get()] {
            Global::FijarCorreo();
            steps_ << QStringLiteral("correo fijado");
            Global::VerificarImpresora(shown);
            steps_ << QStringLiteral("impresora verificada");
        });
    } else {
        Global::BaseAusente = true;
        steps_ << QStringLiteral("base ausente");
        busy.release();
        // A failed installation is reported; a database that is simply absent shows no message
        // here.
        if (installed.error)
            dialogs().error(QStringLiteral("ERROR DE BASE DE DATOS"),
                            QStringLiteral("No se pudo instalar la base de datos del sistema %1 en la carpeta %2.\r\n"
                                           "Descripción: %3")
                                .arg(QDir::toNativeSeparators(
                                         AppFolder::installedFile(QString::fromLatin1(Installation::DatabaseFile))),
                                     QDir::toNativeSeparators(AppFolder::path()), FileCopy::describe(installed.error)));
        // The window still loads without a database, and BaseAusente records that state.
        window->load();
        steps_ << QStringLiteral("ventana principal");
    }
    return window;
}
