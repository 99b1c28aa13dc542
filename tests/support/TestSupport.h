#pragma once
#include "app/GuardedApplication.h"

#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// Shared ground for the tests: a private settings store, a temporary
// application folder holding a copy of the installed database.
namespace TestSupport {

// Call before the QApplication exists: private settings and no display.
void prepareProcess();

// Empties the per-user settings store.
void clearSettings();

// A temporary application folder, made current for AppFolder.
class AppFolderFixture {
public:
    explicit AppFolderFixture(bool withDatabase = true);
    ~AppFolderFixture();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The pristine installed database built from db/.
QString installedDatabase();

// Runs action on the next modal dialog that opens (polling), from inside its
// event loop; gives up silently after the wait.
void onNextModal(std::function<void(QWidget*)> action, int waitMs = 5000);

} // namespace TestSupport

#define TALVEN_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestSupport::prepareProcess();                                                                                 \
        GuardedApplication app(argc, argv);                                                                            \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
