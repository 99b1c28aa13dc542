/*
 * Checks what Startup does on its first run of an installed program, using a scratch root that has
 * a read-only package folder and a home that has never run it. InstalledPlaces points AppFolder at
 * those two folders for one test. Its destructor closes the database and clears the places. init
 * resets the globals and settings that Startup reads and installs OnePrinter as the printer
 * source, and cleanup removes that source again. The cases cover a successful install, a later
 * second start, an existing user copy that must be kept, and failed installs that must fall back
 * to the missing-database state.
 */
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "app/Startup.h"
#include "app/frmPadre.h"
#include "base/AppFolder.h"
#include "base/RunControl.h"
#include "base/Settings.h"
#include "data/Database.h"
#include "data/FileCopy.h"
#include "send/FederationAddress.h"
#include "ui/AppState.h"
#include "ui/Printers.h"

#include <QDir>
#include <QSqlQuery>

namespace {

// Printer source that reports one installed queue, Cola1, as the default. This is the same name
// init writes to the IMPRESORA setting, so the saved printer is one the source lists.
class OnePrinter : public PrinterSource {
public:
    QList<PrinterEntry> installed() const override { return {{QStringLiteral("Cola1"), QStringLiteral("Genérica")}}; }
    QString defaultName() const override { return QStringLiteral("Cola1"); }
};

// An installed program's places in a scratch root: the read-only files of
// the package and a user's home that has never run it.
class InstalledPlaces {
public:
    // Only the package folder is created. The user's data folder is left absent, so each test
    // begins as a first run.
    InstalledPlaces()
    {
        QDir(root_.path()).mkpath(QStringLiteral("usr/share/talven"));
        AppFolder::setPlaces({dataFolder(), files(), true});
    }
    // The database is closed first because root_ is destroyed after this body, and it removes the
    // whole scratch tree with the database file inside it.
    ~InstalledPlaces()
    {
        Database::close();
        AppFolder::setPlaces({});
    }
    QString files() const { return root_.filePath(QStringLiteral("usr/share/talven")); }
    QString dataFolder() const { return root_.filePath(QStringLiteral("home/.local/share/InfoTLV05")); }
    QString database() const { return dataFolder() + QStringLiteral("/talven.fys"); }

    // The package's copy: root's, read-only for everybody.
    void putPristine() const
    {
        const QString target = files() + QStringLiteral("/talven.fys");
        QVERIFY(QFile::copy(TestSupport::installedDatabase(), target));
        // No write bit is set for anyone, so the writable check on the user's copy cannot pass by
        // inheriting these bits.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

private:
    QTemporaryDir root_;
};

// Returns -1 when the count is not an integer, so a failed query gives a value that no real row
// count takes.
int pristineLocalities()
{
    bool ok = false;
    const int n = TestSupport::valuesIn(TestSupport::installedDatabase(), QStringLiteral("select count(*) from localidades"))
                      .value(0)
                      .toInt(&ok);
    return ok ? n : -1;
}

// Compared whole with QCOMPARE, so every character must match, including the doubled space.
const QString missingDatabaseText = QStringLiteral(
    "No se encuentra base de datos operativa, por lo que no podrá usar el sistema hasta  no restaurarla.");

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartGetsThePristineDatabase();
    void userDatabaseLeftAlone();
    void failureKeepsTheMissingDatabaseRule_data();
    void failureKeepsTheMissingDatabaseRule();

private:
    OnePrinter printer_;
};

// Each test runs Startup in the same process, so the settings, run control, missing-database flag
// and mail address are put back to a known state first.
void TestFirstStart::init()
{
    TestSupport::clearSettings();
    Settings::write(QStringLiteral("IMPRESORA"), QStringLiteral("Cola1"));
    RunControl::reset();
    Global::BaseAusente = false;
    Global::SetCorreoTalven(QString());
    Printers::setSource(&printer_);
}

// Unregistering the source keeps later code from reaching printer_. Closing the database here also
// covers tests that returned early on a failed check.
void TestFirstStart::cleanup()
{
    Printers::setSource(nullptr);
    Database::close();
}

// The folder check masks 0x0077, which is every group and other permission bit. All of them must
// be clear. A second Startup must then find the copy and leave it byte for byte as the first run
// left it.
void TestFirstStart::firstStartGetsThePristineDatabase()
{
    InstalledPlaces places;
    places.putPristine();
    // Hash of the package copy taken before startup, to show afterwards that the install only read
    // it.
    const QByteArray pristine = TestSupport::digest(places.files() + QStringLiteral("/talven.fys"));
    QByteArray afterFirst;
    {
        RecordingDialogs dialogs;
        Startup startup;
        auto window = startup.run();
        QVERIFY(window);
        QVERIFY(startup.steps().contains(QStringLiteral("base instalada")));
        QVERIFY(!Global::BaseAusente);
        QVERIFY(Database::isOpen());
        QCOMPARE(Database::filePath(), places.database());
        QCOMPARE(TestSupport::rowCount(QStringLiteral("localidades")), pristineLocalities());
        // The user's copy is the user's to write, though the package's is read-only.
        QVERIFY(FileCopy::isWritable(places.database()));
        // Other users of the machine do not see the companies' figures.
        QCOMPARE(QFile::permissions(places.dataFolder()) & 0x0077, QFile::Permissions());
        // The in-progress file named by FileCopy::temporaryFor must not outlast a successful
        // install.
        QVERIFY(!QFile::exists(FileCopy::temporaryFor(places.database())));
        QCOMPARE(dialogs.calls.size(), 1);
        QCOMPARE(dialogs.calls[0].icon, MessageIcon::Information);
        QCOMPARE(dialogs.calls[0].title, QStringLiteral("INFORMACIÓN"));
        QVERIFY2(dialogs.calls[0].text.contains(places.dataFolder()), qPrintable(dialogs.calls[0].text));
        QCOMPARE(TestSupport::digest(places.files() + QStringLiteral("/talven.fys")), pristine);
        // Closed before hashing, so the digest is of the file exactly as the first run left it.
        Database::close();
        afterFirst = TestSupport::digest(places.database());
    }
    // The next start finds the user's database: no copy, no message, no change.
    RunControl::reset();
    RecordingDialogs dialogs;
    Startup startup;
    auto window = startup.run();
    QVERIFY(window);
    QVERIFY(!startup.steps().contains(QStringLiteral("base instalada")));
    QVERIFY(Database::isOpen());
    QVERIFY(dialogs.calls.isEmpty());
    Database::close();
    QCOMPARE(TestSupport::digest(places.database()), afterFirst);
}

void TestFirstStart::userDatabaseLeftAlone()
{
    // A newer package brings another pristine database; the user's records stay.
    InstalledPlaces places;
    places.putPristine();
    QVERIFY(QDir().mkpath(places.dataFolder()));
    QVERIFY(QFile::copy(TestSupport::installedDatabase(), places.database()));
    // Owner read and write, so the company can be added through this copy before Startup runs.
    QVERIFY(QFile::setPermissions(places.database(), QFile::ReadOwner | QFile::WriteOwner));
    Database::open();
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("LA EMPRESA"));
    Database::close();

    RecordingDialogs dialogs;
    Startup startup;
    auto window = startup.run();
    QVERIFY(window);
    QVERIFY(!startup.steps().contains(QStringLiteral("base instalada")));
    QVERIFY(dialogs.calls.isEmpty());
    // Runs on the database Startup left open. Finding the name shows that the user's rows survived
    // a package copy being present.
    QSqlQuery query = Database::query(QStringLiteral("select razonsocial from empresas where id = ?"), {company});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("LA EMPRESA"));
}

// Two ways the install can fail: the package has no database, or a plain file sits where the data
// folder should be created.
void TestFirstStart::failureKeepsTheMissingDatabaseRule_data()
{
    QTest::addColumn<bool>("pristine");
    QTest::addColumn<bool>("folderBlocked");
    QTest::newRow("package without its database") << false << false;
    QTest::newRow("data folder cannot be made") << true << true;
}

void TestFirstStart::failureKeepsTheMissingDatabaseRule()
{
    QFETCH(bool, pristine);
    QFETCH(bool, folderBlocked);
    InstalledPlaces places;
    if (pristine)
        places.putPristine();
    if (folderBlocked) {
        // A plain file where the folder should be.
        QVERIFY(QDir().mkpath(QFileInfo(places.dataFolder()).absolutePath()));
        QFile blocker(places.dataFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    RecordingDialogs dialogs;
    Startup startup;
    auto window = startup.run();
    QVERIFY(window);
    QVERIFY(!startup.steps().contains(QStringLiteral("base instalada")));
    // Expected fallback: the flag is set, nothing is open, and neither the database nor its
    // temporary file is left behind.
    QVERIFY(Global::BaseAusente);
    QVERIFY(!Database::isOpen());
    QVERIFY(!QFile::exists(places.database()));
    QVERIFY(!QFile::exists(FileCopy::temporaryFor(places.database())));
    // Why, then the usual rule; never a word of success.
    QCOMPARE(dialogs.calls.size(), 2);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE BASE DE DATOS"));
    QVERIFY2(dialogs.calls[0].text.startsWith(QStringLiteral("No se pudo instalar la base de datos")),
             qPrintable(dialogs.calls[0].text));
    QCOMPARE(dialogs.calls[1].text, missingDatabaseText);
    // Every entry that frmPadre::operarEntries lists must be disabled. The name of a failing entry
    // is printed.
    for (const QString& name : frmPadre::operarEntries())
        QVERIFY2(!window->menuEntry(name)->isEnabled(), qPrintable(name));
}

TALVEN_TEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
