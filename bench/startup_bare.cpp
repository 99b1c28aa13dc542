// The floor: a Qt program that only shows an empty main window.
#include "ShownReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    reportWhenPainted(&window);
    return app.exec();
}
