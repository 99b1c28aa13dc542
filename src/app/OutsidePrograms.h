#pragma once
#include <QStringList>

// The calculator and the plain-text editor are outside programs: the first
// one installed is started, and any failure is ignored.
namespace OutsidePrograms {

QStringList calculators();
QStringList editors();
// Starts the first candidate found on the PATH; false when none started.
bool startFirstFound(const QStringList& candidates);

} // namespace OutsidePrograms
