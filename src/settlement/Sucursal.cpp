/*
 * Branch-line setters that push changes to the parent's Recalcular: the employee count always
 * does, while pay and union dues do only outside loading (EnCarga).
 */
#include "settlement/Sucursal.h"

#include "settlement/Liquidacion.h"

void Sucursal::parentRecalculates()
{
    if (padre_)
        padre_->Recalcular();
}

void Sucursal::setCantEmpleados(int n)
{
    cantEmpleados_ = n;
    parentRecalculates();
}

void Sucursal::setRemuneraciones(Money v)
{
    if (cantEmpleados_ == 0)
        return;
    remuneraciones_ = v;
    // Without a parent both rates are 0, so every figure becomes zero.
    const double porc05 = padre_ ? padre_->Porc05() : 0.0;
    const double porc2 = padre_ ? padre_->Porc2() : 0.0;
    totCalc05_ = v * porc05;
    totCalc2_ = v * porc2;
    totPagar05_ = v * porc05;
    totPagar2_ = v * porc2;
    if (!enCarga_)
        parentRecalculates();
}

void Sucursal::setTotCuotaSindical(Money v)
{
    totCuotaSindical_ = v;
    if (!enCarga_)
        parentRecalculates();
}
