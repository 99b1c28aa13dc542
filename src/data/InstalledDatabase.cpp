#include "data/InstalledDatabase.h"

#include "data/FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>

namespace {

// Makes folder and its missing parents for the user alone, as the XDG base
// directories ask: the database holds the companies' figures.
std::error_code makeFolder(const QString& folder)
{
    QStringList missing;
    for (QFileInfo at(folder); !at.exists() && !at.isSymLink() && !at.isRoot(); at = QFileInfo(at.absolutePath()))
        missing.prepend(at.absoluteFilePath());
    for (const QString& each : missing)
        if (::mkdir(QFile::encodeName(each).constData(), 0700) != 0 && errno != EEXIST)
            return {errno, std::generic_category()};
    if (!QFileInfo(folder).isDir())
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

} // namespace

namespace InstalledDatabase {

Outcome provide(const QString& pristine, const QString& target)
{
    const QFileInfo info(target);
    if (info.exists() || info.isSymLink())
        return {};
    if (!QFileInfo(pristine).isFile())
        return {false, std::make_error_code(std::errc::no_such_file_or_directory)};
    std::error_code error = makeFolder(info.absolutePath());
    if (error)
        return {false, error};

    const QString temporary = FileCopy::temporaryFor(target);
    QFile::remove(temporary); // left by a start that was killed
    error = FileCopy::copyNew(pristine, temporary, FileCopy::permissionsReplacing(target));
    if (!error)
        error = FileCopy::replaceWith(temporary, target);
    if (error) {
        QFile::remove(temporary);
        return {false, error};
    }
    return {true, {}};
}

} // namespace InstalledDatabase
