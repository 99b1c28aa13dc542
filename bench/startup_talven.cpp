// The program's own start-up, on the application folder given as argument.
#include "ShownReport.h"

#include "base/AppFolder.h"
#include "app/ApplicationSetup.h"
#include "app/Startup.h"
#include "app/frmPadre.h"
#include "ui/FontWarmUp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    FontWarmUp::start();
    QApplication app(argc, argv);
    prepareApplication(app);
    if (argc > 1)
        AppFolder::setPath(QString::fromLocal8Bit(argv[1]));
    Startup startup;
    auto window = startup.run();
    if (!window)
        return 1;
    // The start-up is complete once the printer check has run.
    reportWhenPainted(window.get(), [&startup] { return startup.steps().contains(QStringLiteral("impresora verificada")); });
    return app.exec();
}
