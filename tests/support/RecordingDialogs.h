#pragma once
#include "base/UserDialogs.h"

#include <QList>
#include <QVariant>
#include <functional>

// Test stand-in: logs every dialog and answers questions, input boxes and
// file dialogs from a script (in order). With no scripted answer a question
// answers no and the others the empty text.
class RecordingDialogs : public UserDialogs {
public:
    struct Call {
        QString kind; // "message", "question", "input", "openFile", "saveFile", "folder"
        MessageIcon icon = MessageIcon::Information;
        QString title;
        QString text;
        QString defaultText; // input: the proposed answer; openFile, saveFile: the folder
        QPoint position;
        DefaultAnswer preset = DefaultAnswer::Yes; // question: the default button
        QString suffix = {}; // openFile, saveFile: the default extension
    };

    RecordingDialogs();  // installs itself
    ~RecordingDialogs() override; // restores the dialogs it displaced

    QList<Call> calls;
    QList<QVariant> answers;
    std::function<void(const Call&)> onCall; // runs as each dialog "shows"

    void message(MessageIcon icon, const QString& title, const QString& text) override;
    bool question(const QString& title, const QString& text, DefaultAnswer preset = DefaultAnswer::Yes) override;
    QString input(const QString& title, const QString& prompt, const QString& defaultText,
                  const QPoint& position) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& initialName, const QString& defaultSuffix = QString()) override;
    // Logged as "folder" with the proposed folder in defaultText.
    QString chooseFolder(const QString& title, const QString& folder) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& initialName, const QString& defaultSuffix = QString()) override;

private:
    QVariant nextAnswer();
    UserDialogs* previous_ = nullptr;
    void record(const Call& call);
    // A file box of the given kind ("openFile", "saveFile"): recorded, answered.
    QString fileBox(const QString& kind, const QString& title, const QString& folder, const QString& filter,
                    const QString& initialName, const QString& defaultSuffix);
};
