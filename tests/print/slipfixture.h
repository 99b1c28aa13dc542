/*
 * Builds the PeriodSlipData shared by the slip tests: fixed company and period figures, where
 * branches switches the branch count, the 2 % amount and the union dues, and surcharge switches
 * the paid surcharge and the coefficient. Text amounts use a decimal comma, while Money values
 * come from fromInteger or from point-separated text.
 */
#pragma once
#include "print/PaymentSlip.h"

// A company and the figures of a period payment with branches and surcharge.
inline PeriodSlipData periodFixture(bool branches, bool surcharge)
{
    PeriodSlipData d;
    d.company.cuit = QStringLiteral("20-00000002-8");
    d.company.razonsocial = QStringLiteral("LA ESQUINA DEL NORTE SRL");
    d.company.calle = QStringLiteral("AV. BELGRANO");
    d.company.numero = QStringLiteral("1234");
    d.company.codpost = QStringLiteral("4400");
    d.company.localidad = QStringLiteral("Salta");
    d.company.codprov = QStringLiteral("Salta");
    d.mes = QStringLiteral("05");
    d.anio = QStringLiteral("2007");
    d.rectificacion = QStringLiteral("Original*");
    d.empleados = QStringLiteral("12");
    d.remuneracion = QStringLiteral("240000,00");
    d.porcentaje = 0.5;
    d.porcentaje2 = 2;
    d.aPagar05 = QStringLiteral("1200,00");
    d.totPagar05 = Money::fromInteger(1200);
    d.pagadoRecargo = surcharge ? 34.5 : 0;
    d.coeficiente = surcharge ? 0.02875 : 0;
    d.usaSucurs = branches;
    d.sucursales = branches ? 3 : 0;
    d.aPagar2 = branches ? QStringLiteral("480,00") : QStringLiteral("0,00");
    // fromText is dereferenced, so the point-separated "96.10" has to parse.
    d.totPagadoCuotaSindical = branches ? *Money::fromText(QStringLiteral("96.10"), u'.', QChar()) : Money();
    d.subTotal = QStringLiteral("1234,50");
    return d;
}
