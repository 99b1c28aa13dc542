#include "app/GuardedApplication.h"
#include "app/Installation.h"
#include "app/RunControl.h"
#include "app/Startup.h"
#include "app/frmPadre.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(Installation::AppTitle));
    QApplication::setQuitOnLastWindowClosed(false);

    Startup startup;
    auto window = startup.run();
    if (!window || RunControl::endRequested())
        return 0;
    return app.exec();
}
