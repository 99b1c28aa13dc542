/*
 * Exercises the application's startup sequence and its main window under Qt Test. Before each
 * slot, init clears the settings, resets the run control and installs a one-printer source;
 * cleanup detaches that source and closes the database. The startup tests call Startup::run inside
 * a temporary application folder. They then compare the recorded step names, the dialogs captured
 * by RecordingDialogs, the stored settings and the database state. Other slots build frmPadre,
 * frmTapa or ChildWindows directly. Helpers in the anonymous namespace note the main window's
 * first paint and flatten menus into indented text lines.
 */
#include "TestSupport.h"

#include "base/AppFolder.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "app/HelpWindow.h"
#include "ui/Printers.h"
#include "ui/frmSelImpr.h"
#include "RecordingDialogs.h"
#include "base/RunControl.h"
#include "base/Settings.h"
#include "app/Startup.h"
#include "base/Twips.h"
#include "app/frmAbout.h"
#include "app/frmPadre.h"
#include "app/frmTapa.h"
#include "data/Database.h"
#include "print/PrintError.h"
#include "send/FederationAddress.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextBrowser>

namespace {

// Whether a widget of the main window has received a paint event.
class PaintSeen : public QObject {
public:
    // The filter is installed on the whole application, so it sees events sent to every widget,
    // not only to the main window.
    PaintSeen() { qApp->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A paint counts only when the painted widget's top-level window is a frmPadre, so dialogs
        // and other windows painting first do not set the flag.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<frmPadre*>(static_cast<QWidget*>(watched)->window()))
            painted = true;
        // Returning false passes every event on to its target; the filter only observes.
        return false;
    }
};

// Reports a single queue that is also the default, and records whether the main window had already
// painted when the printer list was asked for.
class OnePrinter : public PrinterSource {
public:
    QList<PrinterEntry> installed() const override
    {
        // With paints left null this is always false, so a test must attach a PaintSeen before it
        // can expect askedAfterPaint.
        askedAfterPaint = paints && paints->painted;
        return {{QStringLiteral("Cola1"), QStringLiteral("Genérica")}};
    }
    QString defaultName() const override { return QStringLiteral("Cola1"); }
    const PaintSeen* paints = nullptr;
    // mutable because installed() is const in the interface but still has to record the moment of
    // the call.
    mutable bool askedAfterPaint = false;
};

// An empty list and an empty default name drive the branch where startup cannot find any printer.
class NoPrinter : public PrinterSource {
public:
    QList<PrinterEntry> installed() const override { return {}; }
    QString defaultName() const override { return QString(); }
};

// An otherwise empty widget type that nothing else opens, so ChildWindows lookups by type in the
// test find only the instances it makes.
class Probe : public QWidget {
    Q_OBJECT
};

// Compared for exact equality, so the doubled space inside the sentence must also be present in
// the shown dialog.
const QString missingDatabaseText = QStringLiteral(
    "No se encuentra base de datos operativa, por lo que no podrá usar el sistema hasta  no restaurarla.");

using TestSupport::digest;

// Appends one line per action and recurses into submenus with two more spaces of indent. A submenu
// of a top-level menu gets two spaces, and that submenu's items get four. Separators become a lone
// dash.
void outline(QMenu* menu, const QString& indent, QStringList& lines)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << indent + u'-';
            continue;
        }
        // Both the visible text, with its mnemonic ampersands, and the object name are recorded,
        // so renaming either one breaks the comparison.
        lines << indent + action->text() + QStringLiteral(" [") + action->objectName() + u']';
        if (action->menu())
            outline(action->menu(), indent + QStringLiteral("  "), lines);
    }
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startWithDatabase();
    void startWithoutDatabase();
    void printerCheckAfterFirstPaint_data();
    void printerCheckAfterFirstPaint();
    void unusableDatabaseEndsRun_data();
    void unusableDatabaseEndsRun();
    void leftoversOfKilledCommandsRemoved();
    void menuHasEveryEntryInOrder();
    void operarEnablesAgain();
    void coverPicture();
    void childWindowsAreSingleAndFixed();
    void normalStateFillsScreen();
    void helpAboutAndExit();
    void escapedErrorsEndInTheirMessage_data();
    void escapedErrorsEndInTheirMessage();

private:
    // A single source shared by all slots; init reinstalls it and clears its paint link, so it
    // never points at a PaintSeen from an earlier, already destroyed test.
    OnePrinter printer_;
};

// Puts the process-wide state back to a fresh start: no settings, no end request, database
// considered present and an empty mail address.
void TestStartup::init()
{
    TestSupport::clearSettings();
    RunControl::reset();
    Global::BaseAusente = false;
    Global::SetCorreoTalven(QString());
    printer_.paints = nullptr;
    Printers::setSource(&printer_);
}

void TestStartup::cleanup()
{
    // Detaches the source first, because a row of printerCheckAfterFirstPaint may have installed a
    // local object that dies with that slot.
    Printers::setSource(nullptr);
    Database::close();
}

// Full start with a database present and a printer already stored, so the printer chooser should
// not open and no message should appear.
void TestStartup::startWithDatabase()
{
    TestSupport::AppFolderFixture folder;
    Settings::write(QStringLiteral("IMPRESORA"), QStringLiteral("Cola1"));
    Settings::write(QStringLiteral("CORREO"), QStringLiteral("otra@ejemplo.com.ar"));
    RecordingDialogs dialogs;
    PaintSeen paints;
    // Linking the watcher lets installed() tell whether it was called before or after the main
    // window's first paint.
    printer_.paints = &paints;
    Startup startup;
    auto window = startup.run();
    QVERIFY(window);
    // These steps happen synchronously inside run(), before the event loop has had a chance to
    // paint anything.
    const QStringList beforePaint = {"ayuda",         "correo leído",           "código de barras",
                                     "reloj de arena", "base abierta",          "estructura actualizada",
                                     "ventana principal"};
    QCOMPARE(startup.steps(), beforePaint);
    // The address and the printer wait for the window's first painted frame.
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QStringLiteral("otra@ejemplo.com.ar"));
    const QStringList all = beforePaint + QStringList{"correo fijado", "impresora verificada"};
    // QTRY_COMPARE keeps running the event loop until the two deferred steps have been appended or
    // the timeout expires.
    QTRY_COMPARE(startup.steps(), all);
    QVERIFY(printer_.askedAfterPaint);
    QVERIFY(dialogs.calls.isEmpty());
    QVERIFY(!Global::BaseAusente);
    QVERIFY(Database::isOpen());
    // Startup switches the working directory to the application folder; canonicalPath resolves any
    // symbolic links in the temporary path so the two strings can match.
    QCOMPARE(QDir::currentPath(), QDir(folder.path()).canonicalPath());
    QCOMPARE(Global::ArchivoAyuda, folder.file(QStringLiteral("ayuda/index.html")));
    QCOMPARE(window->windowTitle(), QStringLiteral("Sistema de Aportes Sindicales - TALVEN Versión 4.01"));
    QVERIFY(window->isVisible());
    QVERIFY(window->isMaximized());
    QVERIFY(window->cover());
    for (const QString& name : frmPadre::operarEntries())
        QVERIFY2(window->menuEntry(name)->isEnabled(), qPrintable(name));
    QCOMPARE(Global::CorreoTalven(), QStringLiteral("aportes@talven.org.ar"));
    // The address preset by the test is replaced by the program's fixed address, both in memory
    // and in the settings.
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QStringLiteral("aportes@talven.org.ar"));
    QCOMPARE(Printers::current().deviceName, QStringLiteral("Cola1"));
    QSqlQuery columns = Database::query(QStringLiteral("SELECT count(*) FROM pragma_table_info('liquidaciones') WHERE name IN ('COEF', 'PAGADOCOEF')"));
    QVERIFY(columns.next());
    QCOMPARE(columns.value(0).toInt(), 2);
}

void TestStartup::startWithoutDatabase()
{
    // The fixture is built without a database file, so startup must continue without one and give
    // a window with the operating entries disabled.
    TestSupport::AppFolderFixture folder(false);
    Settings::write(QStringLiteral("CORREO"), QStringLiteral("otra@ejemplo.com.ar"));
    RecordingDialogs dialogs;
    bool mainWindowShown = false;
    // Runs at the moment each dialog is shown, so mainWindowShown proves that the error appears
    // after the main window is already visible.
    dialogs.onCall = [&](const RecordingDialogs::Call&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPadre*>(w) && w->isVisible())
                mainWindowShown = true;
    };
    Startup startup;
    auto window = startup.run();
    QVERIFY(window);
    QCOMPARE(startup.steps(), (QStringList{"ayuda", "correo leído", "código de barras", "reloj de arena",
                                           "base ausente", "ventana principal"}));
    QVERIFY(Global::BaseAusente);
    QVERIFY(!Database::isOpen());
    // The run must not create an empty database file where the missing one should be.
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("talven.fys"))));

    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE BASE DE DATOS"));
    QCOMPARE(dialogs.calls[0].text, missingDatabaseText);
    QVERIFY(mainWindowShown);
    QVERIFY(window->cover());

    for (const QString& name : frmPadre::operarEntries())
        QVERIFY2(!window->menuEntry(name)->isEnabled(), qPrintable(name));
    // Restore, utilities, help, about and exit stay usable, so the user can still bring a database
    // back from a backup.
    for (const char* name : {"mnuRestaurar", "mnuUtiles", "mnuAyuda", "como", "mnuAbout", "mnuSalir"})
        QVERIFY2(window->menuEntry(QString::fromLatin1(name))->isEnabled(), name);

    // No e-mail setting and no printer check in this run.
    QCOMPARE(Global::CorreoTalven(), QStringLiteral("otra@ejemplo.com.ar"));
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QStringLiteral("otra@ejemplo.com.ar"));
    // The printer check never ran, so no printer setting was written.
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QString());
}

void TestStartup::printerCheckAfterFirstPaint_data()
{
    QTest::addColumn<bool>("printerInstalled");
    QTest::newRow("first start chooses the printer") << true;
    QTest::newRow("no printer ends the run") << false;
}

void TestStartup::printerCheckAfterFirstPaint()
{
    QFETCH(bool, printerInstalled);
    TestSupport::AppFolderFixture folder;
    NoPrinter none;
    // Replaces the source only for this row; cleanup detaches it before none goes out of scope.
    if (!printerInstalled)
        Printers::setSource(&none);
    RecordingDialogs dialogs;
    bool mainWindowPainted = false;
    bool mailSetFirst = false;
    PaintSeen paints;
    // In both rows the printer chooser opens. The handler records what has happened by then,
    // namely the main window's paint and the address setting, and presses the save button so the
    // modal loop returns.
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        mainWindowPainted = paints.painted;
        mailSetFirst = Settings::read(QStringLiteral("CORREO")) == QStringLiteral("aportes@talven.org.ar");
        QVERIFY(qobject_cast<frmSelImpr*>(dialog));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdGrabar")), Qt::LeftButton);
    });
    Startup startup;
    auto window = startup.run();
    QVERIFY(window);
    // The printer check is deferred past run(), so even the no-printer row has not requested the
    // end yet.
    QVERIFY(!RunControl::endRequested());
    QTRY_COMPARE(startup.steps().last(), QStringLiteral("impresora verificada"));
    QVERIFY(mainWindowPainted);
    QVERIFY(mailSetFirst);
    // Only the row without printers ends the run, after its single warning message.
    QCOMPARE(RunControl::endRequested(), !printerInstalled);
    if (printerInstalled) {
        QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QStringLiteral("Cola1"));
        QCOMPARE(Printers::current().deviceName, QStringLiteral("Cola1"));
        QVERIFY(dialogs.calls.isEmpty());
    } else {
        QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QString());
        QCOMPARE(dialogs.calls.size(), 1);
        QVERIFY(dialogs.calls[0].text.startsWith(QStringLiteral("Debe tener instalada una impresora")));
    }
}

// Each row gives a way of breaking the database file and the error number that must appear
// somewhere in the message text.
void TestStartup::unusableDatabaseEndsRun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("number");
    QTest::newRow("not a database") << "text" << "Error No: 26";
    QTest::newRow("empty file") << "empty" << "Error No: 26";
    QTest::newRow("database without tables") << "bare" << "Error No: 26";
    QTest::newRow("upgrade refused") << "locked" << "Error No: 5";
}

void TestStartup::unusableDatabaseEndsRun()
{
    QFETCH(QString, kind);
    QFETCH(QString, number);
    // Only the locked row keeps the fixture's real database; the other rows start without one and
    // create a bad file by hand.
    const bool notADatabase = kind != QStringLiteral("locked");
    TestSupport::AppFolderFixture folder(!notADatabase);
    const QString file = folder.file(QStringLiteral("talven.fys"));
    if (kind == QStringLiteral("bare")) {
        // A database of the engine, with something in its header, but no table.
        QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        bare.setDatabaseName(file);
        QVERIFY(bare.open());
        // Writing user_version makes the engine write its header page, so the file is non-empty
        // but still has no tables.
        QSqlQuery(bare).exec(QStringLiteral("PRAGMA user_version = 7"));
        bare.close();
        // The handle is dropped before removeDatabase, which otherwise warns that the connection
        // is still in use.
        bare = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
        QVERIFY(QFileInfo(file).size() > 0);
    } else if (notADatabase) {
        // Opening for writing creates the file; the empty row leaves it at zero bytes.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QStringLiteral("text"))
            f.write("Esto no es una base de datos.\n");
    }
    // Another program holding the write lock makes the upgrade fail.
    QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    if (!notADatabase) {
        locker.setDatabaseName(file);
        QVERIFY(locker.open());
        // BEGIN IMMEDIATE takes the write lock and holds it, so startup's structure upgrade cannot
        // write to the file.
        QSqlQuery(locker).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // A failed start must leave the file byte for byte as it was, which the digest compared after
    // the run checks.
    const QByteArray before = digest(file);

    RecordingDialogs dialogs;
    Startup startup;
    auto window = startup.run();

    // The lock is released before any assertion, so a failing check cannot return early and leave
    // the connection open.
    if (!notADatabase) {
        QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
        locker.close();
    }
    locker = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));

    QVERIFY(!window);
    QVERIFY(RunControl::endRequested());
    QVERIFY(!Database::isOpen());
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE BASE DE DATOS"));
    QVERIFY2(dialogs.calls[0].text.startsWith(QStringLiteral("No se puede abrir la base de datos ")),
             qPrintable(dialogs.calls[0].text));
    QVERIFY2(dialogs.calls[0].text.contains(number), qPrintable(dialogs.calls[0].text));
    QVERIFY(dialogs.calls[0].text.endsWith(QStringLiteral("El programa se cerrará.")));
    QCOMPARE(digest(file), before);
    // The mail address is never written, so the run stops before the address step.
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QString());
}

void TestStartup::leftoversOfKilledCommandsRemoved()
{
    TestSupport::AppFolderFixture folder;
    Settings::write(QStringLiteral("IMPRESORA"), QStringLiteral("Cola1"));
    QVERIFY(QDir().mkpath(folder.file(QStringLiteral("BACKTLV"))));
    // Names of interrupted copies and their journals, in the folder and in the backup subfolder;
    // all of them must be deleted at startup.
    const QStringList leftovers = {".talven.fys.copiando", ".talven.fys.copiando-journal", "talvenX.mdb",
                                   "talvenX.mdb-journal", "BACKTLV/.talven.fys.copiando"};
    // Names close to the leftovers that must survive, so only the exact leftovers are removed.
    const QStringList others = {"talven.fys.anterior", "talven.fys.txt", "BACKTLV/talven.fys"};
    for (const QString& name : leftovers + others) {
        QFile f(folder.file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("restos");
    }
    RecordingDialogs dialogs;
    Startup startup;
    auto window = startup.run();
    QVERIFY(window);
    QVERIFY(dialogs.calls.isEmpty());
    for (const QString& name : leftovers)
        QVERIFY2(!QFile::exists(folder.file(name)), qPrintable(name));
    for (const QString& name : others)
        QVERIFY2(QFile::exists(folder.file(name)), qPrintable(name));
}

void TestStartup::menuHasEveryEntryInOrder()
{
    // Built without load() or Startup, so only the menu construction in the constructor is
    // checked.
    frmPadre window;
    QStringList lines;
    for (QAction* action : window.menuBar()->actions()) {
        lines << action->text() + QStringLiteral(" [") + action->objectName() + u']';
        if (action->menu())
            outline(action->menu(), QStringLiteral("  "), lines);
    }
    const QStringList expected = {
        "Datos &Empresas [mnuEmpresas]",
        "&Generar Pagos [mnuLiquidaciones]",
        "  &Generar Nuevo Pago [mnuNuevaLiquid]",
        "    &Pago Periodo [mnu_LiquidNormal]",
        "    &Pago Actas [mnu_LiquidExtra]",
        "  Generar a &partir de Pago Anterior [mnuNuevaDeAnterior]",
        "  -",
        "  &Eliminación de Pagos [mnuBorrarLiq]",
        "  -",
        "  &Consultas [mnuConsultaLiquid]",
        "&Utilidades [mnuUtiles]",
        "  &Impresión de Rubros [ImpRubros]",
        "  Parámetros de Aportes [mnuParametros]",
        "  Correo Electrónico TALVEN [mnuEmailTlv]",
        "  Cuenta de Correo Saliente... [mnuCuentaCorreo]",
        "  Selección de Impresora [mnuSelImpresora]",
        "  -",
        "  &Generar Copia de Seguridad [mnuBackUP]",
        "  &Restaurar Datos desde Copia de Seguridad [mnuRestaurar]",
        "  C&ompactar base de datos [mnuCompactar]",
        "  -",
        "  Calc&uladora [mnuCalculadora]",
        "  Block de Notas [mnuNotePad]",
        "&Ayuda [mnuAyuda]",
        "  Ayuda - Como ... [como]",
        "  Acerca de.. [mnuAbout]",
        "&Salir! [mnuSalir]",
    };
    QCOMPARE(lines, expected);
    // The number of menu entries that Operar switches on and off.
    QCOMPARE(frmPadre::operarEntries().size(), 15);
}

void TestStartup::operarEnablesAgain()
{
    frmPadre window;
    RecordingDialogs dialogs;
    window.Operar(false);
    window.Operar(true);
    for (const QString& name : frmPadre::operarEntries())
        QVERIFY2(window.menuEntry(name)->isEnabled(), qPrintable(name));
    // Disabling shows one message explaining why; enabling again adds none.
    QCOMPARE(dialogs.calls.size(), 1); // only disabling tells why
}

void TestStartup::coverPicture()
{
    // A width of 640 or less picks the small picture and anything wider picks the large one; 641
    // is the first width to switch.
    QCOMPARE(frmTapa::pictureFileFor(640), QStringLiteral("img640"));
    QCOMPARE(frmTapa::pictureFileFor(641), QStringLiteral("img800"));
    QCOMPARE(frmTapa::pictureFileFor(1920), QStringLiteral("img800"));

    // A folder without a database, holding a real small picture and an unreadable large one.
    TestSupport::AppFolderFixture folder(false);
    QVERIFY(QFile::copy(QStringLiteral(TALVEN_SOURCE_DIR "/resources/img640"), folder.file(QStringLiteral("img640"))));
    QFile garbage(folder.file(QStringLiteral("img800")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("no es una imagen");
    garbage.close();

    RecordingDialogs dialogs;
    frmTapa cover;
    // What the cover paints: the picture over the whole surface, or nothing
    // over the background.
    auto shown = [&cover] { return cover.grab().toImage(); };
    const QColor background = cover.palette().color(cover.backgroundRole());
    // Allows up to 23 per channel, because stretching blends neighbouring source pixels.
    auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
    };
    cover.resize(640, 480);
    cover.loadPicture(640);
    const QImage source(QStringLiteral(TALVEN_SOURCE_DIR "/resources/img640"));
    QCOMPARE(shown().size(), QSize(640, 480));
    QCOMPARE(shown().pixelColor(320, 240), source.pixelColor(320, 240));
    QCOMPARE(shown().pixelColor(0, 0), source.pixelColor(0, 0));
    // Without this, an empty cover showing only the background could also pass the centre
    // comparison.
    QVERIFY(source.pixelColor(320, 240) != background);
    // Another size: the whole picture stretched over it.
    cover.resize(320, 300);
    // When stretched to 320 by 300, the widget's corner (319, 299) maps to the picture's corner
    // (639, 479) and its centre (160, 150) maps to (320, 240).
    const QColor corner = shown().pixelColor(319, 299);
    QVERIFY2(near(corner, source.pixelColor(639, 479)), qPrintable(corner.name()));
    QVERIFY2(near(shown().pixelColor(160, 150), source.pixelColor(320, 240)), qPrintable(shown().pixelColor(160, 150).name()));
    // Width 800 selects the unreadable file, and the cover falls back to its plain background.
    cover.loadPicture(800); // unreadable file: empty cover
    QCOMPARE(shown().pixelColor(160, 150), background);
    QFile::remove(folder.file(QStringLiteral("img640")));
    // Width 320 selects the small picture, which was just deleted.
    cover.loadPicture(320); // missing file
    QCOMPARE(shown().pixelColor(160, 150), background);
    QVERIFY(dialogs.calls.isEmpty());
    QVERIFY(!cover.isEnabled());
}

void TestStartup::childWindowsAreSingleAndFixed()
{
    frmPadre window;
    window.load();
    int made = 0;
    // Counts factory calls, so the test can tell whether open() built a new window or reused the
    // existing one.
    auto make = [&] {
        ++made;
        return new Probe;
    };
    Probe* first = ChildWindows::open<Probe>(window.mdiArea(), make);
    Probe* second = ChildWindows::open<Probe>(window.mdiArea(), make);
    QCOMPARE(first, second);
    QCOMPARE(made, 1);
    auto* sub = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    const QRect place(QPoint(0, 0), Twips::toPixels(9540, 6150));
    QCOMPARE(sub->geometry(), place);
    // Attempts to resize or move the subwindow are undone, and it keeps its fixed place and size.
    sub->resize(200, 100);
    sub->move(40, 30);
    QCOMPARE(sub->geometry(), place);
    QCOMPARE(window.mdiArea()->activeSubWindow(), sub);

    // The cover fills the client area, behind the child.
    QCOMPARE(window.cover()->parentWidget()->geometry(), window.mdiArea()->viewport()->rect());
    window.closeChildWindows();
    // QTRY lets the event loop run until the closed child can no longer be found.
    QTRY_VERIFY(!ChildWindows::find<Probe>(window.mdiArea()));
    // Closing the child windows leaves the cover in place.
    QVERIFY(window.cover());
}

void TestStartup::normalStateFillsScreen()
{
    frmPadre window;
    window.load();
    window.showNormal();
    // Even the normal, non-maximized state is expected to take the screen's full geometry once the
    // window system applies it.
    QTRY_COMPARE(window.geometry(), window.screen()->geometry());
}

void TestStartup::helpAboutAndExit()
{
    frmPadre window;
    window.load();
    // Points the help file at the copy in the source tree, so the test does not depend on the
    // working folder.
    Global::ArchivoAyuda = QStringLiteral(TALVEN_SOURCE_DIR "/resources/ayuda/index.html");
    window.menuEntry(QStringLiteral("como"))->trigger();
    auto* help = window.findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->browser()->documentTitle(), QStringLiteral("Ayuda - Sistema de Aportes Sindicales"));

    QString title, line1, line2;
    QSize logo;
    // The about box is modal, so the handler reads its labels and logo and presses close; only
    // then does trigger() return.
    const auto modal1 = TestSupport::onNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        line1 = modal->findChild<QLabel*>(QStringLiteral("lblTitulo"))->text();
        line2 = modal->findChild<QLabel*>(QStringLiteral("lblVersion"))->text();
        logo = modal->findChild<QLabel*>(QStringLiteral("imgLogo"))->pixmap().size();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdCerrar")), Qt::LeftButton);
    });
    window.menuEntry(QStringLiteral("mnuAbout"))->trigger();
    QCOMPARE(title, QStringLiteral("Acerca de InfoTLV05"));
    QCOMPARE(line1, QStringLiteral("Sistema Aportes Sindicales"));
    QCOMPARE(line2, QStringLiteral("Versión 4.01"));
    QCOMPARE(logo, QSize(66, 73));

    // Exit hides the main window and the help window and requests the end of the run.
    window.menuEntry(QStringLiteral("mnuSalir"))->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(!help->isVisible());
    QVERIFY(RunControl::endRequested());
}

void TestStartup::escapedErrorsEndInTheirMessage_data()
{
    QTest::addColumn<bool>("database");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The data error message separates its lines with a bare carriage return, while the print
    // error below uses carriage return plus line feed.
    QTest::newRow("database error") << true << "ERROR DE DATOS"
                                    << "Se ha producido un error de datos.\rError Nº: 5\rTexto del mensaje de error: database is locked";
    QTest::newRow("print error") << false << "ERROR DE IMPRESION"
                                 << "Se ha producido un error en la impresión.\r\nNº: 13\r\nDescripción: no es un importe";
}

// An exception escaping a slot must reach the application object through event dispatch and end up
// as one error message, without ending the run.
void TestStartup::escapedErrorsEndInTheirMessage()
{
    QFETCH(bool, database);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The assertions depend on the application being a GuardedApplication; any other application
    // type would not turn the throw into a message.
    QVERIFY(qobject_cast<GuardedApplication*>(qApp));
    RecordingDialogs dialogs;
    // A handler without a guard of its own, reached through the event dispatch.
    QPushButton button(QStringLiteral("Falla"));
    int runs = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++runs;
        if (database)
            throw DbError(5, QStringLiteral("database is locked"));
        throw PrintError(13, QStringLiteral("no es un importe"));
    });
    button.show();
    // Waits until the button is exposed, so the synthetic click actually reaches it.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 1);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QCOMPARE(dialogs.calls[0].title, title);
    QCOMPARE(dialogs.calls[0].text, text);
    // The run goes on: the next click is dispatched and reported the same way.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 2);
    QCOMPARE(dialogs.calls.size(), 2);
}

TALVEN_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
