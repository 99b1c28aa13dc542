#include "TestSupport.h"

#include "base/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// Where the program keeps its data and finds its read-only files: beside
// itself when run from a build folder, apart when installed.
class TestAppFolder : public QObject {
    Q_OBJECT
private slots:
    void decision_data();
    void decision();
    void ownPlacesOfABuiltProgram();
};

void TestAppFolder::decision_data()
{
    QTest::addColumn<QStringList>("folders");  // made under a scratch root
    QTest::addColumn<QString>("plainFile");    // made as an empty file, if any
    QTest::addColumn<QString>("program");      // the program file's folder
    QTest::addColumn<QString>("files");        // the expected read-only files; empty: not installed

    QTest::newRow("build folder") << QStringList{"build/app", "build/db"} << QString() << "build/app" << QString();
    QTest::newRow("installed in /usr") << QStringList{"usr/bin", "usr/share/talven"} << QString() << "usr/bin"
                                       << "usr/share/talven";
    QTest::newRow("installed in /usr/local") << QStringList{"usr/local/bin", "usr/local/share/talven"} << QString()
                                             << "usr/local/bin" << "usr/local/share/talven";
    QTest::newRow("another program's share") << QStringList{"opt/x/bin", "opt/x/share/otro"} << QString()
                                             << "opt/x/bin" << QString();
    QTest::newRow("talven is a file, not a folder") << QStringList{"usr/bin", "usr/share"} << "usr/share/talven"
                                                    << "usr/bin" << QString();
}

void TestAppFolder::decision()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, plainFile);
    QFETCH(QString, program);
    QFETCH(QString, files);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));
    if (!plainFile.isEmpty()) {
        QFile file(root.filePath(plainFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString dataHome = root.filePath(QStringLiteral("home/.local/share"));

    // Given as the program sees its folder (no trailing clean-up).
    const AppFolder::Places places = AppFolder::placesFor(root.filePath(program) + u'/', dataHome);
    const bool installed = !files.isEmpty();
    QCOMPARE(places.installed, installed);
    if (installed) {
        QCOMPARE(places.data, dataHome + QStringLiteral("/InfoTLV05"));
        QCOMPARE(places.files, root.filePath(files));
    } else {
        QCOMPARE(places.data, root.filePath(program));
        QCOMPARE(places.files, root.filePath(program));
    }
    // Deciding makes nothing: the data folder appears on the first start.
    QVERIFY(!QFileInfo::exists(dataHome));
}

void TestAppFolder::ownPlacesOfABuiltProgram()
{
    // This test program runs from the build tree, as ./run.sh's program does.
    AppFolder::setPath(QString());
    QVERIFY(!AppFolder::isInstalled());
    QCOMPARE(AppFolder::path(), QCoreApplication::applicationDirPath());
    QCOMPARE(AppFolder::filesPath(), QCoreApplication::applicationDirPath());
    QCOMPARE(AppFolder::file(QStringLiteral("talven.fys")), QCoreApplication::applicationDirPath() + "/talven.fys");
}

TALVEN_TEST_MAIN(TestAppFolder)
#include "tst_appfolder.moc"
