#pragma once
#include "data/Companies.h"
#include "util/Money.h"

#include <QString>

class PageWriter;
class BarcodeOptions;

// What the period slip prints, as the period window and its settlement
// hold it (texts as shown in the window's fields).
struct PeriodSlipData {
    CompanyRow company;
    QString mes, anio;            // lblMes, lblAnio
    QString rectificacion;        // the text of cboRectif
    QString empleados;            // txtEmpleados
    QString remuneracion;         // txtRemun
    double porcentaje = 0;        // first percentage, as a percent
    double porcentaje2 = 0;       // second percentage
    QString aPagar05;             // txtAPagar05
    double pagadoRecargo = 0;     // settlement's PagadoRecargo
    double coeficiente = 0;       // settlement's Coeficiente
    Money totPagar05;             // settlement's TotPagar05
    QString aPagar2;              // txtAPagar2
    Money totPagadoCuotaSindical; // settlement's TotPagadoCuotaSindical
    bool usaSucurs = false;
    int sucursales = 0;           // branch grid rows minus 2
    QString subTotal;             // lblSubTotal
};

// What the acts slip prints, from the acts window's fields.
struct ActsSlipData {
    CompanyRow company;
    QString nroActa, nroCuota;    // written back: "0" into an empty act number
    QString aPagarActa;           // txtApagarActa
    QString pagadoRecargo;        // txtPagadoRecargo
    QString coef;                 // txtCoef
};

// The period slip's page (ImprimirPrimera): two copies, the cut line, the
// declaration, the barcode twice and its digits; ends the document.
// Throws PrintError (the page printed so far is left to the caller to end).
void printPeriodSlip(PageWriter& page, BarcodeOptions& barcode, const PeriodSlipData& data);

// The acts slip's page.
void printActsSlip(PageWriter& page, BarcodeOptions& barcode, ActsSlipData& data);

// The acts print command's pages: one per copy asked for (1 to 3).
void printActsCopies(PageWriter& page, BarcodeOptions& barcode, ActsSlipData& data, int copies);

// The amount the slip deposits.
Money montoPeriodo(const PeriodSlipData& data);
Money montoActas(const ActsSlipData& data);
