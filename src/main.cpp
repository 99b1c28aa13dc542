#include "base/RunControl.h"
#include "app/ApplicationSetup.h"
#include "app/Startup.h"
#include "app/frmPadre.h"
#include "ui/QtUserDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareApplication(app);
    QApplication::setQuitOnLastWindowClosed(false);

    QtUserDialogs realDialogs;
    setStandardDialogs(&realDialogs);

    Startup startup;
    auto window = startup.run();
    if (!window || RunControl::endRequested())
        return 0;
    return app.exec();
}
