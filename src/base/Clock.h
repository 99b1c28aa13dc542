#pragma once
#include <QDate>
#include <QDateTime>

// "Today" for every rule that depends on the date; tests can fix it.
namespace Clock {

QDate today();
void setToday(const QDate& date); // invalid date: back to the system clock
// Date and time of the moment (the fixed date, if any, with a fixed time).
QDateTime now();
void setNow(const QDateTime& moment); // invalid: back to the system clock

} // namespace Clock
