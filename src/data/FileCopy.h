#pragma once
#include <QString>
#include <system_error>

namespace FileCopy {

// Copies source to target through a temporary file in the target's folder,
// flushed to disk and then renamed over the target: a failure never leaves
// a half-written target, and the temporary file is removed.
std::error_code copyAtomically(const QString& source, const QString& target);

// Renames source over target (same folder), after flushing source to disk.
std::error_code replaceWith(const QString& source, const QString& target);

// A refused write: permission denied, an operation not permitted, a
// read-only file system.
bool isRefusedWrite(const std::error_code& error);

// The description of an error in Spanish where we know it.
QString describe(const std::error_code& error);

} // namespace FileCopy
