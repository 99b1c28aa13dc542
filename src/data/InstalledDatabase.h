#pragma once
#include <QString>
#include <system_error>

// The first start of an installed program: the user's application folder
// gets its own copy of the pristine database that came with the package.
namespace InstalledDatabase {

struct Outcome {
    bool made = false;     // target was missing and is now a copy of pristine
    std::error_code error; // why it could not be made (target then stays missing)
};

// Leaves an existing target alone. Otherwise makes target's folder (the
// user's alone) and copies pristine through a temporary file renamed into
// place, with the user's default permissions (the packaged file is root's
// and read-only).
Outcome provide(const QString& pristine, const QString& target);

} // namespace InstalledDatabase
