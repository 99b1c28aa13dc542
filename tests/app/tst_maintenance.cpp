/*
 * Tests the database maintenance commands (backup copy, restore from a chosen file and
 * compaction), driven through the main window's menu and backup dialog or straight through
 * DatabaseMaintenance. Before each test, init gives it a fresh application folder fixture with the
 * database open. RecordingDialogs records every message, question and file dialog and hands out
 * queued answers, so outcomes are checked by title, text and icon. Helpers in the anonymous
 * namespace read files over separate connections, count rows and take SHA-256 digests to prove a
 * file's bytes unchanged. Other helpers build hostile surroundings: write-refusing folders, small
 * private mounts and a concurrent writer process.
 */
#include "TestSupport.h"

#include "base/AppFolder.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "RecordingDialogs.h"
#include "base/RunControl.h"
#include "base/Settings.h"
#include "app/Startup.h"
#include "app/frmBackUp.h"
#include "app/frmPadre.h"
#include "company/frmEmpr.h"
#include "data/DatabaseMaintenance.h"
#include "data/Database.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty window type that only these tests open; whether it is still in the MDI area shows
// whether a command closed the child windows.
class Probe : public QWidget {
    Q_OBJECT
};

// Equal digests taken before and after prove a file byte-identical; a file that cannot be opened
// gives an empty array, so two failed reads also compare equal.
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Reads a closed file through TestSupport rather than the application's connection; -1 stands for
// no row or a non-numeric value (a missing table, say), so a failure never matches a real count.
int countRows(const QString& file, const QString& table)
{
    bool ok = false;
    const int n = TestSupport::valuesIn(file, QStringLiteral("SELECT count(*) FROM ") + table).value(0).toInt(&ok);
    return ok ? n : -1;
}

// Counts through the application's own open connection, so a result here also proves that
// connection still works; -1 when no row comes back.
int openRows(const QString& table)
{
    QSqlQuery q = Database::query(QStringLiteral("SELECT count(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

// The company name is built from the cuit, e.g. "20-12345678-6" gives "EMPRESA 20-12345678-6",
// which the concurrent-writer test later reads back from the copy.
void addCompany(const QString& cuit)
{
    Database::exec(QStringLiteral("INSERT INTO empresas (cuit, razonsocial) VALUES (?, ?)"), {cuit, QStringLiteral("EMPRESA ") + cuit});
}

// Makes a folder refuse writes even to root: immutable where the file
// system allows it, plain permissions otherwise.
bool refuseWrites(const QString& folder, bool refuse)
{
    // Without root, dropping the owner's write bit is enough; as root, permission bits are not
    // enforced, so the immutable attribute is used and success means chattr exited with 0.
    if (::geteuid() != 0)
        return QFile::setPermissions(folder, refuse ? QFile::ReadOwner | QFile::ExeOwner
                                                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QProcess::execute(QStringLiteral("chattr"), {refuse ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
}

// A small private file system on folder (in a mount namespace of this test
// process); false where the machine does not allow it.
bool mountSmallVolume(const QString& folder, const char* options)
{
    // Static, so the namespace is unshared once per process and later calls reuse that result;
    // making "/" recursively private keeps the test's mounts from propagating outside this
    // process's namespace.
    static bool unshared = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!unshared)
        return false;
    // Options such as "ro,size=64k" go straight to tmpfs, which sets both the read-only state and
    // the volume size.
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0;
}

// The commands that replace or copy the database file, each with its
// closing message: restore and compaction, and backup when asked for.
void commandRows(bool backup)
{
    // Shared by three data functions; backup is only added where the test also applies to a
    // command that leaves the working file in place.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("restore") << "restore" << "Restauración de la base de datos terminada.";
    QTest::newRow("compaction") << "compaction" << "Compactación de la base de datos terminada.";
    if (backup)
        QTest::newRow("backup") << "backup" << "Base de datos copiada.";
}

// Counts how often DatabaseMaintenance runs its two callbacks. closed and enabled are declared
// before maintenance, so they are initialised before anything can call the lambdas; the lambdas
// hold this, so a Calls object must stay where it was made.
struct Calls {
    int closed = 0;
    int enabled = 0;
    DatabaseMaintenance maintenance{{[this] { ++closed; }, [this] { ++enabled; }}};
};

// The engine's full check of a closed file: "ok" or what it found.
QString integrity(const QString& file)
{
    // A healthy file yields exactly one row, "ok", so any other text is the list of problems
    // joined by newlines.
    return TestSupport::valuesIn(file, QStringLiteral("PRAGMA integrity_check")).join(u'\n');
}

QString firstValue(const QString& file, const QString& sql)
{
    // Empty string when the query returns no row.
    return TestSupport::valuesIn(file, sql).value(0);
}

void runOn(const QString& file, const QStringList& statements)
{
    // QVERIFY returns only from this helper, so a failed statement marks the test failed but the
    // calling test keeps running.
    QVERIFY(TestSupport::execIn(file, statements));
}

unsigned permissionBits(const QString& file)
{
    struct stat info {};
    // The 07777 mask keeps the set-id, sticky and rwx bits and drops the file-type bits; 0 when
    // stat fails, which no expected value in the tests equals.
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? unsigned(info.st_mode) & 07777u : 0u;
}

bool setPermissionBits(const QString& file, unsigned bits)
{
    return ::chmod(QFile::encodeName(file).constData(), mode_t(bits)) == 0;
}

// Many rows, so that a writer with a tiny cache writes into the file itself.
void addPayments(int count)
{
    // One transaction for all inserts keeps the load to a single commit. idmatriz cycles through
    // 0..9, so 3000 rows give 300 per value.
    Transaction t;
    for (int i = 0; i < count; ++i)
        Database::exec(QStringLiteral("INSERT INTO liquidaciones (idmatriz, mes, anio, otros_conceptos) VALUES (?, 5, 2007, ?)"),
                       {i % 10, QString(30, u'x')});
    t.commit();
}

// Another program (Python's sqlite3) in the middle of a write transaction
// on a file: it runs the statements and waits, without committing, until
// it is told to roll back.
class Writer {
public:
    // Starts the writer at once; callers must wait for ready() before touching the file, or the
    // transaction may not exist yet.
    Writer(const QString& file, const QStringList& statements)
    {
        // isolation_level=None makes Python's sqlite3 run each statement exactly as given, so the
        // BEGIN in the statements opens the transaction and nothing commits it implicitly; 'listo'
        // is printed only after every statement ran, and readline keeps the transaction open.
        static const QString script = QStringLiteral(
            "import sqlite3, sys\n"
            "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
            "for sql in sys.argv[2:]:\n"
            "    c.execute(sql)\n"
            "print('listo', flush=True)\n"
            "sys.stdin.readline()\n"
            "c.execute('ROLLBACK')\n");
        process_.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script, file} + statements);
    }
    bool ready()
    {
        // True only when the first standard output arrives within 30 s and starts with 'listo'; a
        // script that exits on an error produces no such output.
        return process_.waitForReadyRead(30000) && process_.readAllStandardOutput().startsWith("listo");
    }
    bool rollBack()
    {
        // The newline releases readline and closing the channel sends end-of-file, so the script
        // goes on to ROLLBACK.
        process_.write("\n");
        process_.closeWriteChannel();
        // Exit code 0 needs the ROLLBACK to succeed, which holds only if the transaction was still
        // open when the script was told to roll back.
        return process_.waitForFinished(30000) && process_.exitCode() == 0;
    }
    ~Writer()
    {
        // Kills a writer left running by an early test failure, so its lock on the working file
        // does not outlive the test.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

private:
    QProcess process_;
};

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it; each _data slot
// supplies the rows of the slot of the same name.
class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backupThroughTheDialog();
    void backupDialogRefusals();
    void backupToFolderThatRefusesWrites();
    void backupToReadOnlyOrFullVolume();
    void backupWhileAnotherProgramWrites_data();
    void backupWhileAnotherProgramWrites();
    void restoreFromOldCopyUpgrades();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreStartsInBackupFolderAndCanBeCancelled();
    void restoreInRunWithoutDatabaseEnablesMenu();
    void replacedWorkingFileIsKept_data();
    void replacedWorkingFileIsKept();
    void workingFileKeepsItsPermissions_data();
    void workingFileKeepsItsPermissions();
    void windowsCloseBeforeTheConnection_data();
    void windowsCloseBeforeTheConnection();
    void leftoversAreRemovedBeforeEachCommand_data();
    void leftoversAreRemovedBeforeEachCommand();
    void compactionShrinksAndKeepsRows();
    void failedCompactionKeepsWorkingFile();

private:
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
};

// The settings, RunControl and Global::BaseAusente are reset because
// restoreInRunWithoutDatabaseEnablesMenu runs Startup, which sets BaseAusente. The fixture is
// created before Database::open, and the tests then find the working file inside folder_.
void TestMaintenance::init()
{
    TestSupport::clearSettings();
    RunControl::reset();
    Global::BaseAusente = false;
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
}

void TestMaintenance::cleanup()
{
    // Dropping the fixture ends each test's folder, whether the test left the database open or
    // closed.
    folder_.reset();
}

// Drives a backup the way a user would: the main window's menu opens the frmBackUp dialog, a Probe
// child window is open, and the copy is checked afterwards.
void TestMaintenance::backupThroughTheDialog()
{
    addCompany(QStringLiteral("20-12345678-6"));
    frmPadre window;
    window.load();
    ChildWindows::open<Probe>(window.mdiArea(), [] { return new Probe; });
    RecordingDialogs dialogs;
    QString label, highlighted;
    // The handler must be registered before the trigger, because the dialog runs modally inside
    // the menu action; it records what the dialog shows and presses cmdUpdate.
    const auto modal1 = TestSupport::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmBackUp*>(modal);
        QVERIFY(dialog);
        label = dialog->Label1->text();
        highlighted = dialog->highlightedFolder();
        QTest::mouseClick(dialog->cmdUpdate, Qt::LeftButton);
    });
    window.menuEntry(QStringLiteral("mnuBackUP"))->trigger();

    // The dialog highlights the BACKTLV folder inside the application folder, and its label shows
    // the full target file built from it.
    const QString backups = folder_->file(QStringLiteral("BACKTLV"));
    QCOMPARE(highlighted, backups);
    QCOMPARE(label, backups + QStringLiteral("/talven.fys"));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("INFORMACIÓN"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Base de datos copiada."));
    QCOMPARE(countRows(backups + QStringLiteral("/talven.fys"), QStringLiteral("empresas")), 1);
    // Hidden files are listed too, so this also shows that no temporary copy remains next to the
    // backup.
    QCOMPARE(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList{"talven.fys"});
    // QTRY_VERIFY keeps polling because child windows may finish closing only after further event
    // processing.
    QTRY_VERIFY(!ChildWindows::find<Probe>(window.mdiArea()));
    QVERIFY(Database::isOpen());
    QCOMPARE(openRows(QStringLiteral("empresas")), 1);

    // A second copy replaces the first without a question.
    addCompany(QStringLiteral("30-12345678-1"));
    // The handler just presses cmdUpdate; the row count of 2 proves the earlier copy was
    // overwritten with the newer data.
    const auto modal2 = TestSupport::onNextModal([](QWidget* modal) {
        QTest::mouseClick(qobject_cast<frmBackUp*>(modal)->cmdUpdate, Qt::LeftButton);
    });
    window.menuEntry(QStringLiteral("mnuBackUP"))->trigger();
    QCOMPARE(countRows(backups + QStringLiteral("/talven.fys"), QStringLiteral("empresas")), 2);
}

// Builds the dialog directly on a Calls object, so the refusals can be checked without the main
// window.
void TestMaintenance::backupDialogRefusals()
{
    Calls calls;
    RecordingDialogs dialogs;
    frmBackUp dialog(calls.maintenance);

    // The application folder itself.
    dialog.showFolder(QFileInfo(folder_->path()).absolutePath());
    // Listing the parent of the application folder shows the folder as one entry; its row is found
    // by the path stored in Qt::UserRole.
    QListWidget* list = dialog.Dir1;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == folder_->path())
            list->setCurrentRow(row);
    QCOMPARE(dialog.highlightedFolder(), folder_->path());
    // The target would be the working file itself, so the copy is refused with an error.
    QVERIFY(!dialog.copyToTarget());
    QCOMPARE(dialogs.calls.last().title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls.last().text, QStringLiteral("El origen y destino no pueden ser iguales."));

    // No folder highlighted: no target.
    list->setCurrentRow(-1);
    // With no row current, target() is empty and the copy is refused with a warning instead.
    QVERIFY(dialog.target().isEmpty());
    QVERIFY(!dialog.copyToTarget());
    QCOMPARE(dialogs.calls.last().icon, MessageIcon::Warning);
    QCOMPARE(dialogs.calls.last().text, QStringLiteral("Debe seleccionar una carpeta donde guardar la copia."));
    // Both refusals happen before any window is closed, so the close callback never ran.
    QCOMPARE(calls.closed, 0);

    // A folder at the root: one separator before the file name.
    dialog.showFolder(QStringLiteral("/"));
    list->setCurrentRow(0);
    // The folder and file name are joined without doubling the slash: "/" gives "/talven.fys", not
    // "//talven.fys".
    QCOMPARE(dialog.target(), QStringLiteral("/talven.fys"));
}

// The target folder lies outside the application folder and refuses writes even to root.
void TestMaintenance::backupToFolderThatRefusesWrites()
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("protegida"));
    QVERIFY(QDir().mkpath(target));
    TALVEN_NEED_PEER(refuseWrites(target, true), "a file system that can refuse writes to root (chattr +i)");
    Calls calls;
    RecordingDialogs dialogs;
    const bool copied = calls.maintenance.copyTo(target + QStringLiteral("/talven.fys"));
    // Writes are allowed again before any check, so a failing check cannot leave behind an
    // immutable folder that QTemporaryDir cannot remove.
    refuseWrites(target, false);
    QVERIFY(!copied);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("No se puede grabar en un dispositivo protegido contra escritura. "
                                                   "Quite la protección y vuelva a intentarlo."));
    // Hidden files included: not even a temporary copy was left in the protected folder.
    QVERIFY(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(Database::isOpen());
    // A successful insert and count show that the connection is still open and writable after the
    // failed copy.
    addCompany(QStringLiteral("20-12345678-6"));
    QCOMPARE(openRows(QStringLiteral("empresas")), 1);
}

// Two private tmpfs volumes: a 64k read-only one and a writable one of only 16k. The expected
// messages show the 16k volume is too small for the database, and the dialog tells the two cases
// apart.
void TestMaintenance::backupToReadOnlyOrFullVolume()
{
    QTemporaryDir mounts;
    const QString readOnly = mounts.filePath(QStringLiteral("cdrom"));
    const QString full = mounts.filePath(QStringLiteral("chico"));
    QVERIFY(QDir().mkpath(readOnly));
    QVERIFY(QDir().mkpath(full));
    TALVEN_NEED_PEER(mountSmallVolume(readOnly, "ro,size=64k") && mountSmallVolume(full, "size=16k"), "private mounts (unshare)");
    Calls calls;
    RecordingDialogs dialogs;
    frmBackUp dialog(calls.maintenance);
    dialog.showFolder(readOnly);
    QCOMPARE(dialog.highlightedFolder(), readOnly);
    QVERIFY(!dialog.copyToTarget());
    QCOMPARE(dialogs.calls.last().text, QStringLiteral("No se puede grabar en un CD ROM"));
    dialog.showFolder(full);
    QVERIFY(!dialog.copyToTarget());
    QCOMPARE(dialogs.calls.last().text,
             QStringLiteral("No hay espacio suficiente en la unidad seleccionada para guardar la base de datos."));
    // Both refusals come before the close callback runs; the unmounts at the end touch only this
    // process's private namespace.
    QCOMPARE(calls.closed, 0);
    ::umount(QFile::encodeName(readOnly).constData());
    ::umount(QFile::encodeName(full).constData());
}

// Restores from a copy of the installed database holding one company and checks the result once
// the working file has been replaced.
void TestMaintenance::restoreFromOldCopyUpgrades()
{
    // A copy made before the upgrade: the installed file with a company.
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("vieja.fys"));
    QVERIFY(QFile::copy(TestSupport::installedDatabase(), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    {
        // A separate named connection writes into the copy. The block scope destroys its handle
        // before removeDatabase, which Qt requires so the connection is not reported as still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO empresas (cuit, razonsocial) VALUES ('20-12345678-6', 'VIEJA')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    const QByteArray copyBefore = digest(copy);

    Calls calls;
    RecordingDialogs dialogs;
    // The queued true answers the confirmation question, so the restore goes ahead.
    dialogs.answers << true;
    calls.maintenance.restoreFrom(copy);
    // Exactly two dialogs: the question naming the chosen path, then the completion message.
    QCOMPARE(dialogs.calls.size(), 2);
    QCOMPARE(dialogs.calls[0].kind, QStringLiteral("question"));
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("RESTAURAR"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("¿Seguro que desea restaurar la base de datos operativa desde %1?").arg(copy));
    QCOMPARE(dialogs.calls[1].text, QStringLiteral("Restauración de la base de datos terminada."));
    // Each callback ran once: windows were closed before the file was replaced, and the menus were
    // enabled after the restore.
    QCOMPARE(calls.closed, 1);
    QCOMPARE(calls.enabled, 1);
    QVERIFY(Database::isOpen());
    QCOMPARE(openRows(QStringLiteral("empresas")), 1);
    QSqlQuery columns = Database::query(QStringLiteral("SELECT count(*) FROM pragma_table_info('liquidaciones') WHERE name IN ('COEF', 'PAGADOCOEF')"));
    QVERIFY(columns.next());
    QCOMPARE(columns.value(0).toInt(), 2);
    QCOMPARE(digest(copy), copyBefore); // the chosen file is only read
}

// Each row names how the chosen file is made, the dialog title expected, and the final message;
// empty title and message mark the row where the question is answered no.
void TestMaintenance::restoreRefusals_data()
{
    QTest::addColumn<QString>("content"); // "text", "other", "same", "no"
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << "text" << "ERROR DE DATOS" << "El archivo seleccionado no es una base de datos.";
    QTest::newRow("no companies table") << "other" << "ERROR DE DATOS" << "La base de datos seleccionada no es correcta.";
    QTest::newRow("last tenth zeroed") << "damaged" << "ERROR DE DATOS" << "La base de datos seleccionada no es correcta.";
    QTest::newRow("without categories") << "partial" << "ERROR DE DATOS" << "La base de datos seleccionada no es correcta.";
    QTest::newRow("without a column") << "column" << "ERROR DE DATOS" << "La base de datos seleccionada no es correcta.";
    QTest::newRow("empty file") << "empty" << "ERROR DE DATOS" << "El archivo seleccionado no es una base de datos.";
    QTest::newRow("the working file") << "same" << "ERROR" << "No se puede restaurar desde la base de datos operativa";
    QTest::newRow("answered no") << "no" << "" << "";
}

// Every refusal must leave the working file byte-identical, the connection open with its one
// company, and no extra talven files in the application folder.
void TestMaintenance::restoreRefusals()
{
    QFETCH(QString, content);
    QFETCH(QString, title);
    QFETCH(QString, message);
    addCompany(QStringLiteral("20-12345678-6"));
    // The digest is taken with the database closed and reopened afterwards, so the comparison at
    // the end sees the same closed-file state.
    Database::close();
    const QByteArray workingBefore = digest(Database::filePath());
    Database::open();

    QTemporaryDir elsewhere;
    QString chosen = elsewhere.filePath(QStringLiteral("x.fys"));
    // The "no" row also uses a text file, yet only the question is recorded; so the question comes
    // before the content checks, and a no stops everything.
    if (content == QStringLiteral("text") || content == QStringLiteral("no")) {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Esto es texto, no una base de datos.\n");
    } else if (content == QStringLiteral("other")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(chosen);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE clientes (id INTEGER)"));
        db.close();
        // Replacing db with an empty handle drops the last reference before removeDatabase.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else if (content == QStringLiteral("damaged")) {
        // A copy with a company, whose last tenth is zeros.
        QVERIFY(QFile::copy(TestSupport::installedDatabase(), chosen));
        // The company row is added so the zeroed copy still carries data that reads back
        // correctly.
        runOn(chosen, {"INSERT INTO empresas (cuit, razonsocial) VALUES ('20-12345678-6', 'COPIA')"});
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        // The last tenth is zeroed: for a 100000-byte file, bytes 90000 to 99999 become zero.
        QVERIFY(f.seek(size - size / 10));
        f.write(QByteArray(size / 10, '\0'));
        f.close();
        // A plain query still reads the company despite the damage, so restore must check the file
        // more deeply than that.
        QCOMPARE(firstValue(chosen, QStringLiteral("select razonsocial from empresas")), QStringLiteral("COPIA"));
    } else if (content == QStringLiteral("partial")) {
        QVERIFY(QFile::copy(TestSupport::installedDatabase(), chosen));
        // Drops the rubros table, leaving the companies table in place.
        runOn(chosen, {"DROP TABLE rubros"});
    } else if (content == QStringLiteral("column")) {
        QVERIFY(QFile::copy(TestSupport::installedDatabase(), chosen));
        // Renames one column of liquidaciones, so only a column-level check can find the
        // difference.
        runOn(chosen, {"ALTER TABLE liquidaciones RENAME COLUMN numerador TO numero"});
    } else if (content == QStringLiteral("empty")) {
        QFile f(chosen);
        // Opening for writing creates a zero-byte file.
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        // The working file itself is chosen; its permissions are left as they are below.
        chosen = Database::filePath();
    }
    if (content != QStringLiteral("same"))
        QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);

    Calls calls;
    RecordingDialogs dialogs;
    // Answers yes to the question in every row but "no", so each refusal is reached after
    // confirmation.
    dialogs.answers << (content != QStringLiteral("no"));
    calls.maintenance.restoreFrom(chosen);
    if (message.isEmpty()) {
        QCOMPARE(dialogs.calls.size(), 1); // only the question
        QCOMPARE(calls.closed, 0);
    } else {
        QCOMPARE(dialogs.calls.last().icon, MessageIcon::Error);
        QCOMPARE(dialogs.calls.last().title, title);
        QCOMPARE(dialogs.calls.last().text, message);
    }
    // The enable callback runs only after a successful restore.
    QCOMPARE(calls.enabled, 0);
    QVERIFY(Database::isOpen());
    QCOMPARE(openRows(QStringLiteral("empresas")), 1);
    Database::close();
    QCOMPARE(digest(Database::filePath()), workingBefore);
    // Only talven.fys matches in the application folder, so a refused restore creates no kept copy
    // or temporary file.
    QCOMPARE(QDir(folder_->path()).entryList({QStringLiteral("*talven*")}, QDir::Files | QDir::Hidden),
             QStringList{"talven.fys"});
}

// With BACKTLV present, the open-file dialog starts there; no answer is queued, and the checks
// show the command stops without closing windows.
void TestMaintenance::restoreStartsInBackupFolderAndCanBeCancelled()
{
    QVERIFY(QDir().mkpath(folder_->file(QStringLiteral("BACKTLV"))));
    Calls calls;
    RecordingDialogs dialogs;
    calls.maintenance.restore();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].kind, QStringLiteral("openFile"));
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("Seleccione Base de Datos"));
    // The recorded default is the BACKTLV folder itself, and the filter and default suffix are
    // passed through exactly as shown.
    QCOMPARE(dialogs.calls[0].defaultText, folder_->file(QStringLiteral("BACKTLV")));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Bases de datos (*.fys)|talven.fys"));
    QCOMPARE(dialogs.calls[0].suffix, QStringLiteral("mdb"));
    QCOMPARE(calls.closed, 0);
    QVERIFY(Database::isOpen());
}

// Runs a full startup with the working file removed, then restores from the menu and checks that
// the menus become usable.
void TestMaintenance::restoreInRunWithoutDatabaseEnablesMenu()
{
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copia.fys"));
    // The copy is taken while the file is intact; the working file is then closed and deleted so
    // Startup finds no database.
    QVERIFY(QFile::copy(Database::filePath(), copy));
    Database::close();
    QFile::remove(Database::filePath());

    Settings::write(QStringLiteral("IMPRESORA"), QStringLiteral("cualquiera"));
    RecordingDialogs dialogs;
    Startup startup;
    auto window = startup.run();
    QVERIFY(window && Global::BaseAusente);
    QVERIFY(!window->menuEntry(QStringLiteral("mnuEmpresas"))->isEnabled());
    // The first answer is the path for the open-file dialog, the second the yes for the
    // confirmation question.
    dialogs.answers << QVariant(copy) << true;
    window->menuEntry(QStringLiteral("mnuRestaurar"))->trigger();
    QCOMPARE(dialogs.calls.last().text, QStringLiteral("Restauración de la base de datos terminada."));
    // Every entry that operarEntries names must be enabled once the restore has finished.
    for (const QString& name : frmPadre::operarEntries())
        QVERIFY2(window->menuEntry(name)->isEnabled(), qPrintable(name));
    QVERIFY(Database::isOpen());
    // The 24 provinces come from the restored copy, read through the reopened connection.
    QCOMPARE(openRows(QStringLiteral("provincias")), 24);
}

// Creates free space and checks that compaction reclaims it without losing rows.
void TestMaintenance::compactionShrinksAndKeepsRows()
{
    {
        Transaction t;
        // 3000 rows with idmatriz i % 10; the delete below keeps only idmatriz 3, i.e. 300 rows,
        // and frees the pages of the other 2700.
        for (int i = 0; i < 3000; ++i)
            Database::exec(QStringLiteral("INSERT INTO liquidaciones (idmatriz, mes, anio, otros_conceptos) VALUES (?, 5, 2007, ?)"),
                           {i % 10, QString(30, u'x')});
        t.commit();
    }
    Database::exec(QStringLiteral("DELETE FROM liquidaciones WHERE idmatriz <> 3"));
    // The size is taken after the delete, so the comparison shows pages were actually reclaimed,
    // not just unchanged.
    const qint64 before = QFileInfo(Database::filePath()).size();

    frmPadre window;
    window.load();
    ChildWindows::open<Probe>(window.mdiArea(), [] { return new Probe; });
    RecordingDialogs dialogs;
    window.menuEntry(QStringLiteral("mnuCompactar"))->trigger();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("INFORMACIÓN"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Compactación de la base de datos terminada."));
    QVERIFY(QFileInfo(Database::filePath()).size() < before);
    // Compaction's temporary file must be gone once it succeeds.
    QVERIFY(!QFile::exists(folder_->file(QStringLiteral("talvenX.mdb"))));
    QTRY_VERIFY(!ChildWindows::find<Probe>(window.mdiArea()));
    QVERIFY(Database::isOpen());
    QCOMPARE(openRows(QStringLiteral("liquidaciones")), 300);
    // Rows the test never touched match the installed database's count, so compaction kept the
    // rest of the data too.
    QCOMPARE(openRows(QStringLiteral("localidades")), countRows(TestSupport::installedDatabase(), QStringLiteral("localidades")));
}

// Two ways to make compaction fail; each must leave the working file byte-identical and the
// connection open.
void TestMaintenance::failedCompactionKeepsWorkingFile()
{
    addCompany(QStringLiteral("20-12345678-6"));
    Database::close();
    // The reference digest is taken with the database closed, then the connection is reopened for
    // the command.
    const QByteArray before = digest(Database::filePath());
    Database::open();
    // Something the engine cannot write over stands where the temporary file goes.
    QVERIFY(QDir().mkpath(folder_->file(QStringLiteral("talvenX.mdb"))));

    Calls calls;
    RecordingDialogs dialogs;
    // The directory standing at the temporary file's path makes the compaction fail.
    calls.maintenance.compact();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR"));
    // Only the start of the text is fixed; the engine's description follows it.
    QVERIFY2(dialogs.calls[0].text.startsWith(QStringLiteral("No se pudo compactar la base de datos; queda como estaba.\nDescripción: ")),
             qPrintable(dialogs.calls[0].text));
    QVERIFY(Database::isOpen());
    QCOMPARE(openRows(QStringLiteral("empresas")), 1);
    Database::close();
    QCOMPARE(digest(Database::filePath()), before);
    QDir(folder_->file(QStringLiteral("talvenX.mdb"))).removeRecursively();

    // A folder that refuses new files: nothing is left behind either.
    Database::open();
    // Where the folder cannot be made to refuse writes, the test ends after the first case.
    if (!refuseWrites(folder_->path(), true))
        return;
    calls.maintenance.compact();
    // Writes are allowed again before the checks, so a failing check does not leave the fixture
    // folder locked.
    refuseWrites(folder_->path(), false);
    // The recorder keeps every call from this test, so the second error is entry 1.
    QCOMPARE(dialogs.calls.size(), 2);
    QCOMPARE(dialogs.calls[1].title, QStringLiteral("ERROR"));
    QVERIFY(!QFile::exists(folder_->file(QStringLiteral("talvenX.mdb"))));
    QVERIFY(Database::isOpen());
    Database::close();
    QCOMPARE(digest(Database::filePath()), before);
}

// Two kinds of concurrent write transaction, with whether the copy succeeds and the message
// expected.
void TestMaintenance::backupWhileAnotherProgramWrites_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("copied");
    // In the first row the update touches every row of liquidaciones, and the one-page cache
    // forces those changes into the file, which blocks readers, so the copy fails with the
    // engine's "locked" text after a fixed prefix.
    QTest::addColumn<QString>("message");
    // With a one-page cache the writer spills its changes into the file.
    QTest::newRow("writer has written into the file")
        << QStringList{"PRAGMA cache_size=1", "BEGIN",
                       "UPDATE liquidaciones SET otros_conceptos = 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy', anio = anio + 1000000"}
        << false << "InfoTLV05: database is locked";
    // BEGIN IMMEDIATE holds the write lock, but the update stays in the writer's cache, so a
    // reader still sees the committed state and the copy succeeds.
    QTest::newRow("writer holds its lock only")
        << QStringList{"BEGIN IMMEDIATE", "UPDATE empresas SET razonsocial = 'SIN CONFIRMAR'"} << true
        << "Base de datos copiada.";
}

// A second program holds a write transaction open on the working file while copyTo runs.
void TestMaintenance::backupWhileAnotherProgramWrites()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, copied);
    QFETCH(QString, message);
    addCompany(QStringLiteral("20-12345678-6"));
    // 3000 rows make the file large enough that an update of every row cannot fit in a one-page
    // cache.
    addPayments(3000);
    const QString backups = folder_->file(QStringLiteral("BACKTLV"));
    QVERIFY(QDir().mkpath(backups));
    const QString target = backups + QStringLiteral("/talven.fys");

    // The writer starts only after all test data is committed, so the copy's content can be
    // predicted.
    Writer writer(Database::filePath(), statements);
    QVERIFY(writer.ready());
    Calls calls;
    RecordingDialogs dialogs;
    const bool done = calls.maintenance.copyTo(target);
    // The rollback comes before the checks, so a failed check does not keep the writer waiting.
    QVERIFY(writer.rollBack());

    QCOMPARE(done, copied);
    QCOMPARE(dialogs.calls.size(), 1);
    // Both outcomes use the Information icon; only the title and text differ.
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Information);
    QCOMPARE(dialogs.calls[0].title, copied ? QStringLiteral("INFORMACIÓN") : QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls[0].text, message);
    if (copied) {
        // The committed state, whole; nothing of the unfinished write.
        QCOMPARE(integrity(target), QStringLiteral("ok"));
        QCOMPARE(firstValue(target, QStringLiteral("SELECT razonsocial FROM empresas")), QStringLiteral("EMPRESA 20-12345678-6"));
        QCOMPARE(countRows(target, QStringLiteral("liquidaciones")), 3000);
    }
    // Hidden files included: a failed copy leaves nothing in BACKTLV, a successful one only the
    // copy.
    QCOMPARE(QDir(backups).entryList(QDir::Files | QDir::Hidden), copied ? QStringList{"talven.fys"} : QStringList{});
    // The close callback runs once whether or not the copy succeeds.
    QCOMPARE(calls.closed, 1);
    QVERIFY(Database::isOpen());
    QCOMPARE(openRows(QStringLiteral("liquidaciones")), 3000);
    Database::close();
    // After the rollback the working file must still pass the full check.
    QCOMPARE(integrity(Database::filePath()), QStringLiteral("ok"));
}

void TestMaintenance::replacedWorkingFileIsKept_data()
{
    // Backup is left out because it does not replace the working file.
    commandRows(false);
}

// The file a restore or compaction replaces is kept as talven.fys.anterior, and the next such
// command replaces that kept file.
void TestMaintenance::replacedWorkingFileIsKept()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    const bool restoring = command == QStringLiteral("restore"); // compaction otherwise
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copia.fys"));
    QVERIFY(QFile::copy(TestSupport::installedDatabase(), copy));
    // The lambda queues a fresh yes for each restore, because every restore asks its question
    // again.
    const QString previous = folder_->file(QStringLiteral("talven.fys.anterior"));
    Calls calls;
    RecordingDialogs dialogs;
    auto run = [&] {
        if (restoring) {
            dialogs.answers << true;
            calls.maintenance.restoreFrom(copy);
        } else {
            calls.maintenance.compact();
        }
    };

    addCompany(QStringLiteral("20-12345678-6"));
    Database::close();
    const QByteArray first = digest(Database::filePath());
    Database::open();
    run();
    QCOMPARE(dialogs.calls.last().text, message);
    // The kept file's digest equals that of the working file before the command, so it holds those
    // exact bytes.
    QCOMPARE(digest(previous), first);
    QCOMPARE(countRows(previous, QStringLiteral("empresas")), 1);

    // The next such command keeps the file it replaces instead.
    addCompany(QStringLiteral("30-12345678-1"));
    Database::close();
    const QByteArray second = digest(Database::filePath());
    Database::open();
    run();
    QCOMPARE(dialogs.calls.last().text, message);
    // The second company makes the two states differ, so the next comparison proves the kept file
    // was replaced.
    QVERIFY(second != first);
    QCOMPARE(digest(previous), second);
    // Sorted by name, only the working file and one kept file remain; no numbered or temporary
    // copies pile up.
    QCOMPARE(QDir(folder_->path()).entryList({QStringLiteral("*talven*")}, QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"talven.fys", "talven.fys.anterior"}));
    QVERIFY(Database::isOpen());
}

// Expected permission bits for the working file after a restore or compaction.
void TestMaintenance::workingFileKeepsItsPermissions_data()
{
    // umask can only be read by setting it; the old value is put back at once so nothing else runs
    // with a zero mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QTest::addColumn<bool>("restoring"); // compaction otherwise
    QTest::addColumn<uint>("copyBits");
    QTest::addColumn<uint>("workingBits"); // 0: no working file
    QTest::addColumn<uint>("expected");
    // The working file keeps its own bits, not those of the read-only copy it was restored from.
    QTest::newRow("read-only copy") << true << 0444u << 0644u << 0644u;
    QTest::newRow("read-only copy over a private file") << true << 0444u << 0600u << 0600u;
    // With no working file, the new file takes the usual umask bits with owner read and write
    // forced on: mask 022 gives 0644, mask 077 gives 0600.
    QTest::newRow("read-only copy, no working file") << true << 0444u << 0u << ((0666u & ~unsigned(mask)) | 0600u);
    QTest::newRow("compaction of a private file") << false << 0644u << 0640u << 0640u;
}

// Sets the working file's bits, or removes it, then checks the bits after the command along with
// writability and a working connection.
void TestMaintenance::workingFileKeepsItsPermissions()
{
    QFETCH(bool, restoring);
    QFETCH(uint, copyBits);
    QFETCH(uint, workingBits);
    QFETCH(uint, expected);
    const QString working = Database::filePath();
    // A zero in workingBits means the database is closed and the file deleted before the restore.
    if (workingBits == 0) {
        Database::close();
        QVERIFY(QFile::remove(working));
    } else {
        QVERIFY(setPermissionBits(working, workingBits));
    }
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copia.fys"));
    QVERIFY(QFile::copy(TestSupport::installedDatabase(), copy));
    QVERIFY(setPermissionBits(copy, copyBits));

    Calls calls;
    RecordingDialogs dialogs;
    if (restoring) {
        dialogs.answers << true;
        calls.maintenance.restoreFrom(copy);
        QCOMPARE(dialogs.calls.last().text, QStringLiteral("Restauración de la base de datos terminada."));
        // The copy's bits are unchanged, so restore only reads the chosen file.
        QCOMPARE(permissionBits(copy), copyBits);
    } else {
        calls.maintenance.compact();
        QCOMPARE(dialogs.calls.last().text, QStringLiteral("Compactación de la base de datos terminada."));
    }
    QCOMPARE(permissionBits(working), expected);
    // Even when restoring from a 0444 copy, the working file must be writable, and the insert
    // below proves it.
    QVERIFY(QFileInfo(working).isWritable());
    QVERIFY(Database::isOpen());
    addCompany(QStringLiteral("20-12345678-6"));
    QCOMPARE(openRows(QStringLiteral("empresas")), 1);
}

// Restore, compaction and backup all count here.
void TestMaintenance::windowsCloseBeforeTheConnection_data()
{
    commandRows(true);
}

// Checks that child windows close while the connection is still open, so a window that needs the
// database to close does not raise extra messages.
void TestMaintenance::windowsCloseBeforeTheConnection()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    addCompany(QStringLiteral("20-12345678-6"));
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copia.fys"));
    QVERIFY(QFile::copy(TestSupport::installedDatabase(), copy));
    frmPadre window;
    window.load();
    // The companies window in add mode, per the comment below, reads the database while closing,
    // so it would fail if the connection were already closed.
    window.openCompanies();
    auto* companies = ChildWindows::find<frmEmpr>(window.mdiArea());
    QVERIFY(companies);
    // A window in add mode reads the database again while it closes.
    companies->Agregar();
    QCOMPARE(companies->mode(), frmEmpr::Mode::Add);

    RecordingDialogs dialogs;
    if (command == QStringLiteral("restore")) {
        dialogs.answers << true;
        window.maintenance().restoreFrom(copy);
    } else if (command == QStringLiteral("compaction")) {
        window.menuEntry(QStringLiteral("mnuCompactar"))->trigger();
    } else {
        QVERIFY(window.maintenance().copyTo(elsewhere.filePath(QStringLiteral("talven.fys"))));
    }
    QStringList messages;
    // Questions are left out; any message besides the one completion message shows something went
    // wrong while the windows closed.
    for (const auto& call : std::as_const(dialogs.calls))
        if (call.kind != QStringLiteral("question"))
            messages << call.text;
    QCOMPARE(messages, QStringList{message});
    QTRY_VERIFY(!ChildWindows::find<frmEmpr>(window.mdiArea()));
    QVERIFY(Database::isOpen());
}

void TestMaintenance::leftoversAreRemovedBeforeEachCommand_data()
{
    commandRows(true);
}

// Leftovers planted before the command must be gone afterwards, while files with other names, and
// talvenX.mdb outside the application folder, must survive.
void TestMaintenance::leftoversAreRemovedBeforeEachCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copia.fys"));
    QVERIFY(QFile::copy(TestSupport::installedDatabase(), copy));
    const QString target = elsewhere.filePath(QStringLiteral("talven.fys"));
    // BACKTLV must exist for its leftover file to be written.
    QVERIFY(QDir().mkpath(folder_->file(QStringLiteral("BACKTLV"))));
    // What killed commands leave, and files that are not ours to remove. A
    // backup also removes its own leftover in the folder it writes to.
    QStringList leftovers = {
        folder_->file(QStringLiteral(".talven.fys.copiando")), folder_->file(QStringLiteral(".talven.fys.copiando-journal")),
        folder_->file(QStringLiteral("talvenX.mdb")), folder_->file(QStringLiteral("talvenX.mdb-journal")),
        folder_->file(QStringLiteral(".talven.fys.anterior.copiando")),
        folder_->file(QStringLiteral("BACKTLV/.talven.fys.copiando"))};
    // Only a backup writes to elsewhere, so only then are the temporary files there expected to be
    // removed.
    if (command == QStringLiteral("backup"))
        leftovers << elsewhere.filePath(QStringLiteral(".talven.fys.copiando"))
                  << elsewhere.filePath(QStringLiteral(".talven.fys.copiando-journal"));
    const QStringList others = {folder_->file(QStringLiteral("otro.txt")), folder_->file(QStringLiteral("BACKTLV/vieja.fys")),
                                elsewhere.filePath(QStringLiteral("otra.fys")), elsewhere.filePath(QStringLiteral("talvenX.mdb"))};
    // Each planted file gets content, so a command that only truncates it would still fail the
    // existence check.
    for (const QString& file : leftovers + others) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("restos de una ejecución interrumpida");
    }

    Calls calls;
    RecordingDialogs dialogs;
    // The backup's copy must pass the full check, so a leftover named like its temporary file did
    // not end up in the copy.
    if (command == QStringLiteral("backup")) {
        QVERIFY(calls.maintenance.copyTo(target));
        QCOMPARE(integrity(target), QStringLiteral("ok"));
    } else if (command == QStringLiteral("restore")) {
        dialogs.answers << true;
        calls.maintenance.restoreFrom(copy);
    } else {
        calls.maintenance.compact();
    }
    QCOMPARE(dialogs.calls.last().text, message);
    for (const QString& file : leftovers)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
    for (const QString& file : others)
        QVERIFY2(QFile::exists(file), qPrintable(file));
    QVERIFY(Database::isOpen());
}

// The moc include after this line supplies the meta-objects for Probe and TestMaintenance, both
// declared with Q_OBJECT in this .cpp file.
TALVEN_TEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
