/*
 * Picks the dialogs every dialogs() call uses: a test's replacement first, then the real dialogs
 * once set, else a silent fallback that logs messages and declines everything.
 */
#include "base/UserDialogs.h"

#include "base/Installation.h"

#include <QDebug>

namespace {

UserDialogs* installed = nullptr;
UserDialogs* standard = nullptr;

// Before the real dialogs are installed (the engine's own tests): nothing is
// shown, every question answers no, every input is cancelled.
class SilentDialogs : public UserDialogs {
public:
    void message(MessageIcon, const QString& title, const QString& text) override
    {
        qWarning().noquote() << title << text;
    }
    bool question(const QString&, const QString&, DefaultAnswer) override { return false; }
    QString input(const QString&, const QString&, const QString&, const QPoint&) override { return {}; }
    // With the base class's chooseFolder and saveFile, every file or folder request made here
    // reads as cancelled.
    QString openFile(const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
};

} // namespace

void UserDialogs::plain(const QString& text)
{
    message(MessageIcon::None, QString::fromUtf8(Installation::AppTitle), text);
}

UserDialogs& dialogs()
{
    static SilentDialogs silent;
    if (installed)
        return *installed;
    return standard ? *standard : silent;
}

// Only the replacement slot changes and the standard dialogs stay set, so passing nullptr falls
// back to them.
UserDialogs* setDialogs(UserDialogs* replacement)
{
    UserDialogs* previous = installed;
    installed = replacement;
    return previous;
}

void setStandardDialogs(UserDialogs* real)
{
    standard = real;
}
