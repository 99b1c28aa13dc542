/*
 * Decides where the program's data and read-only files live and lets tests override that.
 * current() prefers an override, recognised by its non-empty data folder. Otherwise it computes
 * the places once, from the program's folder and the generic data location, and every accessor
 * reads through it.
 */
#include "base/AppFolder.h"

#include "base/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

AppFolder::Places& overridden()
{
    static AppFolder::Places places;
    return places;
}

const AppFolder::Places& current()
{
    // An override with empty data counts as none, so setPath with empty text, or setPlaces with
    // empty data, returns to the program's own places.
    if (!overridden().data.isEmpty())
        return overridden();
    // The program does not move while it runs.
    static const AppFolder::Places own = AppFolder::placesFor(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return own;
}

} // namespace

namespace AppFolder {

// The program counts as installed only when the program folder joined with InstalledFilesFolder is
// an existing folder. Then files come from there and data from the data home plus the application
// title. Otherwise both are the program's folder.
Places placesFor(const QString& programFolder, const QString& dataHome)
{
    const QString files = QDir::cleanPath(programFolder + u'/' + QLatin1String(Installation::InstalledFilesFolder));
    if (!QFileInfo(files).isDir())
        return {QDir::cleanPath(programFolder), QDir::cleanPath(programFolder), false};
    return {QDir::cleanPath(dataHome + u'/' + QLatin1String(Installation::AppTitle)), files, true};
}

QString path()
{
    return current().data;
}

void setPath(const QString& folder)
{
    const QString clean = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    overridden() = {clean, clean, false};
}

void setPlaces(const Places& places)
{
    overridden() = places.data.isEmpty()
                       ? Places{}
                       : Places{QDir::cleanPath(places.data), QDir::cleanPath(places.files), places.installed};
}

QString file(const QString& name)
{
    return QDir(path()).filePath(name);
}

QString filesPath()
{
    return current().files;
}

QString installedFile(const QString& name)
{
    return QDir(filesPath()).filePath(name);
}

bool isInstalled()
{
    return current().installed;
}

} // namespace AppFolder
