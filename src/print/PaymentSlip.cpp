/*
 * Lays out the payment slip page for a period or for acts. The print functions fill a Block with
 * the company, the slip's data, the amount to deposit and that amount in words. page() then begins
 * a document and draws the block twice, 130 mm apart, as original and duplicate. It adds the
 * dashed cut line with scissors, the declaration, the barcode and its digits, and ends the
 * document. Amount texts go through printedAmount, which throws PrintError on text that is not an
 * amount, so a page can stop partway; PrintError.h's printOutcome then ends it.
 */
#include "print/PaymentSlip.h"

#include "base/AppFolder.h"
#include "base/Installation.h"
#include "print/BarcodeDrawing.h"
#include "print/BarcodeOptions.h"
#include "print/PageSurface.h"
#include "print/PageWriter.h"
#include "print/PaymentBarcode.h"
#include "print/PrintError.h"
#include "base/Clock.h"
#include "util/NumeroEnLetras.h"

#include <QFile>
#include <QLocale>

namespace {

const QString Arial = QStringLiteral("Arial");

// Formats in the default locale with the fewest digits that keep the value, so 0.5 gives "0.5" and
// 2 gives "2".
QString percent(double value)
{
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

QImage picture(const char* resource)
{
    return QImage(QString::fromLatin1(resource));
}

// Exactly one of period and actsData is set, and acts says which; copyBlock and page dereference
// the chosen one without checking.
struct Block {
    bool acts = false;
    const CompanyRow* company = nullptr;
    const PeriodSlipData* period = nullptr;
    const ActsSlipData* actsData = nullptr;
    Money deposit;
    QString words;
};

// o shifts every y by that many millimetres; top picks the copy number and captions. Because
// newLine returns x to 0, each continued line first calls setX to move back to its column.
void copyBlock(PageWriter& p, const Block& b, double o, bool top)
{
    const CompanyRow& c = *b.company;
    auto font = [&](double size, bool bold) { p.setFont(Arial, size, bold); };

    p.imageNatural(6, o + 5, picture(Installation::LogoResource));                               // logo
    font(20, true);
    p.at(25, o + 5);
    p.print(QStringLiteral("TALVEN"), true);
    // captions at the foot of the stamp and signature box
    font(4, true);
    // The first caption stays on the line, so setX moves along the same baseline to the second
    // cell of the stamp box.
    p.at(143, o + 34);
    p.print(QStringLiteral("SELLO DEL RECAUDADOR"));
    p.setX(173);
    p.print(QStringLiteral("FIRMA Y ACLARACIÓN"), true);
    // the federation's full name, in capitals
    font(10, true);
    p.at(25, o + 12);
    p.print(QString::fromUtf8(Installation::FederationLine1Caps), true);
    p.setX(25);
    p.print(QString::fromUtf8(Installation::FederationLine2Caps), true);
    p.setX(25);
    p.print(QString::fromUtf8(Installation::FederationLine3Caps), true);
    // collection points
    font(9, true);
    p.at(80, o + 12);
    p.print(QStringLiteral("Centros de Pago Autorizados"), true);
    font(9, false);
    p.setX(93);
    p.print(QStringLiteral("Banco Nación"), true);
    p.setX(96);
    p.print(QStringLiteral("Pago Fácil"), true);
    // box of the collection points, ruled under its title
    p.box(79, o + 12, 125, o + 25);
    // The rule at o + 16 separates the title printed at o + 12 from the two lines under it.
    p.line(79, o + 16, 125, o + 16);
    // stamp and signature box, in two cells
    p.box(135, o + 7, 194, o + 36);
    p.line(165, o + 7, 165, o + 36);
    // sworn declaration and the bank account credited
    font(7, false);
    p.at(6, o + 27);
    p.print(QStringLiteral("DECLARACIÓN JURADA DE APORTES SINDICALES"), true);
    p.setX(6);
    p.print(QStringLiteral("NOTA DE CREDITO PARA LA CUENTA BANCO DE LA NACIÓN ARGENTINA"), true);
    p.setX(6);
    p.print(QStringLiteral("SUCURSAL PLAZA DE MAYO - Nº 31870/56"), true);
    p.box(5, o + 37, 194, o + 51);                                                               // company box
    font(8, true);
    p.at(6, o + 38);
    // A caption printed without a new line leaves x just past it, so the plain value that follows
    // continues on the same line.
    p.print(QStringLiteral("CUIT:  "));
    font(8, false);
    p.print(c.cuit);                                                                             // CUIT
    font(8, true);
    p.setX(44);
    // name caption, person or company
    p.print(c.fisica ? QStringLiteral("APELLIDO y NOMBRE:  ") : QStringLiteral("RAZÓN SOCIAL:  "));
    font(8, false);
    if (b.acts) {
        p.print(c.razonsocial);                                                                  // company name
    } else {
        p.print(c.razonsocial);                                                                  // company name
        font(8, true);
        p.setX(144);
        p.print(QStringLiteral("PERÍODO: "));
        font(8, false);
        p.print(b.period->mes + u'/' + b.period->anio);                                          // period
        // The rectification text is printed with its asterisks removed.
        p.print(QStringLiteral("   ") + QString(b.period->rectificacion).remove(u'*'), true);    // rectification
    }
    font(8, true);
    p.at(6, o + 42);
    p.print(QStringLiteral("DIRECCION : "));
    font(8, false);
    // The address is cut to its first 75 characters.
    p.print(c.address().left(75), true);                                                         // address
    if (!b.acts) {
        font(8, true);
        p.at(6, o + 46);
        p.print(QStringLiteral("TOTAL EMPLEADOS:  "));
        font(8, false);
        p.print(b.period->empleados);                                                            // employees
        font(8, true);
        p.setX(44);
        p.print(QStringLiteral("TOTAL REMUNERACIONES:  $ "));
        font(8, false);
        // printedAmount throws PrintError when the payroll text is not an amount, which stops the
        // page here.
        p.print(printedAmount(b.period->remuneracion).format(QStringLiteral("0.00")), true);          // payroll
    }
    font(8, true);
    p.at(144, o + 42);
    p.print(QStringLiteral("TIPO DE PAGO "), true);
    // box of the first contribution
    p.box(5, o + 52, 98, o + 79);
    font(10, true);
    p.at(6, o + 53);
    // its title, with the percentage
    p.print(QStringLiteral(" APORTE DEL ") + (b.acts ? QStringLiteral("0.5") : percent(b.period->porcentaje)) +
                QStringLiteral("%"),
            true);
    font(10, false);
    p.newLine();
    if (!b.acts) {
        const PeriodSlipData& d = *b.period;
        // first contribution, with the surcharge when there is one
        font(6, false);
        p.setX(12);
        p.print(QStringLiteral(" Importe ") + percent(d.porcentaje) + QStringLiteral("%"));
        // first contribution
        p.amountRight(95, printedAmount(d.aPagar05));
        p.newLine();
        // The surcharge row appears only when the surcharge is non-zero, but the total below
        // always adds it.
        if (d.pagadoRecargo != 0) {
            p.setX(12);
            p.print(QStringLiteral(" Coeficiente    "));
            p.print(formatNumber(d.coeficiente, QStringLiteral("0.000")) + u' ');                // coefficient
            p.amountRight(95, Money::fromDoubleOrZero(d.pagadoRecargo));                         // surcharge
        }
        p.emptyLines(2);
        font(6, true);
        p.setX(12);
        p.print(QStringLiteral("TOTAL APORTE DEL ") + percent(d.porcentaje) + QStringLiteral("%"));
        // first contribution plus surcharge
        p.amountRight(95, d.totPagar05 + Money::fromDoubleOrZero(d.pagadoRecargo));
        font(6, false);
        p.newLine();
    }
    // box of the other concepts
    p.box(99, o + 52, 194, o + 79);
    font(10, true);
    // The acts title starts at 105 and the period title at 102.
    p.at(b.acts ? 105 : 102, o + 53);
    p.print(QStringLiteral(" OTROS CONCEPTOS "), true);
    font(10, false);
    p.newLine();
    if (b.acts) {
        const ActsSlipData& a = *b.actsData;
        // act and instalment, with the surcharge when there is one
        font(6, false);
        p.setX(112);
        p.print(QStringLiteral(" Acta Nº ") + a.nroActa);                                        // act number
        p.setX(154);
        p.print(QStringLiteral("Cuota Nº ") + a.nroCuota);                                       // instalment number
        p.amountRight(189, printedAmount(a.aPagarActa));                                              // act amount
        p.newLine();
        // As in the period block, the surcharge row needs a non-zero surcharge; here it is read
        // from text, so unparsable text throws.
        if (!printedAmount(a.pagadoRecargo).isZero()) {
            p.setX(112);
            p.print(QStringLiteral("Coeficiente    "));
            const auto coef = Money::fromText(a.coef);
            // A coefficient that parses is shown with three decimals; otherwise the raw text of
            // the field is printed.
            p.print((coef ? formatNumber(coef->toDouble(), QStringLiteral("0.000")) : a.coef) + u' '); // coefficient
            p.amountRight(189, printedAmount(a.pagadoRecargo));                                       // surcharge
        }
        p.emptyLines(2);
        font(6, true);
        p.setX(112);
        p.print(QStringLiteral("TOTAL OTROS CONCEPTOS"));
        // act amount plus surcharge
        p.amountRight(189, printedAmount(a.aPagarActa) + printedAmount(a.pagadoRecargo));
        font(6, false);
        p.newLine();
        // box of the other contributions
        p.box(5, o + 80, 98, o + 97);
        font(10, true);
        p.at(6, o + 81);
        p.print(QStringLiteral("OTROS CONCEPTOS DE APORTES"), true);
        font(10, false);
        p.newLine();
    } else if (b.period->usaSucurs) {
        const PeriodSlipData& d = *b.period;
        // box of the other contributions
        p.box(5, o + 80, 98, o + 97);
        font(10, true);
        p.at(6, o + 81);
        p.print(QStringLiteral(" OTROS CONCEPTOS DE APORTES"), true);
        font(10, false);
        p.newLine();
        // second contribution and union dues
        font(6, false);
        p.setX(10);
        p.print(QStringLiteral("  Importe ") + percent(d.porcentaje2) + QStringLiteral("%"));
        // second contribution
        p.amountRight(95, printedAmount(d.aPagar2));
        p.setX(10);
        p.print(QStringLiteral("  Cuota Sindical "));
        p.amountRight(95, d.totPagadoCuotaSindical);                                             // union dues
        font(6, true);
        p.setX(10);
        p.print(QStringLiteral(" TOTAL OTROS CONCEPTOS DE APORTES"));
        // second contribution plus union dues
        p.amountRight(95, printedAmount(d.aPagar2) + d.totPagadoCuotaSindical);
        font(8, true);
        // The branch count goes into the company box, under TIPO DE PAGO, after that box has been
        // drawn.
        p.at(144, o + 46);
        p.print(QStringLiteral("TOTAL DE SUCURSALES : "));
        font(8, false);
        // number of branch lines
        p.print(QString::number(d.sucursales), true);
    }
    // payment method
    font(10, true);
    p.at(6, o + 99);
    p.print(QStringLiteral("FORMA DE PAGO"), true);
    // Leaves a 2 mm gap under the title.
    p.setY(p.y() + 2);
    font(6, false);
    p.setX(12);
    p.print(b.acts ? QStringLiteral("BANCO : ") + QString(36, u'_') + u' '
                   : QStringLiteral("BANCO : ") + QString(37, u'_') + u' ',
            true);
    p.newLine();
    p.setX(12);
    p.print(QStringLiteral("Nro. CHEQUE : ") + QString(31, u'_') + u' ', true);
    p.newLine();
    p.setX(12);
    p.print(QStringLiteral("CASA CENTRAL / SUCURSAL : ") + QString(b.acts ? 18 : 19, u'_'), true);
    p.newLine();
    p.setX(12);
    p.print(QStringLiteral("EFECTIVO") + QString(13, u' '));
    p.print(QStringLiteral("CHEQUE"), true);
    // After the labels' new line, y is one line below them, so the 2 mm tick boxes at x 25 and 43
    // end at that y, beside the labels.
    const double y = p.y();
    // tick boxes of cash and cheque
    p.box(25, y - 2, 29, y);
    p.box(43, y - 2, 47, y);
    // Moves down one more line, so a blank line follows the labels.
    p.at(0, y);
    p.newLine();
    // box of the amount to deposit
    p.box(99, o + 80, 194, o + 97);
    font(10, true);
    p.at(105, o + 81);
    p.print(QStringLiteral("MONTO TOTAL A DEPOSITAR"));
    // The deposit amount is printed at 12 pt on period slips and at 10 pt on acts slips.
    font(b.acts ? 10 : 12, true);
    p.amountRight(189, b.deposit);                                                               // amount to deposit
    p.newLine();
    font(4, true);
    p.setX(105);
    p.print(QStringLiteral("SON PESOS: "), true);
    p.setX(105);
    p.print(b.words, true);                                                                      // amount in words
    font(7, true);
    p.at(5, o + 128);
    const QDateTime now = Clock::now();
    const QLocale locale;
    // version line, with the date and time of printing
    p.print(QString::fromUtf8(b.acts ? Installation::PrintedVersionText : Installation::VersionText) +
                QStringLiteral(" - ") + locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" - ") +
                locale.toString(now.time(), QLocale::ShortFormat),
            true);
    // copy number and captions
    font(24, false);
    p.at(150, o + 120);
    p.print(top ? QStringLiteral("1") : QStringLiteral("2"));                                    // copy number
    font(12, false);
    p.setX(160);
    p.print(top ? QStringLiteral("ORIGINAL") : QStringLiteral("DUPLICADO"), true);
    font(8, false);
    p.setX(160);
    p.print(top ? QStringLiteral("PARA EL RECAUDADOR") : QStringLiteral("PARA EL DEPOSITANTE"), true);
}

// Everything visible is drawn before composeBarcode runs, so a field that fails the barcode's
// checks throws after the copies are on the page, and the caller has to end the document. barcode
// is changed in place and keeps these settings after the call.
void page(PageWriter& p, BarcodeOptions& barcode, const Block& b, const std::function<QString()>& composeBarcode)
{
    p.surface().beginDocument();
    p.setFont(Arial, 10);
    // The first block then starts one line down, at the 10 pt line height.
    p.newLine(); // the page begins with an empty line
    copyBlock(p, b, 0, true);
    copyBlock(p, b, 130, false);

    // Draws 1 mm dashes every 2 mm at y 134, in the gap between the copies. For a period slip, i
    // runs 1, 3, …, 199, which gives 100 dashes ending at 200 mm; for acts the last dash ends at
    // 210 mm.
    const int lastDash = b.acts ? 209 : 199;
    for (int i = 1; i <= lastDash; i += 2)
        p.line(i, 134, i + 1, 134);
    const QImage scissors = picture(Installation::ScissorsResource);
    // The 5 mm scissors sit with their bottom edge on the cut line, at 60 and at 145 mm.
    p.imageScaled(60, 129, 5, 5, scissors);
    p.imageScaled(145, 129, 5, 5, scissors);
    QFile::remove(AppFolder::file(QStringLiteral("temp.bmp")));

    p.setFont(Arial, 5, true);
    p.at(10, 263);
    p.print(QStringLiteral("Declaro que los datos consignados en este formulario son correctos y completos y que he "
                           "confeccionado la presente liquidación utilizando el programa aplicativo (software) "
                           "entregado y aprobado por TALVEN,"),
            true);
    p.setX(10);
    p.print(QStringLiteral("sin omitir ni falsear dato alguno que deba contener, siendo fiel expresión de la verdad."), true);

    // For acts, composing writes "0" into an empty act number after both copies have printed it.
    // Under printActsCopies, later pages therefore show "0".
    const QString data = composeBarcode();
    p.setFont(Arial, 8, true);
    // 172 is 42 plus the 130 mm copy offset, so the digit lands at the same place in both copies.
    // The digit matches the final data field that the barcode composer appends before the check
    // digit.
    for (const double y : {42.0, 172.0}) {
        p.at(166, y);
        p.print(b.acts ? QStringLiteral("3") : QStringLiteral("8"), true);
    }

    barcode.txtData = data;
    barcode.select(BarcodeOptions::Rotation, 0);
    barcode.select(BarcodeOptions::Density, 0);
    barcode.select(BarcodeOptions::Height, 2);
    barcode.select(BarcodeOptions::Symbology, 20);
    barcode.select(BarcodeOptions::TextWhere, 0);
    barcode.select(BarcodeOptions::Checksum, 0);
    barcode.select(BarcodeOptions::Any, 0);
    BarcodeDrawing::sendToPrinter(barcode, p.surface());

    p.setFont(Arial, 6, true);
    // The barcode digits appear in 6 pt near the foot of each copy, at 120 and 250 mm.
    for (const double y : {120.0, 250.0}) {
        p.at(70, y);
        p.print(data, true);
    }
    // Throws PrintError when the printer does not take the document.
    p.endDocument();
}

} // namespace

Money montoPeriodo(const PeriodSlipData& d)
{
    return printedAmount(d.subTotal) + printedAmount(d.aPagar2) + d.totPagadoCuotaSindical;
}

// The instalment plus the surcharge, so a negative surcharge lowers the total.
Money montoActas(const ActsSlipData& d)
{
    return printedAmount(d.pagadoRecargo) + printedAmount(d.aPagarActa);
}

void printPeriodSlip(PageWriter& p, BarcodeOptions& barcode, const PeriodSlipData& d)
{
    Block b;
    b.company = &d.company;
    b.period = &d;
    // The deposit is computed once, and the words and the barcode both use it. The lambda captures
    // b by reference, which holds because page runs it before returning.
    b.deposit = montoPeriodo(d);
    b.words = Global::NumeroEnLetras(b.deposit.format(QStringLiteral("0.00")));
    page(p, barcode, b, [&] {
        return PaymentBarcode::periodData({d.company.cuit, b.deposit.format(QStringLiteral("0.00")), d.mes, d.anio, d.empleados,
                                        d.aPagar05, d.aPagar2, d.totPagadoCuotaSindical.format(QStringLiteral("0.00"))});
    });
}

void printActsSlip(PageWriter& p, BarcodeOptions& barcode, ActsSlipData& d)
{
    Block b;
    b.acts = true;
    b.company = &d.company;
    b.actsData = &d;
    b.deposit = montoActas(d);
    b.words = Global::NumeroEnLetras(b.deposit.format(QStringLiteral("0.00")));
    // d.nroActa is passed by address so that the barcode composer can fill an empty one in the
    // caller's data.
    page(p, barcode, b, [&] {
        return PaymentBarcode::actsData({d.company.cuit, b.deposit.format(QStringLiteral("0.00")), d.aPagarActa,
                                      d.pagadoRecargo, &d.nroActa});
    });
}

void printActsCopies(PageWriter& p, BarcodeOptions& barcode, ActsSlipData& d, int copies)
{
    // Every copy is a separate document, and a count below 1 prints nothing.
    for (int i = 1; i <= copies; ++i)
        printActsSlip(p, barcode, d);
}
