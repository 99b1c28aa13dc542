#include "app/ApplicationSetup.h"

#include "base/Installation.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QLocale& spanish()
{
    static const QLocale locale(QLocale::Spanish, QLocale::Argentina);
    return locale;
}

// Gives every date picker and calendar the Spanish locale when it is first
// polished, unless its own code chose one. Only these widgets: a Spanish
// default locale would also change the decimal separator of every number.
class SpanishDates : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if ((qobject_cast<QDateTimeEdit*>(widget) || qobject_cast<QCalendarWidget*>(widget)) &&
                !widget->testAttribute(Qt::WA_SetLocale))
                widget->setLocale(spanish());
        }
        return false;
    }
};

} // namespace

void prepareApplication(QApplication& app)
{
    QApplication::setApplicationName(QString::fromUtf8(Installation::AppTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/talven/logo.png")));
    // Ties the windows to the installed menu entry (its icon on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("talven"));

    // Qt's own catalogue (package qt6-translations-l10n); without it the
    // standard texts stay in English and the program runs on.
    auto* qtTexts = new QTranslator(&app);
    if (qtTexts->load(spanish(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);

    app.installEventFilter(new SpanishDates(&app));
}
