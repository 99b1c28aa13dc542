#include "app/GuardedApplication.h"
#include "base/Installation.h"
#include "base/RunControl.h"
#include "app/ApplicationSetup.h"
#include "app/Startup.h"
#include "app/MailWindows.h"
#include "app/frmPadre.h"
#include "ui/FontWarmUp.h"
#include "ui/QtUserDialogs.h"

int main(int argc, char** argv)
{
    FontWarmUp::start();
    GuardedApplication app(argc, argv);
    prepareApplication(app);
    QApplication::setQuitOnLastWindowClosed(false);

    QtUserDialogs realDialogs;
    setStandardDialogs(&realDialogs);
    MailWindows::install();

    Startup startup;
    auto window = startup.run();
    if (!window || RunControl::endRequested())
        return 0;
    return app.exec();
}
