#pragma once

// The contribution percentages of the parametros row, as percents (0.5 for
// 0.5 %).
struct Parametros {
    double porcentaje = 0;
    double porcentaje2 = 0;
};

// The statements on parametros. Every function throws DbError.
namespace Parameters {

// The first row the engine returns; zeros when there is none.
Parametros read();
// Writes both percentages into the one row.
void write(const Parametros& percentages);

} // namespace Parameters
