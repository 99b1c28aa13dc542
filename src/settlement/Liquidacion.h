#pragma once
#include "data/Parameters.h"
#include "settlement/Sucursales.h"
#include "util/Money.h"

#include <QObject>
#include <QString>
#include <memory>

// A period payment's figures: contributions, ceilings, spreading over the
// branch lines and the general total, with change events raised at once
// (direct, re-entrant signals).
class Liquidacion : public QObject {
    Q_OBJECT
public:
    // Takes the percentages once, as percents (Porc05 = porcentaje / 100).
    explicit Liquidacion(const Parametros& percentages, QObject* parent = nullptr);
    ~Liquidacion() override;

    int IdLiquid() const { return idLiquid_; }
    void setIdLiquid(int v) { idLiquid_ = v; }
    int IdEmpresa() const { return idEmpresa_; }
    void setIdEmpresa(int v); // loads NombreEmpresa and Cuit (throws DbError)
    const QString& NombreEmpresa() const { return nombreEmpresa_; }
    void setNombreEmpresa(const QString& v) { nombreEmpresa_ = v; }
    const QString& Cuit() const { return cuit_; }
    int Mes() const { return mes_; }
    void setMes(int v) { mes_ = v; }
    int Anio() const { return anio_; }
    void setAnio(int v) { anio_ = v; }
    int Rectif() const { return rectif_; }
    void setRectif(int v) { rectif_ = v; }
    bool UsaSucurs() const { return usaSucurs_; }
    void setUsaSucurs(bool v) { usaSucurs_ = v; }

    int Empleados() const { return empleados_; }
    void setEmpleados(int v);
    Money Remuneraciones() const { return remuneraciones_; }
    void setRemuneraciones(Money v);

    Money TotCalc05() const { return totCalc05_; }
    void setTotCalc05(Money v) { totCalc05_ = v; }
    Money TotPagar05() const { return totPagar05_; }
    void setTotPagar05(Money v);
    // Read as 0 (and reset to 0) while the payment is not declared by branches.
    Money TotCalc2();
    void setTotCalc2(Money v) { totCalc2_ = v; }
    Money TotPagar2();
    void setTotPagar2(Money v);

    Money TotPagadoCuotaSindical() const { return totPagadoCuotaSindical_; }
    void setTotPagadoCuotaSindical(Money v) { totPagadoCuotaSindical_ = v; }
    Money TotPagarActa() const { return totPagarActa_; }
    void setTotPagarActa(Money v);
    Money TotPagarOtros() const { return totPagarOtros_; }
    void setTotPagarOtros(Money v);
    Money TotCreditos() const { return totCreditos_; }
    void setTotCreditos(Money v);

    double Coeficiente() const { return coeficiente_; }
    void setCoeficiente(double v) { coeficiente_ = v; }
    double PagadoRecargo() const { return pagadoRecargo_; }
    void setPagadoRecargo(double v); // never above APagarRecargo
    double APagarRecargo() const { return totPagar05_.toDouble() * coeficiente_; }

    Money TotGeneral() const { return totGeneral_; }
    void setTotGeneral(Money v) { totGeneral_ = v; }
    Money TotCuotaSindical() const;

    double Porc05() const { return porc05_; }
    double Porc2() const { return porc2_; }

    ::Sucursales& Sucursales();

    void Recalcular();

    // While a hold lasts, Recalcular only notes that it is due; releasing the
    // last hold runs it once. Many branch figures entered in a row then
    // recalculate once, not once each. A hold dropped without release (an
    // error on the way) recalculates nothing.
    class Hold {
    public:
        explicit Hold(Liquidacion& liquidacion);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void release();

    private:
        Liquidacion* liquidacion_;
    };

    // Replaces the lines by the company's active branches; their number
    // (throws DbError).
    int CargarSuc();

signals:
    void CambioTotalGeneral();
    void CambioTotalEmpleados();

private:
    Money general();
    void spread(bool firstContribution);
    void storeAndTotal(Money& field, Money v);

    int idLiquid_ = 0, idEmpresa_ = 0, mes_ = 0, anio_ = 0, rectif_ = 0, empleados_ = 0;
    QString nombreEmpresa_, cuit_;
    bool usaSucurs_ = false;
    Money remuneraciones_, totCalc05_, totPagar05_, totCalc2_, totPagar2_;
    Money totPagadoCuotaSindical_, totPagarActa_, totPagarOtros_, totCreditos_, totGeneral_;
    double coeficiente_ = 0, pagadoRecargo_ = 0, porc05_ = 0, porc2_ = 0;
    std::unique_ptr<::Sucursales> sucursales_;
    int held_ = 0;
    bool recalcDue_ = false;
};
