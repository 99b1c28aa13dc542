/*
 * Holds the process-wide MailPrompts: a file-local pointer set by setMailPrompts, with a static
 * SilentPrompts in its place while none is installed. The silent prompts refuse the account and
 * compose dialogs and run waiting work on a thread joined at once.
 */
#include "send/MailPrompts.h"

#include <thread>

namespace {

class SilentPrompts : public MailPrompts {
public:
    bool askAccount(MailAccount&, const QString&) override { return false; }
    bool confirmMessage(QString&, QString&, QString&) override { return false; }
    void wait(const QString&, const std::function<void()>& work, const std::function<void()>&) override
    {
        // The calling thread blocks until work ends, and the cancel callback is never called.
        std::thread worker(work);
        worker.join();
    }
};

MailPrompts* installed = nullptr;

} // namespace

MailPrompts& mailPrompts()
{
    static SilentPrompts silent;
    // The installed pointer is not owned; it must outlive its use or be replaced first.
    return installed ? *installed : silent;
}

MailPrompts* setMailPrompts(MailPrompts* prompts)
{
    MailPrompts* previous = installed;
    installed = prompts;
    return previous;
}
