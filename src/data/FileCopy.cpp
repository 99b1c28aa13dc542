#include "data/FileCopy.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::error_code syncPath(const QString& path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return lastError();
    std::error_code error;
    if (::fsync(fd) != 0)
        error = lastError();
    ::close(fd);
    return error;
}

} // namespace

namespace FileCopy {

std::error_code copyAtomically(const QString& source, const QString& target)
{
    const QFileInfo info(target);
    const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".copiando");
    namespace fs = std::filesystem;
    std::error_code error;
    fs::copy_file(fs::path(QFile::encodeName(source).constData()), fs::path(QFile::encodeName(temporary).constData()),
                  fs::copy_options::overwrite_existing, error);
    if (!error)
        error = replaceWith(temporary, target);
    if (error)
        ::unlink(QFile::encodeName(temporary).constData());
    return error;
}

std::error_code replaceWith(const QString& source, const QString& target)
{
    if (std::error_code error = syncPath(source, false))
        return error;
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return lastError();
    // The rename itself reaches the disk with its folder.
    syncPath(QFileInfo(target).absolutePath(), true);
    return {};
}

bool isRefusedWrite(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
           error == std::errc::read_only_file_system;
}

QString describe(const std::error_code& error)
{
    if (error == std::errc::no_space_on_device)
        return QStringLiteral("No queda espacio en el dispositivo.");
    if (error == std::errc::no_such_file_or_directory)
        return QStringLiteral("No se encuentra el archivo o la carpeta.");
    if (isRefusedWrite(error))
        return QStringLiteral("Permiso denegado.");
    return QString::fromLocal8Bit(error.message().c_str());
}

} // namespace FileCopy
