#pragma once
#include <QDate>

class QDateEdit;

// A date picker that may hold no date. A date edit always holds one, so its
// minimum date stands for "none" and shows blank. From blank, a typed digit
// or an arrow key starts from today, and the calendar opens on today's month
// with nothing chosen: only a date the user picks or types leaves the blank.
namespace OptionalDate {

// Sets the picker up for the blank; it starts blank.
void install(QDateEdit* picker);
// Shows the date, or the blank for an invalid date.
void set(QDateEdit* picker, const QDate& date);
// The date shown; invalid when blank.
QDate value(const QDateEdit* picker);

} // namespace OptionalDate
