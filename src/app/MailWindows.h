#pragma once
#include "send/MailPrompts.h"

// The mail session's prompts as windows: the account dialog, the compose
// window and a progress dialog with "Cancelar" while the server answers.
class MailWindows : public MailPrompts {
public:
    bool askAccount(MailAccount& account, const QString& notice) override;
    bool confirmMessage(QString& recipient, QString& subject, QString& text) override;
    void wait(const QString& label, const std::function<void()>& work, const std::function<void()>& cancel) override;

    // Makes them the session's prompts for the run.
    static void install();
};
