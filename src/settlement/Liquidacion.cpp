/*
 * Keeps a settlement's figures consistent. Each setter stores its value, derives what depends on
 * it and calls general() for the total, then emits CambioTotalGeneral. When branches are used,
 * Recalcular rebuilds the second contribution from the branch lines, and the lines call back into
 * it when their own figures change. A Hold defers those calls so that a batch recalculates only
 * once. CargarSuc fills the lines from the database and points each one back at this object.
 */
#include "settlement/Liquidacion.h"

#include "data/Branches.h"
#include "data/Companies.h"

#include <utility>

// Percentages become fractions here: porcentaje 0.5 gives porc05_ 0.005. The line collection
// exists from the start, so iterating it never meets a null.
Liquidacion::Liquidacion(const Parametros& percentages, QObject* parent)
    : QObject(parent), porc05_(percentages.porcentaje / 100.0), porc2_(percentages.porcentaje2 / 100.0),
      sucursales_(std::make_unique<::Sucursales>())
{
}

Liquidacion::~Liquidacion() = default;

void Liquidacion::setIdEmpresa(int v)
{
    idEmpresa_ = v;
    // An unknown id leaves the name and the CUIT empty rather than keeping the previous company's.
    const std::optional<CompanyEntry> company = Companies::nameAndCuit(v);
    nombreEmpresa_ = company ? company->razonsocial : QString();
    cuit_ = company ? company->cuit : QString();
}

void Liquidacion::setEmpleados(int v)
{
    empleados_ = v;
    emit CambioTotalEmpleados();
}

void Liquidacion::setRemuneraciones(Money v)
{
    remuneraciones_ = v;
    // Zero pay clears the minutes, other and credit amounts as well.
    if (v.isZero()) {
        totPagarActa_ = Money();
        totPagarOtros_ = Money();
        totCreditos_ = Money();
    }
    // With porc05_ 0.005, pay of 100000 gives 500. When branches are used, Recalcular replaces the
    // totPagar2_ set here with the line sums.
    totPagar05_ = v * porc05_;
    totPagar2_ = v * porc2_;
    Recalcular();
}

Money Liquidacion::TotCalc2()
{
    // This getter clears the stored figure, not just the result, which is why it is not const.
    if (!usaSucurs_)
        totCalc2_ = Money();
    return totCalc2_;
}

Money Liquidacion::TotPagar2()
{
    if (!usaSucurs_)
        totPagar2_ = Money();
    return totPagar2_;
}

void Liquidacion::setTotPagar05(Money v)
{
    // Capped at the calculated figure: with calc 500, entering 600 keeps 500.
    totPagar05_ = v > totCalc05_ ? totCalc05_ : v;
    spread(true);
}

void Liquidacion::setTotPagar2(Money v)
{
    totPagar2_ = v > totCalc2_ ? totCalc2_ : v;
    spread(false);
}

// Spreads a paid total over the lines in proportion to their calculated
// shares, one rounding per line; then the total.
void Liquidacion::spread(bool firstContribution)
{
    if (usaSucurs_) {
        const Money calc = firstContribution ? totCalc05_ : totCalc2_;
        const Money paid = firstContribution ? totPagar05_ : totPagar2_;
        // A zero calculated total gives ratio 0, so every line pays 0. For example, calc 1000 and
        // paid 800 give ratio 0.8, and a line calculated at 250 pays 200.
        const double ratio = calc.isZero() ? 0.0 : paid.toDouble() / calc.toDouble();
        for (const auto& line : *sucursales_) {
            line->setEnCarga(true);
            if (firstContribution)
                line->setTotPagar05(line->TotCalc05() * ratio);
            else
                line->setTotPagar2(line->TotCalc2() * ratio);
            line->setEnCarga(false);
        }
    }
    // The total reads the settlement's own paid figures, not the sum of the lines.
    totGeneral_ = general();
    emit CambioTotalGeneral();
}

void Liquidacion::storeAndTotal(Money& field, Money v)
{
    field = v;
    totGeneral_ = general();
    emit CambioTotalGeneral();
}

void Liquidacion::setTotPagarActa(Money v)
{
    storeAndTotal(totPagarActa_, v);
}

void Liquidacion::setTotPagarOtros(Money v)
{
    storeAndTotal(totPagarOtros_, v);
}

void Liquidacion::setTotCreditos(Money v)
{
    storeAndTotal(totCreditos_, v);
}

void Liquidacion::setPagadoRecargo(double v)
{
    // With totPagar05_ 200 and coeficiente 0.05 the ceiling is 10, so 12 is stored as 10.
    pagadoRecargo_ = std::min(v, APagarRecargo());
}

Money Liquidacion::TotCuotaSindical() const
{
    Money sum;
    for (const auto& line : *sucursales_)
        sum += line->TotCuotaSindical();
    return sum;
}

::Sucursales& Liquidacion::Sucursales()
{
    // Recreates an empty collection if none is held.
    if (!sucursales_)
        sucursales_ = std::make_unique<::Sucursales>();
    return *sucursales_;
}

Money Liquidacion::general()
{
    const Money surcharge = Money::fromDoubleOrZero(pagadoRecargo_);
    // With branches, the union dues come from the entered total and the second contribution
    // counts. Without them, the dues are summed over the lines and the second contribution is left
    // out. For example, surcharge 10, dues 5, first 100 and credits 15 give 100.
    if (usaSucurs_)
        return surcharge + totPagadoCuotaSindical_ + totPagar05_ + totPagar2_ + totPagarActa_ + totPagarOtros_ -
               totCreditos_;
    return surcharge + TotCuotaSindical() + totPagar05_ + totPagarActa_ + totPagarOtros_ - totCreditos_;
}

void Liquidacion::Recalcular()
{
    // Under a Hold only the need is noted; Hold::release runs it later.
    if (held_ > 0) {
        recalcDue_ = true;
        return;
    }
    recalcDue_ = false;
    if (usaSucurs_) {
        totCalc2_ = Money();
        totPagar2_ = Money();
        for (const auto& line : *sucursales_) {
            totCalc2_ += line->TotCalc2();
            totPagar2_ += line->TotPagar2();
        }
    }
    // The first contribution always comes from the settlement's pay, never from a sum over the
    // lines.
    totCalc05_ = remuneraciones_ * porc05_;
    totGeneral_ = general();
    emit CambioTotalEmpleados();
    emit CambioTotalGeneral();
}

int Liquidacion::CargarSuc()
{
    // Replacing the collection destroys the previous lines.
    sucursales_ = std::make_unique<::Sucursales>();
    for (const Branch& branch : Branches::activeFor(idEmpresa_)) {
        auto line = std::make_unique<Sucursal>();
        line->setLiquidacionPadre(this);
        line->setIdSuc(branch.id);
        line->setSuc(QString::number(branch.suc));
        line->setDomicilio(branch.domicilio);
        line->setLocalidad(branch.localidad);
        line->setCodPost(branch.codpost);
        // A repeated branch id is refused and its line is freed at the end of the iteration, so
        // the count can be smaller than the number of branches read.
        sucursales_->Add(line);
    }
    return sucursales_->Count();
}

Liquidacion::Hold::Hold(Liquidacion& liquidacion) : liquidacion_(&liquidacion)
{
    ++liquidacion_->held_;
}

Liquidacion::Hold::~Hold()
{
    // Without release the count still drops, but a pending recalculation stays noted until a later
    // Recalcular or release.
    if (liquidacion_)
        --liquidacion_->held_;
}

void Liquidacion::Hold::release()
{
    Liquidacion* l = std::exchange(liquidacion_, nullptr);
    // Only the release that drops the count to zero while a recalculation is pending recalculates.
    // A second release does nothing, since the pointer is already cleared.
    if (!l || --l->held_ > 0 || !l->recalcDue_)
        return;
    l->recalcDue_ = false;
    l->Recalcular();
}
