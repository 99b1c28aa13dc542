/*
 * Wraps POSIX file calls for the database copies, each step returning a std::error_code built from
 * errno instead of throwing. A copy meant to replace a file is written under the hidden
 * temporaryFor name in the target's folder, flushed with fsync, renamed over the target, and then
 * the folder itself is flushed so the rename reaches the disk. copyNew creates the file
 * exclusively with explicit permission bits before copyContents fills it, and keepAs gives a file
 * a second name by hard link, falling back to such a copy.
 */
#include "data/FileCopy.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Must run straight after the failing call, because any later system call, close included, may
// overwrite errno.
std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::error_code syncPath(const QString& path, bool directory)
{
    // A folder is opened read-only with O_DIRECTORY so that fsync flushes its entries, which is
    // what makes a rename or link in it durable.
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return lastError();
    std::error_code error;
    if (::fsync(fd) != 0)
        error = lastError();
    ::close(fd);
    return error;
}

// Writes the bytes of source into the existing file target, which keeps its
// own permission bits.
std::error_code copyContents(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return lastError();
    // O_TRUNC empties the file before writing and O_NOFOLLOW makes the open fail on a symbolic
    // link; nothing is created here, so target must already exist.
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0) {
        const std::error_code error = lastError();
        ::close(in);
        return error;
    }
    std::error_code error;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = lastError();
            break;
        }
        if (got == 0)
            break;
        // write may accept fewer bytes than asked, so this loop resumes from done until all got
        // bytes are out; EINTR retries the same chunk.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.constData() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                error = lastError();
                break;
            }
            done += put;
        }
        if (error)
            break;
    }
    ::close(in);
    // close can report a write failure of its own, but it is kept only when nothing failed
    // earlier, so the first error is the one returned.
    if (::close(out) != 0 && !error)
        error = lastError();
    return error;
}

} // namespace

namespace FileCopy {

QString temporaryFor(const QString& target)
{
    const QFileInfo info(target);
    // Example: /d/base.fys gives /d/.base.fys.copiando, in the same folder, so the later rename
    // stays within one file system.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".copiando");
}

std::error_code copyAtomically(const QString& source, const QString& target)
{
    const QString temporary = temporaryFor(target);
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

std::error_code copyNew(const QString& source, const QString& path, unsigned permissions)
{
    std::error_code error = createEmpty(path, permissions);
    if (!error)
        error = copyContents(source, path);
    return error;
}

std::error_code createEmpty(const QString& path, unsigned permissions)
{
    // O_EXCL turns an existing name into EEXIST instead of reusing that file; the file starts as
    // 0600 until fchmod sets the requested bits.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return lastError();
    // The mask of the process must not take bits away.
    std::error_code error;
    if (::fchmod(fd, mode_t(permissions)) != 0)
        error = lastError();
    ::close(fd);
    if (error)
        ::unlink(QFile::encodeName(path).constData());
    return error;
}


unsigned permissionsReplacing(const QString& existing)
{
    struct stat info {};
    unsigned bits = 0;
    if (::stat(QFile::encodeName(existing).constData(), &info) == 0) {
        bits = unsigned(info.st_mode) & 07777u;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        bits = 0666u & ~unsigned(mask);
    }
    // Example: with no existing file and umask 022 the result is 0644; an existing 0444 file also
    // gives 0644 once the owner bits are added.
    return bits | S_IRUSR | S_IWUSR;
}

std::error_code keepAs(const QString& file, const QString& previous)
{
    const QByteArray target = QFile::encodeName(previous);
    // An earlier previous is removed first because link fails on an existing name; a previous that
    // is already missing (ENOENT) is not an error.
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        return lastError();
    if (::link(QFile::encodeName(file).constData(), target.constData()) == 0) {
        syncPath(QFileInfo(previous).absolutePath(), true);
        return {};
    }
    // Reached when link fails, for instance across devices or on a file system without hard links;
    // previous has already been removed by this point.
    return copyAtomically(file, previous);
}

bool isWritable(const QString& path)
{
    struct stat info {};
    // Both checks are needed: access answers for the real user and passes for root even on a 0444
    // file, which the owner write bit then refuses.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & S_IWUSR) != 0;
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
