#include "app/GuardedApplication.h"
#include "base/Installation.h"
#include "base/RunControl.h"
#include "app/ApplicationSetup.h"
#include "app/Startup.h"
#include "app/MailWindows.h"
#include "app/frmPadre.h"
#include "data/Database.h"
#include "ui/FontWarmUp.h"
#include "ui/QtUserDialogs.h"

int main(int argc, char** argv)
{
    FontWarmUp::start();
    GuardedApplication app(argc, argv);
    prepareApplication(app);
    QApplication::setQuitOnLastWindowClosed(false);

    // The package check starts the installed program with nobody at the
    // screen: messages go to the log, questions answer no, and the run ends
    // after the start-up with 0 only when the database is open.
    const bool checkStart = qEnvironmentVariableIsSet("TALVEN_CHECK_START");

    QtUserDialogs realDialogs;
    if (!checkStart)
        setStandardDialogs(&realDialogs);
    MailWindows::install();

    Startup startup;
    auto window = startup.run();
    if (checkStart)
        return window && Database::isOpen() ? 0 : 1;
    if (!window || RunControl::endRequested())
        return 0;
    return app.exec();
}
