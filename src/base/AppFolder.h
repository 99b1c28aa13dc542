#pragma once
#include <QString>

// The application folder holds the database, its backups and the copies a
// restore or compaction keeps; the files folder holds what the program only
// reads (cover pictures, help pages, the pristine database). Run from a build
// folder both are the program file's folder. An installed program (its
// files in ../share/talven beside its bin folder) keeps each user's data in
// the XDG data home, ~/.local/share/InfoTLV05. Tests point both elsewhere.
namespace AppFolder {

struct Places {
    QString data;   // the application folder
    QString files;  // the read-only files
    bool installed = false;
};

// The decision, for a program in programFolder and the user's data home.
Places placesFor(const QString& programFolder, const QString& dataHome);

QString path();
void setPath(const QString& folder); // both places; empty: back to the program's own
void setPlaces(const Places& places); // as if installed, for tests; empty data: back
QString file(const QString& name);   // path() joined with name

QString filesPath();
QString installedFile(const QString& name); // filesPath() joined with name
bool isInstalled();

} // namespace AppFolder
