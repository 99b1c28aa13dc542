// Time of one branch edit (a line's payroll: recomputation and both events)
// and of spreading a paid first contribution, with 2,000 and with 20 lines.
#include "settlement/Liquidacion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "Timing.h"
#include <vector>

namespace {

struct Figures {
    double editUs = 0;
    double spreadUs = 0;
};

Figures measure(int lines, int rounds)
{
    // Percentage 0.5 and 2 are passed as they stand; setUsaSucurs(true) makes the settlement one
    // that is made of branch lines.
    Liquidacion settlement(Parametros{0.5, 2});
    settlement.setUsaSucurs(true);
    int eventsSeen = 0;
    // Both signals are counted so that their handlers run inside the timed calls; if neither ever
    // fires, a warning goes to stderr instead of failing.
    QObject::connect(&settlement, &Liquidacion::CambioTotalGeneral, [&] { ++eventsSeen; });
    QObject::connect(&settlement, &Liquidacion::CambioTotalEmpleados, [&] { ++eventsSeen; });
    for (int i = 1; i <= lines; ++i) {
        auto line = std::make_unique<Sucursal>();
        line->setIdSuc(i);
        line->setLiquidacionPadre(&settlement);
        // Each line's figures are set between setEnCarga(true) and setEnCarga(false), and only
        // then is the line added to the settlement.
        line->setEnCarga(true);
        line->setCantEmpleados(3);
        line->setRemuneraciones(Money::fromInteger(1000 + i));
        line->setEnCarga(false);
        settlement.Sucursales().Add(line);
    }
    settlement.setRemuneraciones(Money::fromInteger(1000LL * lines));

    std::vector<double> edits, spreads;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        // The index 1 + r % lines cycles through items 1 to lines; with 20 lines, round 25 edits
        // item 6.
        Sucursal* line = settlement.Sucursales().Item(1 + r % lines);
        clock.start();
        // 2000 + r gives a different amount each round, so no edit repeats the value it replaces.
        line->setRemuneraciones(Money::fromInteger(2000 + r));
        edits.push_back(clock.nsecsElapsed() / 1000.0);

        clock.start();
        // r % 7 varies the paid amount between rounds; with 20 lines it runs from 60 to 66.
        settlement.setTotPagar05(Money::fromInteger(3 * lines + r % 7));
        spreads.push_back(clock.nsecsElapsed() / 1000.0);
    }
    if (eventsSeen == 0)
        std::fprintf(stderr, "no events\n");
    // Medians rather than means keep a few slow rounds from skewing the figures.
    return {median(edits), median(spreads)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    // The round count comes from the first argument, at least 10; text that atoi cannot read gives
    // 0 and so 10.
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    // The warm-up's figures are discarded; it only runs the code once before anything is measured.
    measure(20, 100); // warm-up
    const Figures small = measure(20, rounds);
    const Figures large = measure(2000, rounds);
    std::printf("liquidación con sucursales (%d repeticiones, mediana, microsegundos)\n", rounds);
    std::printf("%-30s %12s %12s %8s\n", "", "20 líneas", "2000 líneas", "razón");
    // The last column is the 2000-line time divided by the 20-line time.
    std::printf("%-30s %12.2f %12.2f %8.1f\n", "edición de una sucursal", small.editUs, large.editUs,
                large.editUs / small.editUs);
    std::printf("%-30s %12.2f %12.2f %8.1f\n", "reparto del 0,5 % pagado", small.spreadUs, large.spreadUs,
                large.spreadUs / small.spreadUs);
    return 0;
}
