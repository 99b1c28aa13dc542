/*
 * Declares the branch line type. Its figures are plain stored values whose setters mostly just
 * assign; only the employee count, pay and union dues notify the parent settlement.
 */
#pragma once
#include "util/Money.h"

#include <QString>

class Liquidacion;

// One branch line of a settlement. It refers to its settlement without
// owning it, and hands changes of its figures back to it.
class Sucursal {
public:
    int IdSuc() const { return idSuc_; }
    void setIdSuc(int v) { idSuc_ = v; }
    const QString& Suc() const { return suc_; }
    void setSuc(const QString& v) { suc_ = v; }
    const QString& Domicilio() const { return domicilio_; }
    void setDomicilio(const QString& v) { domicilio_ = v; }
    const QString& Localidad() const { return localidad_; }
    void setLocalidad(const QString& v) { localidad_ = v; }
    const QString& CodPost() const { return codPost_; }
    void setCodPost(const QString& v) { codPost_ = v; }

    int CantEmpleados() const { return cantEmpleados_; }
    void setCantEmpleados(int n); // then the parent recomputes

    Money Remuneraciones() const { return remuneraciones_; }
    // Setting pay also resets both payable figures to the calculated ones.
    void setRemuneraciones(Money v); // ignored while there are no employees

    Money TotCalc05() const { return totCalc05_; }
    void setTotCalc05(Money v) { totCalc05_ = v; }
    Money TotPagar05() const { return totPagar05_; }
    // Plain setters: unlike pay, these never notify the parent, and Liquidacion::spread uses them
    // for each line.
    void setTotPagar05(Money v) { totPagar05_ = v; }
    Money TotCalc2() const { return totCalc2_; }
    void setTotCalc2(Money v) { totCalc2_ = v; }
    Money TotPagar2() const { return totPagar2_; }
    void setTotPagar2(Money v) { totPagar2_ = v; }

    Money TotCuotaSindical() const { return totCuotaSindical_; }
    void setTotCuotaSindical(Money v);

    bool EnCarga() const { return enCarga_; }
    // While true, pay and union-dues changes skip the parent's recalculation; the employee count
    // still triggers it.
    void setEnCarga(bool v) { enCarga_ = v; }

    Liquidacion* LiquidacionPadre() const { return padre_; }
    // Not owned; CargarSuc sets it to the settlement that holds the line.
    void setLiquidacionPadre(Liquidacion* v) { padre_ = v; }

private:
    void parentRecalculates();

    int idSuc_ = 0;
    QString suc_, domicilio_, localidad_, codPost_;
    // Zero employees makes setRemuneraciones a no-op.
    int cantEmpleados_ = 0;
    Money remuneraciones_, totCalc05_, totPagar05_, totCalc2_, totPagar2_, totCuotaSindical_;
    bool enCarga_ = false;
    Liquidacion* padre_ = nullptr;
};
