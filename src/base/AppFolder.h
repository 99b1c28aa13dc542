#pragma once
#include <QString>

// The application folder: the program file's folder, which also holds the
// database and the installed files. Tests point it elsewhere.
namespace AppFolder {

QString path();
void setPath(const QString& folder); // empty: back to the program's folder
QString file(const QString& name);   // path() joined with name

} // namespace AppFolder
