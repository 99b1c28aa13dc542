// The floor: a Qt program that only shows an empty main window. With the
// argument "menu", the same window with a menu bar of five entries (the
// first text on screen costs the font set-up), for reference.
#include "ShownReport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (argc > 1 && qstrcmp(argv[1], "menu") == 0)
        for (const char* entry : {"Datos &Empresas", "&Generar Pagos", "&Utilidades", "&Ayuda", "&Salir!"})
            window.menuBar()->addMenu(QString::fromUtf8(entry));
    window.showMaximized();
    reportWhenPainted(&window);
    return app.exec();
}
