#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#ifdef TALVEN_TEST_UI
#include "app/GuardedApplication.h"
#include <QLineEdit>
#else
#include <QGuiApplication>
#endif
#include "util/Money.h"

#include <functional>
#include <memory>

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

// Fixtures on the open connection.
// A company row; returns its id.
int addCompany(const QString& cuit, const QString& name, bool branches = false);
// A branch row as the branch window stores it.
struct BranchFields {
    QString address = QStringLiteral("MITRE 10");
    QString postcode = QStringLiteral("4400");
    QString locality = QStringLiteral("Salta");
    bool active = true;
};
// A branch of the company; returns its id.
int addBranch(int company, int code, const BranchFields& fields = {});
// An amount written with a decimal point ("1234.50").
Money money(const char* pointText);
// A text written with a decimal comma, in the locale in use.
QString commaText(const char* text);
// A saved payment of the company with fixed figures (12 employees, 240000
// payroll, 1200 at 0.5 %, 10 acts, 96.1 credit, 480 at 2 %); returns its id.
int addPayment(int company, int mes, int anio, int rect, int numerador, bool acts = false,
               const QVariant& surcharge = QVariant());
// Rows of a table through the program's connection.
int rowCount(const QString& table);
// SHA-256 of a file's bytes (empty when it cannot be read).
QByteArray digest(const QString& path);
// The first column of the rows a statement returns from a closed database
// file, over a connection of its own; a refused statement gives its error.
QStringList valuesIn(const QString& file, const QString& sql);
// Runs statements on a closed database file over a connection of its own;
// false, with a warning naming it, at the first one refused.
bool execIn(const QString& file, const QStringList& statements);

// A second connection holding the database file's exclusive lock, as another
// program would: every statement of the program's connection fails as busy, at once.
class ExclusiveLock {
public:
    ExclusiveLock();
    ~ExclusiveLock() { release(); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool locked() const { return locked_; }
    void release();

private:
    bool locked_ = false;
};

// The folder where cups-pdf writes the jobs of this user.
QString cupsPdfFolder();
// The PDF whose file name contains part, once cups-pdf has finished writing
// it; empty after the wait. With since, older files (a job of the same
// number from another daemon's run) are not taken.
QString waitForPdf(const QString& part, int seconds, const QDateTime& since = QDateTime());

// For tests that need a real peer (the CUPS queue, a private mount, ...):
// under test.sh, which sets TALVEN_PEERS_REQUIRED, a missing peer fails the
// test; elsewhere it is skipped.
bool peersRequired();

#ifdef TALVEN_TEST_UI
// Makes the CUPS queue that test.sh starts the current printer; its name,
// or empty when there is no such queue.
QString useTestQueue();

// The focus arrives in the field by the keyboard, as with Tab: its text
// selected, also when it had the focus already.
inline void enterField(QLineEdit* field)
{
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    field->selectAll();
    QVERIFY2(field->hasFocus(), qPrintable(field->objectName()));
}

// Types into the field as a user does: the focus arrives (the text is
// selected), the keys, then Tab to leave.
inline void typeIn(QLineEdit* field, const QString& keys, bool leave = true)
{
    enterField(field);
    QTest::keyClicks(field, keys);
    if (leave) {
        QTest::keyClick(field, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
}

// Shows a window as the user finds it: in front, holding the keys.
inline void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the window did not become active");
}

// Runs action on the next modal dialog that opens (polling), from inside its
// event loop. A dialog that a failed check left open is closed, so the test
// ends instead of waiting for a person. When the returned watch goes out of
// scope without a dialog having come (and one was required), the test fails.
class ModalWatch {
public:
    ModalWatch(std::function<void(QWidget*)> action, int waitMs, bool required);
    ~ModalWatch();
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;
    bool came() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    bool required_;
};
[[nodiscard]] std::unique_ptr<ModalWatch> onNextModal(std::function<void(QWidget*)> action, int waitMs = 5000,
                                                      bool required = true);

#endif

} // namespace TestSupport

#ifdef TALVEN_TEST_UI
// Window tests run under the program's own application, with its last-resort catch.
using TalvenTestApplication = GuardedApplication;
#else
// The engine's tests run without widgets.
using TalvenTestApplication = QGuiApplication;
#endif

#define TALVEN_NEED_PEER(available, what)                                                                              \
    do {                                                                                                               \
        if (!(available)) {                                                                                            \
            if (TestSupport::peersRequired())                                                                          \
                QFAIL("missing peer: " what);                                                                          \
            QSKIP("needs " what);                                                                                      \
        }                                                                                                              \
    } while (false)

#define TALVEN_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestSupport::prepareProcess();                                                                                 \
        TalvenTestApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
