#pragma once

// The contribution percentages of the parametros row, as percents.
struct Parametros {
    double porcentaje = 0;
    double porcentaje2 = 0;

    // The first row the engine returns; zeros when there is none.
    static Parametros leer();
};
