#pragma once
#include <QString>
#include <system_error>

namespace FileCopy {

// The temporary name a copy to target is written under until it is complete
// (beside target, hidden); start-up and each command remove such leftovers.
QString temporaryFor(const QString& target);

// Copies source to target through a temporary file in the target's folder,
// flushed to disk and then renamed over the target: a failure never leaves
// a half-written target, and the temporary file is removed.
std::error_code copyAtomically(const QString& source, const QString& target);

// Renames source over target (same folder), after flushing source to disk.
std::error_code replaceWith(const QString& source, const QString& target);

// Makes a new, empty file with exactly the given permission bits; an
// existing file of that name is an error.
std::error_code createEmpty(const QString& path, unsigned permissions);

// Makes the new file path (as createEmpty) with the bytes of source: the
// source's own permission bits do not travel with them.
std::error_code copyNew(const QString& source, const QString& path, unsigned permissions);

// The permission bits for a file that takes the place of existing: those of
// existing, or the user's default when it is missing; always readable and
// writable by its owner.
unsigned permissionsReplacing(const QString& existing);

// Keeps file as previous (same folder), replacing an earlier previous: a
// second name for the same data where the file system allows it, a copy
// otherwise. file itself is left as it is.
std::error_code keepAs(const QString& file, const QString& previous);

// True when the program may write the file.
bool isWritable(const QString& path);

// A refused write: permission denied, an operation not permitted, a
// read-only file system.
bool isRefusedWrite(const std::error_code& error);

// The description of an error in Spanish where we know it.
QString describe(const std::error_code& error);

} // namespace FileCopy
