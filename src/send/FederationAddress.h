#pragma once
#include <QString>

namespace Global {

// The federation's address in use for this run.
QString CorreoTalven();
void SetCorreoTalven(const QString& address);

// Reads the stored address into the current one (empty when none stored).
void LeerCorreoGuardado();

// Makes the contributions mailbox the current and stored address.
void FijarCorreo();

} // namespace Global
