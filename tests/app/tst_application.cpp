/*
 * Checks the application after prepareApplication has run once, with the default locale first set
 * to US English. Qt's own widgets must show Spanish text, while number handling keeps the point as
 * the decimal separator. The Spanish checks use the standard line-edit context menu, the program's
 * file dialog caught as the next modal window, and both a standalone calendar and one popped up
 * from a date field. The last test compares the icons of the main window, an MDI child frame and a
 * dialog with the bundled logo, pixel by pixel. Each test depends on the preparation done in
 * initTestCase.
 */
#include "TestSupport.h"

#include "app/ApplicationSetup.h"
#include "app/frmPadre.h"
#include "ui/ChildWindows.h"
#include "ui/QtUserDialogs.h"
#include "util/Money.h"
#include "util/NumericText.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

namespace {

// An empty widget type, used only as the child window that ChildWindows::open places in the MDI
// area.
class Probe : public QWidget {
    Q_OBJECT
};

// Collects the captions of the menu's entries, skipping separators, and cuts each caption at its
// first tab; "&Copy\tCtrl+C" becomes "&Copy".
QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0); // without the shortcut
    return texts;
}

// Renders the icon at the logo's size and converts it to the format the logo is converted to, so
// both sides are compared in one pixel format.
QImage iconImage(const QIcon& icon, const QSize& size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The application as the program prepares it, on a machine whose locale is
// English with a decimal point.
class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lineEditMenuIsSpanish();
    void fileDialogIsSpanish();
    void datePickerShowsSpanishNames();
    void numbersKeepTheSystemSeparator();
    void windowsCarryTheLogo();
};

void TestApplication::initTestCase()
{
    // Set before the preparation, so that it meets an English locale that uses a point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // prepareApplication takes the widget application itself, so the core instance is cast to it.
    prepareApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void TestApplication::lineEditMenuIsSpanish()
{
    QLineEdit edit(QStringLiteral("texto"));
    edit.selectAll();
    // The menu that a right click on the field shows.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = actionTexts(menu.get());
    // Either form passes, with or without the accelerator marker, because the check is about the
    // language, not the key.
    QVERIFY2(texts.contains(QStringLiteral("&Copiar")) || texts.contains(QStringLiteral("Copiar")),
             qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("&Pegar")) || texts.contains(QStringLiteral("Pegar")),
             qPrintable(texts.join(u'|')));
    // An English entry alongside the Spanish ones would still fail here.
    QVERIFY(!texts.contains(QStringLiteral("&Copy")));
}

void TestApplication::fileDialogIsSpanish()
{
    // The program's own file dialog, as restore opens it.
    QStringList headers;
    QString backTip, parentTip;
    // openFile blocks until its dialog closes, so the inspection runs in onNextModal's callback.
    // The callback reads the detail-view headers and the two button tips, then rejects the dialog,
    // which makes openFile return an empty string.
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(box);
        // The parts are found by the object names Qt gives to the pieces of its own file dialog.
        auto* details = box->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(details);
        for (int column = 0; column < details->model()->columnCount(); ++column)
            headers << details->model()->headerData(column, Qt::Horizontal).toString();
        backTip = box->findChild<QToolButton*>(QStringLiteral("backButton"))->toolTip();
        parentTip = box->findChild<QToolButton*>(QStringLiteral("toParentButton"))->toolTip();
        box->reject();
    });
    QtUserDialogs real;
    QCOMPARE(real.openFile(QStringLiteral("Seleccione Base de Datos"), QDir::tempPath(),
                           QStringLiteral("Bases de datos (*.fys)"), QString()),
             QString());
    // Only the first two columns are pinned by name; the remaining headers must merely not include
    // the English one.
    QVERIFY2(headers.size() >= 2, qPrintable(headers.join(u'|')));
    QCOMPARE(headers[0], QStringLiteral("Nombre"));
    QCOMPARE(headers[1], QStringLiteral("Tamaño"));
    QVERIFY(!headers.contains(QStringLiteral("Date Modified")));
    // Requiring a non-empty tip means a missing tip fails just like an untranslated one.
    QVERIFY2(!backTip.isEmpty() && backTip != QStringLiteral("Back"), qPrintable(backTip));
    QVERIFY2(!parentTip.isEmpty() && parentTip != QStringLiteral("Parent Directory"), qPrintable(parentTip));
}

void TestApplication::datePickerShowsSpanishNames()
{
    // A calendar of its own, and the one the date field pops up from its arrow.
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2024, 12, 10));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    // The month button shows the selected month, so with 10 December 2024 selected it must read
    // diciembre.
    QCOMPARE(calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text(),
             QStringLiteral("diciembre"));
    auto* view = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(view);
    QStringList days; // the first row holds the day names
    for (int column = 0; column < view->model()->columnCount(); ++column)
        days << view->model()->index(0, column).data().toString();
    // Both Monday and Sunday are required, covering both ends of the week whichever day the
    // calendar starts on.
    QVERIFY2(days.contains(QStringLiteral("lun")) && days.contains(QStringLiteral("dom")), qPrintable(days.join(u'|')));

    QDateEdit field;
    field.setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    field.setCalendarPopup(true);
    field.setDate(QDate(2024, 12, 10));
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Presses 4 pixels in from the right edge at half height, where the field's popup arrow is
    // drawn.
    QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(field.width() - 4, field.height() / 2));
    // QTRY polls until the popup exists instead of assuming it opens at once.
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto* popup = QApplication::activePopupWidget()->findChild<QCalendarWidget*>();
    QVERIFY(popup);
    QCOMPARE(popup->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text(),
             QStringLiteral("diciembre"));
    // Escape closes the popup without choosing a date, so the field must still show the date it
    // was given, in the dd/MM/yyyy format set above.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QCOMPARE(field.text(), QStringLiteral("10/12/2024"));
}

void TestApplication::numbersKeepTheSystemSeparator()
{
    // Only the date widgets speak Spanish; the numeric rules read the
    // system's separator, here a point.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
    // The program's own separator rule must agree with the locale, giving a point here.
    QCOMPARE(Global::SeparadorDecimal(), QChar(u'.'));
    const auto amount = Money::fromText(QStringLiteral("1234.5"));
    QVERIFY(amount);
    // The amount 1234.5 must come back with two decimals, a point and no thousands grouping.
    QCOMPARE(amount->format(), QStringLiteral("1234.50"));
    QLineEdit field;
    // A field created now takes the default locale, which must still use the point after the
    // preparation.
    QCOMPARE(field.locale().decimalPoint(), QStringLiteral("."));
}

void TestApplication::windowsCarryTheLogo()
{
    // Converted once here, to the same format iconImage produces, so the three comparisons below
    // are like with like.
    const QImage logo = QImage(QStringLiteral(":/talven/logo.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!logo.isNull());
    frmPadre window;
    window.load();
    // The child is created by the factory and placed in the MDI area; its parent widget is the
    // subwindow frame whose icon is checked next.
    Probe* child = ChildWindows::open<Probe>(window.mdiArea(), [] { return new Probe; });
    auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    QVERIFY(frame);
    QCOMPARE(iconImage(frame->windowIcon(), logo.size()), logo);
    QCOMPARE(iconImage(window.windowIcon(), logo.size()), logo);
    // A dialog parented to the main window and given no icon of its own must still show the logo.
    QDialog dialog(&window);
    QCOMPARE(iconImage(dialog.windowIcon(), logo.size()), logo);
}

TALVEN_TEST_MAIN(TestApplication)
#include "tst_application.moc"
