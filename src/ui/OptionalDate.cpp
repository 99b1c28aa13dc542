#include "ui/OptionalDate.h"

#include "base/Clock.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Stands for "no date": the date edit's own earliest date, which therefore
// cannot be picked as a real one.
const QDate blank(1752, 9, 14);

class BlankStart : public QObject {
public:
    explicit BlankStart(QDateEdit* picker) : QObject(picker), picker_(picker) { picker->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The calendar is made when a click or a key may open it, not with
        // the window: making it costs more than the rest of a window's fields.
        if (watched == picker_ && !calendar_ &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
            calendar_ = picker_->calendarWidget();
            if (calendar_)
                calendar_->installEventFilter(this);
        }
        if (!picker_ || picker_->date() != blank)
            return false;
        if (watched == picker_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key >= Qt::Key_0 && key <= Qt::Key_9) {
                // Typing over a blank fills today's date section by section.
                picker_->setDate(Clock::today());
                picker_->setSelectedSection(QDateTimeEdit::DaySection);
                return false;
            }
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // A blank shows no section to step through: Tab leaves at once
                // (the date edit's own stepping would keep the keys forever).
                leave(key == Qt::Key_Tab);
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                picker_->setDate(Clock::today());
                return true;
            }
        }
        // The popup selects the picker's date, the blank's far-off month.
        if (watched == calendar_ && event->type() == QEvent::Show) {
            const QDate today = Clock::today();
            calendar_->setCurrentPage(today.year(), today.month());
        }
        return false;
    }

private:
    // The focus to the next (or previous) control of the window that takes Tab.
    void leave(bool forward)
    {
        QWidget* next = picker_;
        do {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        } while (next != picker_ &&
                 (picker_->isAncestorOf(next) || next->window() != picker_->window() || !next->isVisible() ||
                  !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus)));
        if (next != picker_)
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    QPointer<QDateEdit> picker_;
    QPointer<QCalendarWidget> calendar_;
};

} // namespace

namespace OptionalDate {

void install(QDateEdit* picker)
{
    picker->setMinimumDate(blank);
    picker->setSpecialValueText(QStringLiteral(" "));
    picker->setDate(blank);
    new BlankStart(picker);
}

void set(QDateEdit* picker, const QDate& date)
{
    picker->setDate(date.isValid() && date > blank ? date : blank);
}

QDate value(const QDateEdit* picker)
{
    return picker->date() == blank ? QDate() : picker->date();
}

} // namespace OptionalDate
