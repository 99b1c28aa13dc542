#pragma once
#include "send/MailAccount.h"

#include <QString>
#include <functional>

// What the mail session asks of the person at the machine. The windows
// install the real prompts; until then the account and the compose window
// answer "cancelled" and waiting shows nothing.
class MailPrompts {
public:
    virtual ~MailPrompts() = default;

    // The account dialog filled with account (notice: why it is shown); true
    // and the new values when accepted.
    virtual bool askAccount(MailAccount& account, const QString& notice) = 0;
    // The compose window; the user may change the message or cancel it.
    virtual bool confirmMessage(QString& recipient, QString& subject, QString& text) = 0;
    // Runs work off the user-interface thread until it ends; cancel() asks it
    // to stop (the user's "Cancelar").
    virtual void wait(const QString& label, const std::function<void()>& work, const std::function<void()>& cancel) = 0;
};

MailPrompts& mailPrompts();
// nullptr: back to the silent ones. Returns the prompts it displaces.
MailPrompts* setMailPrompts(MailPrompts* prompts);
