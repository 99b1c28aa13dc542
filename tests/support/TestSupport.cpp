#include "TestSupport.h"

#include "base/AppFolder.h"
#include "base/Installation.h"
#include "base/UserDialogs.h"
#include "data/Database.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTimer>

namespace {

// Outside a test's own recorder no dialog may open: a real one would wait
// for a person. It fails the running test and answers as cancelled.
class UnexpectedDialogs : public UserDialogs {
    void fail(const QString& what)
    {
        QTest::qFail(qPrintable(QStringLiteral("unexpected dialog: ") + what), __FILE__, __LINE__);
    }

public:
    void message(MessageIcon, const QString& title, const QString& text) override { fail(title + u' ' + text); }
    bool question(const QString& title, const QString& text) override
    {
        fail(title + u' ' + text);
        return false;
    }
    QString input(const QString& title, const QString&, const QString&, const QPoint&) override
    {
        fail(title);
        return {};
    }
    QString openFile(const QString& title, const QString&, const QString&, const QString&) override
    {
        fail(title);
        return {};
    }
};

} // namespace

namespace TestSupport {

void prepareProcess()
{
    static UnexpectedDialogs unexpected;
    setDialogs(&unexpected);
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void clearSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(Installation::AppTitle));
    store.clear();
    store.sync();
}

QString installedDatabase()
{
    return QStringLiteral(TALVEN_DB_TEMPLATE);
}

AppFolderFixture::AppFolderFixture(bool withDatabase)
{
    if (withDatabase) {
        const QString target = dir_.filePath(QString::fromLatin1(Installation::DatabaseFile));
        if (!QFile::copy(installedDatabase(), target))
            qFatal("cannot copy the installed database");
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    AppFolder::setPath(dir_.path());
}

AppFolderFixture::~AppFolderFixture()
{
    Database::close();
    AppFolder::setPath(QString());
}

void onNextModal(std::function<void(QWidget*)> action, int waitMs)
{
    auto* timer = new QTimer;
    auto remaining = std::make_shared<int>(waitMs / 20);
    QObject::connect(timer, &QTimer::timeout, [timer, remaining, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (--*remaining <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

} // namespace TestSupport
