#pragma once
#include <QPoint>
#include <QString>

// Every message box, question, input box and file dialog of the program
// goes through here, so tests can record and answer them.
enum class MessageIcon { None, Information, Warning, Error, Question };
// The button a question offers first (what Enter answers).
enum class DefaultAnswer { Yes, No };

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual void message(MessageIcon icon, const QString& title, const QString& text) = 0;
    // Yes/No question; true for yes.
    virtual bool question(const QString& title, const QString& text, DefaultAnswer preset = DefaultAnswer::Yes) = 0;
    // A question whose yes deletes or replaces data: "No" is the default.
    bool confirmDestructive(const QString& title, const QString& text)
    {
        return question(title, text, DefaultAnswer::No);
    }
    // Input box; Cancel answers the empty text. An invalid position centres it.
    virtual QString input(const QString& title, const QString& prompt, const QString& defaultText,
                          const QPoint& position = QPoint(-1, -1)) = 0;
    // Open-file dialog; the empty text when cancelled. defaultSuffix: the
    // extension added to a typed name that has none.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter,
                             const QString& initialName, const QString& defaultSuffix = QString()) = 0;
    // Folder dialog starting at folder; the empty text when cancelled (as
    // it is where no folder dialog can be shown).
    virtual QString chooseFolder(const QString& title, const QString& folder)
    {
        Q_UNUSED(title);
        Q_UNUSED(folder);
        return {};
    }

    // Save-file dialog; the empty text when cancelled. It does not ask about
    // replacing an existing file: the caller does, through question(). (Not
    // pure, so that stand-ins written before it keep building: theirs cancels.)
    virtual QString saveFile(const QString& title, const QString& folder, const QString& filter,
                             const QString& initialName, const QString& defaultSuffix = QString())
    {
        Q_UNUSED(title);
        Q_UNUSED(folder);
        Q_UNUSED(filter);
        Q_UNUSED(initialName);
        Q_UNUSED(defaultSuffix);
        return {};
    }

    void info(const QString& title, const QString& text) { message(MessageIcon::Information, title, text); }
    // A plain message: no icon, the application's title.
    void plain(const QString& text);
    void warning(const QString& title, const QString& text) { message(MessageIcon::Warning, title, text); }
    void error(const QString& title, const QString& text) { message(MessageIcon::Error, title, text); }
};

// The dialogs in use: the real ones unless a test installed others.
UserDialogs& dialogs();
// nullptr: back to the real ones. Returns the replacement it displaces.
UserDialogs* setDialogs(UserDialogs* replacement);
// The program's real dialogs, used when no replacement is installed; until
// they are set, messages go to the log and questions answer no.
void setStandardDialogs(UserDialogs* real);
