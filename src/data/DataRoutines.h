#pragma once

namespace Global {

// Adds COEF and PAGADOCOEF to the payments table unless it has either.
// Throws DbError; a failure leaves the file as it was.
void ActualizarEstructura();

} // namespace Global
