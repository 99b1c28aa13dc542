#pragma once
#include <QString>

namespace FileNames {

// A name every file system takes, made from text the user typed (a company
// name, an act number): folder separators and reserved marks become "-",
// control characters and runs of blanks one blank.
QString usable(const QString& name);

} // namespace FileNames
