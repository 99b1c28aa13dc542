#include "data/InstalledDatabase.h"

#include "data/FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace InstalledDatabase {

Outcome provide(const QString& pristine, const QString& target)
{
    const QFileInfo info(target);
    if (info.exists() || info.isSymLink())
        return {};
    if (!QFileInfo(pristine).isFile())
        return {false, std::make_error_code(std::errc::no_such_file_or_directory)};
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(info.absolutePath()).constData()),
                                        error);
    if (error)
        return {false, error};

    const QString temporary = FileCopy::temporaryFor(target);
    QFile::remove(temporary); // left by a start that was killed
    error = FileCopy::createEmpty(temporary, FileCopy::permissionsReplacing(target));
    if (!error)
        error = FileCopy::copyContents(pristine, temporary);
    if (!error)
        error = FileCopy::replaceWith(temporary, target);
    if (error) {
        QFile::remove(temporary);
        return {false, error};
    }
    return {true, {}};
}

} // namespace InstalledDatabase
