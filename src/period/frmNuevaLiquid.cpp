/*
 * A window for entering, viewing, saving and printing one period's settlement of a company. It
 * holds the month and year, a rectification chosen from a combo box, the 0.5 % and 2 %
 * contributions, a surcharge derived from a coefficient, the cuota sindical and, for a company
 * with branches, a second tab with a branch grid. Typed field texts pass through change handlers
 * into the Liquidacion held in LiqActual; its CambioTotalGeneral and CambioTotalEmpleados signals
 * bring recalculated totals back into the labels and into fields that do not hold the focus.
 * load() must run first: while it runs, loading_ keeps most handlers idle, and activation does
 * nothing until loaded_ is set. The save reads the fields' texts as shown, and printing reads them
 * together with a few settlement totals, while the branch grid, when present, supplies the branch
 * rows.
 */
#include "period/frmNuevaLiquid.h"

#include "base/BusyCursor.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "base/Twips.h"
#include "base/UserDialogs.h"
#include "company/frmSucur2.h"
#include "data/Branches.h"
#include "data/Companies.h"
#include "data/Parameters.h"
#include "data/Payments.h"
#include "period/BranchGrid.h"
#include "period/BranchImport.h"
#include "period/PeriodPrint.h"
#include "print/BarcodeOptions.h"
#include "print/BranchReport.h"
#include "print/PageWriter.h"
#include "print/PaymentSlip.h"
#include "print/PrintError.h"
#include "send/InformationMessage.h"
#include "settlement/Liquidacion.h"
#include "settlement/Sucursal.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "ui/Fields.h"
#include "ui/NumericFields.h"
#include "ui/PrintOutput.h"
#include "ui/WindowGuard.h"
#include "ui/Widgets.h"
#include "util/NumericText.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QTimer>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// Dark blue is used for the captions, the amounts and the edit fields' text, and as the background
// of the banners.
const QColor darkBlue(0, 0, 128);
// This is the total banner's text; cambioTotalGeneral appends the amount to deposit after the
// dollar sign, and the run of spaces keeps the reminder and the total apart on the one
// right-aligned line.
const QString bannerText =
    QStringLiteral("Recuerde Imprimir la Liquidación en Hoja A4           MONTO TOTAL A DEPOSITAR   $");
// These are banner captions; load() appends the rate with two decimals, so each heading shows the
// rate read by Parameters::read().
const QString detalle0 = QStringLiteral("DETALLE DE APORTES DEL  ");
const QString detalle1 = QStringLiteral("DETALLE DE OTROS CONCEPTOS  ");
// The first tab's controls are placed as in the tab control, whose own
// strip of tabs takes this much at the top.
constexpr int tabStripTwips = 360;

// This is a zero as a four-decimal text, written into the coefficient and surcharge fields when
// they are emptied.
QString zero4()
{
    return Money().format(QStringLiteral("0.0000"));
}

// Positions a widget in twips converted to pixels. Unless both a width and a height are given, the
// widget takes its own size hint through adjustSize and is only moved, so a label's width follows
// its caption.
void place(QWidget* w, int left, int top, int width = 0, int height = 0)
{
    if (width == 0 || height == 0) {
        w->adjustSize();
        w->move(Twips::toPixelsX(left), Twips::toPixelsY(top));
        return;
    }
    w->setGeometry(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width), Twips::toPixelsY(height));
}

// Sets one palette role. Labels take WindowText; the edit fields pass QPalette::Text, the role a
// line edit draws its typed text with.
void colours(QWidget* w, const QColor& text, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette palette = w->palette();
    palette.setColor(role, text);
    w->setPalette(palette);
}

QLabel* label(QWidget* parent, const QString& caption, const char* name, int left, int top, bool bold = false)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    colours(l, darkBlue);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // Callers pass a top 30 twips below their field's top, and subtracting 30 puts the caption
    // level with the field. For example, the employees caption at 945 lands at 915, the top of
    // txtEmpleados.
    place(l, left, top - 30);
    return l;
}

// A bordered label holding an amount.
QLabel* amountLabel(QWidget* parent, const char* name, int left, int top, bool bold = false)
{
    // Read-only amounts are shown as a sunken panel with right-aligned text. They all get the same
    // size of 1245 × 285 twips unless they are placed again afterwards.
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colours(l, darkBlue);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    place(l, left, top, 1245, 285);
    return l;
}

// White bold text on dark blue.
QLabel* banner(QWidget* parent, const QString& caption, const char* name, int left, int top, int width, int height)
{
    // The dark blue background is painted only because autoFillBackground is on; without it, the
    // palette's Window colour would not be drawn.
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, darkBlue);
    palette.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(palette);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    place(l, left, top, width, height);
    return l;
}

// Number and amount entry fields are right-aligned. Unless sizes are given, they are 1395 × 285
// twips, the width of the amount column at left 7200.
QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width = 1395, int height = 285)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    colours(edit, darkBlue, QPalette::Text);
    place(edit, left, top, width, height);
    return edit;
}

QPushButton* button(QWidget* parent, const QString& caption, const char* name, int left, int top, int width = 1200,
                    int height = 372)
{
    // Widgets::button creates the button, and only its placement is done here.
    QPushButton* b = Widgets::button(parent, caption, name);
    place(b, left, top, width, height);
    return b;
}

// A whole number text; nothing for an empty or non-digit text.
std::optional<qint64> digitsValue(const QString& text)
{
    // Only digits are accepted, so signs, inner spaces and separators give nullopt. For example,
    // "0123" gives 123, while "12a" and "-5" give nothing. A value that would pass the qint64
    // range saturates to its maximum instead of wrapping, and callers then reject it as too large
    // (employees above the qint32 maximum, months above 12).
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : t) {
        if (!c.isDigit())
            return std::nullopt;
        // The check comes before multiplying: once value exceeds (max - 9) / 10, value * 10 + 9
        // could pass the maximum. A 20-digit text, for example, stops here.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::numeric_limits<qint64>::max();
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// A text that reads as a number but is too large for money.
bool tooLarge(const QString& text)
{
    // A text with at most one decimal separator and digits everywhere else reads as a number; it
    // counts as too large only when Money::fromText still refuses it. With a comma as separator,
    // "123,45" becomes "12345", all digits, so the result is whether Money rejects "123,45". Two
    // separators or any letter give false.
    QString t = text.trimmed();
    const QChar separator = Global::SeparadorDecimal();
    if (t.count(separator) > 1 || t.isEmpty())
        return false;
    t.remove(separator);
    return digitsValue(t).has_value() && !Money::fromText(text).has_value();
}

// A coefficient as the system reads it.
std::optional<double> numberOf(const QString& text)
{
    if (!Money::fromText(text))
        return std::nullopt;
    QString t = text.trimmed();
    // The locale's group separator is dropped unless it is the same character as the decimal
    // separator. With '.' grouping and ',' decimals, "1.234,5" becomes "1234,5", then "1234.5",
    // and is read as 1234.5.
    const QString group = QLocale().groupSeparator();
    if (!group.isEmpty() && group.at(0) != Global::SeparadorDecimal())
        t.remove(group.at(0));
    t.replace(Global::SeparadorDecimal(), u'.');
    // A trailing separator, as while typing "3,", leaves "3.", which is chopped to "3".
    if (t.endsWith(u'.'))
        t.chop(1);
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

Money amountOr0(const QString& text)
{
    // Any text Money cannot read, an empty one included, counts as zero.
    return Money::fromText(text).value_or(Money());
}

// Keys that move or leave, which a locked field still takes.
bool movesOnly(const QKeyEvent* key)
{
    // Navigation, confirm and cancel keys, the bare modifiers and the copy and select-all
    // shortcuts pass through. Every other key, typing or deleting, is swallowed by the filter
    // while the field is locked.
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
        return true;
    default:
        return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll);
    }
}

} // namespace

// The constructor only builds the controls and connects the rules; no data is read until load() is
// called.
frmNuevaLiquid::frmNuevaLiquid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNuevaLiquid"));
    setWindowTitle(QStringLiteral("Liquidacion Periodo"));
    // The window deletes itself when closed, so code that keeps a pointer to it across an event
    // loop must check it, as ModificarSuc does with a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);
    buildControls();
    connectRules();
}

frmNuevaLiquid::~frmNuevaLiquid() = default;

// This is static and stays empty unless something assigns it. ImprimirSuc sends the information
// and prints the branch report only when it is set and returns 1.
std::function<int()> frmNuevaLiquid::PedirMetodoEnvio;

void frmNuevaLiquid::buildControls()
{
    // The period frame holds the month and year fields, each between two step buttons, followed by
    // the rectification combo.
    SSFrame1 = new QGroupBox(QStringLiteral(" Período"), this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    place(SSFrame1, 36, 36, 9264, 612);
    QFont buttonFont(QStringLiteral("MS Sans Serif"));
    buttonFont.setPointSizeF(8.25);
    buttonFont.setBold(true);
    label(SSFrame1, QStringLiteral("Mes"), "Label1", 1500, 240, true);
    cmdMesAtras = button(SSFrame1, QStringLiteral("<"), "cmdMesAtras", 1980, 180, 312, 312);
    lblMes = textBox(SSFrame1, "lblMes", 2316, 180, 315, 315);
    // The starting texts "00" and "9999" are the ones CalcularRectif treats as no period yet, so
    // no rectification list is built before load() writes a real period.
    lblMes->setMaxLength(2);
    lblMes->setText(QStringLiteral("00"));
    cmdMesAdelante = button(SSFrame1, QStringLiteral(">"), "cmdMesAdelante", 2640, 180, 312, 312);
    label(SSFrame1, QStringLiteral("Año"), "Label2", 3264, 240, true);
    cmdAnioAtras = button(SSFrame1, QStringLiteral("<"), "cmdAnioAtras", 3744, 180, 312, 312);
    lblAnio = textBox(SSFrame1, "lblAnio", 4080, 180, 525, 315);
    lblAnio->setMaxLength(4);
    lblAnio->setText(QStringLiteral("9999"));
    cmdAnioAdelante = button(SSFrame1, QStringLiteral(">"), "cmdAnioAdelante", 4620, 180, 312, 312);
    for (QPushButton* b : {cmdMesAtras, cmdMesAdelante, cmdAnioAtras, cmdAnioAdelante})
        b->setFont(buttonFont);
    // CalcularRectif fills this combo: one entry per saved settlement of the period, with its id
    // as item data, plus an entry with id 0 for a new one.
    cboRectif = new QComboBox(SSFrame1);
    cboRectif->setObjectName(QStringLiteral("cboRectif"));
    place(cboRectif, 5328, 180, 2676, 288);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    place(SSTab1, 72, 684, 9336, 5028);
    // Both pages are created without a parent; addTab reparents them into the tab widget, which
    // then owns them.
    auto* resumen = new QWidget;
    resumen->setObjectName(QStringLiteral("tabResumen"));
    tabSucursales = new QWidget;
    tabSucursales->setObjectName(QStringLiteral("tabSucursales"));
    SSTab1->addTab(resumen, QStringLiteral("Resumen de Liquidación"));
    SSTab1->addTab(tabSucursales, QStringLiteral("Detalle de Sucursales"));

    // Places inside the tab control, less its strip of tabs.
    const auto y = [](int top) { return top - tabStripTwips; };
    QWidget* p = resumen;
    lblDetalle0 = banner(p, detalle0, "lblDetalle(0)", 600, y(555), 7995, 285);
    label(p, QStringLiteral("Empleados   "), "lblEmpleados", 630, y(945));
    txtEmpleados = textBox(p, "txtEmpleados", 1620, y(915));
    label(p, QStringLiteral("Remuneraciones   "), "lblRemun", 5850, y(945));
    txtRemun = textBox(p, "txtRemun", 7200, y(915));
    lblAporte05 = label(p, QStringLiteral("Aporte 0,5%"), "lblAporte05", 600, y(1365));
    label(p, QStringLiteral("Calculado"), "lbl1(0)", 4170, y(1365));
    lblAporteCalculado05 = amountLabel(p, "lblAporteCalculado05", 5100, y(1335));
    label(p, QStringLiteral("A Pagar"), "lbl1(1)", 6450, y(1365));
    txtAPagar05 = textBox(p, "txtAPagar05", 7200, y(1335));
    label(p, QStringLiteral("Ingresar Coeficiente de Recargo"), "lbl1(17)", 570, y(1830));
    txtCoef = textBox(p, "txtCoef", 2970, y(1800), 1095);
    txtCoef->setToolTip(QStringLiteral("Consulte la tabla de coeficientes en ") + QString::fromLatin1(Installation::WebAddress));
    label(p, QStringLiteral("A Pagar Recargo"), "lbl1(15)", 5820, y(1830));
    txtPagadoRecargo = textBox(p, "txtPagadoRecargo", 7200, y(1770));
    auto* line = new QFrame(p);
    line->setObjectName(QStringLiteral("Line1(0)"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    place(line, 570, y(2265) - 15, 8040, 30);
    label(p, QStringLiteral("Monto Total"), "lbl1(9)", 6165, y(2445));
    lblSubTotal = amountLabel(p, "lblSubTotal", 7200, y(2430));
    // The subtotal is placed again to widen it from amountLabel's 1245 twips to the 1395 of the
    // text boxes at the same left of 7200.
    place(lblSubTotal, 7200, y(2430), 1395, 285);

    // Frame2P groups the 2 % and cuota sindical rows and is shown only for a payment with branches
    // (see load and RecargarSuc). Its children are placed relative to the frame, so their tops
    // skip y().
    Frame2P = new QFrame(p);
    Frame2P->setObjectName(QStringLiteral("Frame2P"));
    Frame2P->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(Frame2P, 540, y(2730), 8115, 1332);
    lblDetalle1 = banner(Frame2P, detalle1, "lblDetalle(1)", 60, 180, 8010, 285);
    lblAporte2 = label(Frame2P, QStringLiteral("Aporte 2%"), "lblAporte2", 180, 615);
    label(Frame2P, QStringLiteral("Calculado"), "lbl1(2)", 3360, 615);
    lblAporteCalculado2 = amountLabel(Frame2P, "lblAporteCalculado2", 4320, 585, true);
    label(Frame2P, QStringLiteral("A Pagar"), "lbl1(3)", 5910, 615);
    txtAPagar2 = textBox(Frame2P, "txtAPagar2", 6660, 570);
    lblCuotaSindical = label(Frame2P, QStringLiteral("Cuota Sindical"), "lblCuotaSindical", 180, 975);
    label(Frame2P, QStringLiteral("Informado"), "lbl1(10)", 3360, 975);
    lblCalculadoCuotaSindical = amountLabel(Frame2P, "lblCalculadoCuotaSindical", 4320, 945, true);
    label(Frame2P, QStringLiteral("A Pagar"), "lbl1(11)", 5910, 975);
    txtAPagarCuotaSindical = textBox(Frame2P, "txtAPagarCuotaSindical", 6660, 930);

    // The banner is right-aligned so that the amount appended to bannerText ends at its right
    // edge.
    lblTotal = banner(p, bannerText, "lblTotal", 636, y(4212), 8028, 288);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdSucur = button(p, QStringLiteral("Info &Sucursales"), "cmdSucur", 636, y(4548));
    cmdCancelar = button(p, QStringLiteral("&Cerrar"), "cmdCancelar", 3240, y(4548));
    cmdGrabar = button(p, QStringLiteral("&Grabar"), "cmdGrabar", 4560, y(4548));
    cmdImprimir = button(p, QStringLiteral("&Imprimir"), "cmdImprimir", 5880, y(4548));

    // Never shown: the acta figures of a saved payment, written back by the save.
    txtNroActa = textBox(p, "txtNroActa", 0, 0);
    txtNroActa->setMaxLength(6);
    txtNroCuota = textBox(p, "txtNroCuota", 0, 0);
    txtNroCuota->setMaxLength(9);
    txtApagarActa = textBox(p, "txtApagarActa", 0, 0);
    txtApagarActa->setMaxLength(9);
    for (QLineEdit* hidden : {txtNroActa, txtNroCuota, txtApagarActa})
        hidden->hide();

    cmdResumen = button(tabSucursales, QStringLiteral("&Resumen"), "cmdResumen", 630, y(4548));
    cmdSucursales = button(tabSucursales, QStringLiteral("Modificar &Suc."), "cmdSucursales", 5880, y(4548));
    cmdImportar = button(tabSucursales, QStringLiteral("Im&portar..."), "cmdImportar", 7200, y(4548));

    // The amounts to pay start at zero in Money's default format; the other fields stay empty
    // until load() fills them.
    for (QLineEdit* amount : {txtAPagar05, txtPagadoRecargo, txtAPagar2, txtAPagarCuotaSindical, txtApagarActa})
        amount->setText(Money().format());
    lblSubTotal->setText(Money().format());

    // Row by row, left to right.
    QWidget* order[] = {cmdMesAtras, lblMes,       cmdMesAdelante, cmdAnioAtras,     lblAnio,
                        cmdAnioAdelante, cboRectif, SSTab1,        txtEmpleados,     txtRemun,
                        txtAPagar05, txtCoef,      txtPagadoRecargo, txtAPagar2,     txtAPagarCuotaSindical,
                        cmdSucur,    cmdCancelar,  cmdGrabar,      cmdImprimir};
    // Each control is chained to the next, so Tab follows the order listed above; the hidden acta
    // fields are not in the chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmNuevaLiquid::connectRules()
{
    Fields::count(lblMes);
    Fields::count(lblAnio);
    Fields::count(txtEmpleados);
    Fields::selectAllOnEntry(txtEmpleados);
    // txtCoef and txtPagadoRecargo take the decimal key rule but are left out of selectAllOnEntry,
    // unlike the other amounts.
    for (QLineEdit* f : {txtRemun, txtAPagar05, txtCoef, txtPagadoRecargo, txtAPagar2, txtAPagarCuotaSindical, txtApagarActa})
        Fields::decimalKeys(f);
    for (QLineEdit* f : {txtRemun, txtAPagar05, txtAPagar2, txtAPagarCuotaSindical, txtApagarActa})
        Fields::selectAllOnEntry(f);
    // Installed last, so they see each event first.
    for (QWidget* w : {static_cast<QWidget*>(lblMes), static_cast<QWidget*>(lblAnio), static_cast<QWidget*>(txtRemun),
                       static_cast<QWidget*>(txtAPagar05), static_cast<QWidget*>(txtCoef),
                       static_cast<QWidget*>(txtPagadoRecargo), static_cast<QWidget*>(txtAPagar2),
                       static_cast<QWidget*>(txtAPagarCuotaSindical), static_cast<QWidget*>(txtApagarActa),
                       static_cast<QWidget*>(lblAporteCalculado05), static_cast<QWidget*>(lblAporteCalculado2),
                       static_cast<QWidget*>(lblCalculadoCuotaSindical)})
        w->installEventFilter(this);

    // A change handler runs for the text the field holds: when a rule has
    // rewritten the field, the call for the newer text has done the work.
    const auto onChange = [this](QLineEdit* field, auto rule) {
        connect(field, &QLineEdit::textChanged, this, [this, field, rule](const QString& text) {
            if (text != field->text())
                return;
            // byRefresh_ is true only while rewrite() is inside setText. std::exchange reads and
            // clears it, so only the first handler of that change sees true, and any later change
            // starts from false.
            const bool byRefresh = std::exchange(byRefresh_, false);
            guarded([&] { rule(byRefresh); });
        });
    };
    // Month and year share one rule, so typing either rebuilds the rectification list. Only the
    // three amounts to pay use the byRefresh flag; the other fields the refresh rewrites ignore
    // it.
    onChange(lblMes, [this](bool) { periodChanged(); });
    onChange(lblAnio, [this](bool) { periodChanged(); });
    onChange(txtEmpleados, [this](bool) { employeesChanged(); });
    onChange(txtRemun, [this](bool) { remunChanged(); });
    onChange(txtAPagar05, [this](bool byRefresh) { aPagar05Changed(byRefresh); });
    onChange(txtCoef, [this](bool) { coefChanged(); });
    onChange(txtPagadoRecargo, [this](bool) { surchargeChanged(); });
    onChange(txtAPagar2, [this](bool byRefresh) { aPagar2Changed(byRefresh); });
    onChange(txtAPagarCuotaSindical, [this](bool byRefresh) { cuotaChanged(byRefresh); });
    onChange(txtApagarActa, [this](bool) { actaChanged(); });

    // The step buttons wrap the month and move the year by one. Each writes its field, whose
    // change handler runs before the settlement's value is set.
    connect(cmdMesAtras, &QPushButton::clicked, this, [this] { stepMonth(-1); });
    connect(cmdMesAdelante, &QPushButton::clicked, this, [this] { stepMonth(1); });
    connect(cmdAnioAtras, &QPushButton::clicked, this, [this] { stepYear(-1); });
    connect(cmdAnioAdelante, &QPushButton::clicked, this, [this] { stepYear(1); });
    // Every setCurrentIndex on cboRectif in this file runs with its signals blocked and then calls
    // rectifSelected itself, so this connection serves the user's own choice.
    connect(cboRectif, &QComboBox::currentIndexChanged, this, [this](int index) { rectifSelected(index); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        // A payment without branches has no second tab to show.
        if (index == 1 && !tabGuard_ && LiqActual && !LiqActual->UsaSucurs()) {
            // Going back to tab 0 emits currentChanged again; tabGuard_ keeps that nested call
            // from acting, and the rollback clears it when the block ends.
            QScopedValueRollback guard(tabGuard_, true);
            SSTab1->setCurrentIndex(0);
        }
    });
    connect(cmdSucur, &QPushButton::clicked, this, [this] { SSTab1->setCurrentIndex(1); });
    connect(cmdResumen, &QPushButton::clicked, this, [this] { SSTab1->setCurrentIndex(0); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSucursales, &QPushButton::clicked, this, [this] { ModificarSuc(); });
    // The save, print and import commands are wrapped with guard(), and the month and year steps
    // call guarded themselves. Cerrar and Modificar Suc. are connected bare; ModificarSuc wraps
    // only its closing reload.
    connect(cmdImportar, &QPushButton::clicked, this, guard([this] { importarSuc(); }));
    connect(cmdGrabar, &QPushButton::clicked, this, guard([this] { Grabar(); }));
    connect(cmdImprimir, &QPushButton::clicked, this, guard([this] { Imprimir(); }));
}

// ---------------------------------------------------------------------------
// Loading

bool frmNuevaLiquid::load()
{
    // loading_ stays true until load() returns by either path, so most change handlers set off by
    // filling the fields leave the settlement alone.
    QScopedValueRollback loading(loading_, true);
    consulta_ = ModoConsulta;
    altaNueva_ = ModoAltaNueva;
    altaVieja_ = ModoAltaVieja;
    company_ = Global::EmpresaActual;

    std::optional<Payment> saved;
    // Both consulta_ and altaVieja_ start from a saved payment. Only consulta_ keeps its id and
    // locks the fields; altaVieja_ turns the saved figures into a new entry.
    if (consulta_ || altaVieja_) {
        saved = Payments::load(IdOldLiquid);
        // A payment deleted since it was chosen ends the load with false before any settlement is
        // created.
        if (!saved) {
            dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("La liquidación seleccionada ya no existe."));
            return false;
        }
    }

    // The rates, read once: the settlement takes them at its creation.
    const Parametros rates = Parameters::read();
    porcentaje_ = rates.porcentaje;
    porcentaje2_ = rates.porcentaje2;
    // Any settlement from an earlier load is deleted before the new one is created, with the rates
    // just read and this window as its parent.
    delete LiqActual;
    LiqActual = new Liquidacion(rates, this);
    // Only the total signal is wrapped in guarded. Both connections use this window as context, so
    // they end when the window is destroyed.
    connect(LiqActual.data(), &Liquidacion::CambioTotalGeneral, this, [this] { guarded([this] { cambioTotalGeneral(); }); });
    connect(LiqActual.data(), &Liquidacion::CambioTotalEmpleados, this, [this] { cambioTotalEmpleados(); });
    LiqActual->setIdLiquid(IdLiquid);
    LiqActual->setIdEmpresa(company_);

    setWindowTitle(Global::NombreEmpresaActual + QStringLiteral("     -     ") + QStringLiteral("Liquidacion Periodo"));

    // Every line edit is emptied first, the hidden acta fields included, so nothing of an earlier
    // load survives; the three amounts written next start at zero.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->clear();
    txtAPagar05->setText(Money().format());
    txtAPagar2->setText(Money().format());
    txtApagarActa->setText(Money().format());

    // The month and year come from the saved row when viewing, otherwise from the month before
    // today.
    int mes = 0, anio = 0;
    if (consulta_) {
        if (const std::optional<PaymentRow> saved = Payments::row(IdLiquid)) {
            mes = saved->mes;
            anio = saved->anio;
        }
    } else {
        const QDate lastMonth = Clock::today().addMonths(-1);
        mes = lastMonth.month();
        anio = lastMonth.year();
    }
    // Writing the month runs periodChanged while the year field is still empty from the clearing,
    // so CalcularRectif returns at once; writing the year then builds the list for the full
    // period. A month of 0, with no saved row, gives "00", which CalcularRectif also skips.
    lblMes->setText(QString::number(mes).rightJustified(2, u'0'));
    lblAnio->setText(QString::number(anio).rightJustified(4, u'0'));

    // The 0.5 % caption shows one decimal, while the 2 % caption shows the rate's own digits, up
    // to 15 significant in the system locale. A rate of 2, for example, reads "Aporte 2%".
    lblAporte05->setText(QStringLiteral("Aporte ") + formatNumber(porcentaje_, QStringLiteral("0.0")) + u'%');
    lblAporte05->adjustSize();
    lblAporte2->setText(QStringLiteral("Aporte ") + QLocale().toString(porcentaje2_, 'g', 15) + u'%');
    lblAporte2->adjustSize();
    lblDetalle0->setText(detalle0 + formatNumber(porcentaje_, QStringLiteral("0.00")) + u'%');
    lblDetalle1->setText(detalle1 + formatNumber(porcentaje2_, QStringLiteral("0.00")) + u'%');

    // decideBranchMode sets the settlement's branch flag before anything below reads UsaSucurs().
    const bool branches = decideBranchMode();
    SSTab1->setCurrentIndex(0);
    if (branches) {
        cmdSucur->show();
        Frame2P->show();
        SSTab1->setTabText(1, QStringLiteral("Detalle de Sucursales"));
        // Only a new payment loads the company's branches here; a saved payment gets its lines
        // from CargarDatosViejos, which clears the list first.
        if (altaNueva_)
            LiqActual->CargarSuc();
    } else {
        Frame2P->hide();
        cmdSucur->hide();
        SSTab1->setTabText(1, QString());
        // Without branches, the employees, the remuneration and both amounts to pay become
        // editable and start at zero. txtAPagar2 still refuses typing through the event filter's
        // lock.
        for (QLineEdit* f : {txtEmpleados, txtRemun, txtAPagar05, txtAPagar2})
            f->setReadOnly(false);
        txtRemun->setText(Money().format());
        txtEmpleados->setText(QStringLiteral("0"));
    }

    // The saved figures are loaded after the mode is decided, because CargarDatosViejos branches
    // on UsaSucurs(), and before buildGrid.
    if (saved)
        CargarDatosViejos(*saved);
    buildGrid();

    if (consulta_) {
        LockearTodo();
    } else {
        // Outside viewing, the window always edits a new entry: IdLiquid returns to 0 and the last
        // combo entry, the new original or the next rectification, is selected. With loading_
        // still true, rectifSelected only relabels the save button and sets Rectificativa and the
        // settlement's rectification to that position, so IdLiquid stays 0.
        IdLiquid = 0;
        if (cboRectif->count() > 0) {
            const int last = cboRectif->count() - 1;
            {
                const QSignalBlocker quiet(cboRectif);
                cboRectif->setCurrentIndex(last);
            }
            rectifSelected(last);
        }
    }
    // From here on, activation may recalculate and set the first focus.
    loaded_ = true;
    return true;
}

// Copies a saved payment into the fields and the settlement, each figure both as two-decimal text
// and as the settlement's value. It runs under load()'s loading_, so the text changes do not reach
// the rules, and the settlement is set directly instead.
void frmNuevaLiquid::CargarDatosViejos(const Payment& saved)
{
    Liquidacion& l = *LiqActual;
    const PaymentRow& row = saved.row;
    const QString money2 = QStringLiteral("0.00");
    const auto text = [&](QLineEdit* field, Money amount) { field->setText(amount.format(money2)); };

    const auto acta = [&] {
        txtNroActa->setText(row.acta_nro);
        txtNroCuota->setText(row.acta_cuota);
        // An acta amount missing from the row leaves the settlement's acta total untouched, but
        // the field shows 0.00.
        if (row.importeacta)
            l.setTotPagarActa(*row.importeacta);
        text(txtApagarActa, row.importeacta.value_or(Money()));
    };
    const auto employeesAndRemuneration = [&] {
        txtEmpleados->setText(QString::number(row.totalempleados));
        l.setEmpleados(row.totalempleados);
        text(txtRemun, row.total_remuneracion);
        l.setRemuneraciones(row.total_remuneracion);
    };
    const auto aPagar05 = [&] {
        text(txtAPagar05, row.importepagado05);
        l.setTotPagar05(row.importepagado05);
    };
    const auto calculado05 = [&] {
        lblAporteCalculado05->setText(row.importeapagar05.format(money2));
        l.setTotCalc05(row.importeapagar05);
    };

    if (l.UsaSucurs()) {
        SSTab1->setTabText(1, QStringLiteral("Detalle de Sucursales"));
        ::Sucursales& lines = l.Sucursales();
        // The branch lines are rebuilt from the saved lines, in the saved order, and any lines
        // already held are discarded.
        lines.Clear();
        Liquidacion::Hold hold(l); // one recalculation for all the lines, not one per figure
        for (const PaymentLine& saved : saved.lines) {
            auto line = std::make_unique<Sucursal>();
            line->setLiquidacionPadre(&l);
            line->setIdSuc(saved.idsuc);
            line->setSuc(saved.suc);
            line->setDomicilio(saved.domicilio);
            line->setLocalidad(saved.localidad);
            line->setCantEmpleados(saved.totalempleados);
            line->setRemuneraciones(saved.totalremuneraciones);
            line->setTotCuotaSindical(saved.importeapagar05);
            line->setTotPagar05(saved.importepagado05);
            line->setTotCalc2(saved.importeapagar2);
            line->setTotPagar2(saved.importepagado2);
            lines.Add(line);
        }
        hold.release();
        // A sac_remuneracion of 1 selects the cuota sindical heading, and any other value the 0.5
        // % calculated one; buildGrid passes the text on to the grid.
        cuotaHeader_ = row.sac_remuneracion == 1 ? QStringLiteral("C. Sind.") : QStringLiteral("0,5% Calc.");
        lblCalculadoCuotaSindical->setText(row.otros_importeapagar.value_or(Money()).format(money2));
        l.setTotPagadoCuotaSindical(row.otros_importeapagar_credito);
        text(txtAPagarCuotaSindical, row.otros_importeapagar_credito);
        acta();
        employeesAndRemuneration();
        aPagar05();
        lblAporteCalculado2->setText(row.importeapagar2.format(money2));
        text(txtAPagar2, row.importepagado2);
        calculado05();
    } else {
        acta();
        if (row.otros_importeapagar)
            l.setTotPagarOtros(*row.otros_importeapagar);
        employeesAndRemuneration();
        aPagar05();
        calculado05();
    }
    // A missing coefficient or surcharge counts as 0 in the settlement, but the surcharge field is
    // left empty rather than showing 0.00 when the row has none.
    const double coef = row.coef.value_or(0);
    const double surcharge = row.pagadocoef.value_or(0);
    l.setCoeficiente(coef);
    l.setPagadoRecargo(surcharge);
    txtCoef->setText(formatNumber(coef, money2));
    txtPagadoRecargo->setText(row.pagadocoef ? formatNumber(surcharge, money2) : QString());
    // Only viewing keeps the saved id; any other mode starts a new entry, so the id is dropped
    // here and again in load().
    if (consulta_) {
        l.setIdLiquid(IdLiquid);
    } else {
        IdLiquid = 0;
        l.setIdLiquid(0);
    }
}

// Decides whether the payment uses branches, stores that in the settlement and enables or hides
// the second tab. New payments (altaNueva_ or altaVieja_) follow the company: its sucursales flag
// and Branches::hasActive must both hold. Viewing follows the saved payment, where any saved line
// means branches. In no mode, the settlement's current flag is returned and nothing is touched.
bool frmNuevaLiquid::decideBranchMode()
{
    bool branches = false;
    if (altaNueva_ || altaVieja_) {
        const std::optional<CompanyRow> company = Companies::load(company_);
        branches = company && company->sucursales && Branches::hasActive(company_);
    } else if (consulta_) {
        branches = Payments::lineCount(IdOldLiquid) != 0;
    } else {
        return LiqActual->UsaSucurs();
    }
    LiqActual->setUsaSucurs(branches);
    SSTab1->setTabText(1, branches ? QStringLiteral("Detalle de Sucursales") : QString());
    SSTab1->setTabEnabled(1, branches);
    // The disabled tab is never left as the current one.
    if (!branches)
        SSTab1->setCurrentIndex(0);
    return branches;
}

// Viewing mode makes every line edit read-only, hides the save and branch buttons and disables the
// period frame with its step buttons and combo. Imprimir reads the hidden save button as "print
// without saving".
void frmNuevaLiquid::LockearTodo()
{
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->setReadOnly(true);
    cmdGrabar->hide();
    if (cmdSucursales)
        cmdSucursales->hide();
    if (cmdImportar)
        cmdImportar->hide();
    SSFrame1->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Activation and focus

bool frmNuevaLiquid::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ParentChange:
        // As a child of the main window, activation is its frame's.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub != frame_) {
            frame_ = sub;
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        // Only the change from inactive to active counts, so other state changes
                        // of the frame do not recalculate.
                        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                            activated();
                    });
        }
        break;
    case QEvent::WindowActivate:
        // A top-level window receives the activation event itself; inside an MDI frame, the
        // frame's state change above does the work.
        if (isWindow())
            activated();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void frmNuevaLiquid::activated()
{
    // Before load() has finished, or while it is running, there is nothing to recalculate.
    if (!loaded_ || loading_ || !LiqActual)
        return;
    // Each activation recalculates the settlement from its current figures.
    LiqActual->Recalcular();
    // The first thing to type, once the window is there.
    if (!shown_) {
        shown_ = true;
        if (!consulta_)
            txtEmpleados->setFocus(Qt::OtherFocusReason);
    }
}

// Reports whether the field holds this window's focus. The rules use it to tell the user's typing
// from text written by code, and the refresh uses it to leave alone the field being typed in.
bool frmNuevaLiquid::has(const QWidget* field) const
{
    return focusWidget() == field;
}

bool frmNuevaLiquid::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // No key at all reaches the remuneration while there are no
        // employees, nor the 2 % to pay of a payment without branches.
        const bool locked = (watched == txtRemun && digitsValue(txtEmpleados->text()).value_or(0) == 0) ||
                            (watched == txtAPagar2 && LiqActual && !LiqActual->UsaSucurs());
        // Example: with an employees text of "0", empty or non-numeric, value_or(0) gives 0, so
        // letters and digits typed into the remuneration are dropped while Tab or Ctrl+C still
        // work. Returning true consumes the key.
        return locked && !movesOnly(key);
    }
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (!consulta_ && LiqActual) {
            // Double-clicking a calculated amount copies it into the matching amount to pay; the 2
            // % and the cuota do so only with branches, and nothing happens when viewing. The copy
            // does not go through rewrite(), so its change handler treats it as typed.
            const bool branches = LiqActual->UsaSucurs();
            if (watched == lblAporteCalculado05) {
                guarded([this] {
                    txtAPagar05->setText(lblAporteCalculado05->text());
                    LiqActual->Recalcular();
                });
            } else if (watched == lblAporteCalculado2 && branches) {
                guarded([this] {
                    txtAPagar2->setText(lblAporteCalculado2->text());
                    LiqActual->Recalcular();
                });
            } else if (watched == lblCalculadoCuotaSindical && branches) {
                guarded([this] {
                    txtAPagarCuotaSindical->setText(lblCalculadoCuotaSindical->text());
                    LiqActual->Recalcular();
                });
            }
        }
        // The double-click is not consumed, so the label still receives it.
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        // Leaving the field for another control of the program; a message
        // box or another program taking the focus is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // Focus lost to another window or to a popup, or lost while load() runs, leaves the text
        // as typed.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || loading_)
            return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        // Only editable line edits are normalized; the calculated labels, which are filtered too,
        // stop here.
        if (!field || field->isReadOnly())
            return false;
        // The leave rules clamp the month to 01..12 and cap the year at the current one, check and
        // round the remuneration, format the coefficient to four decimals and the surcharge to
        // two, and round every other amount (0.5 %, 2 %, cuota, acta) to two, with 0.00 for
        // anything unreadable.
        guarded([&] {
            if (field == lblMes)
                leaveMonth();
            else if (field == lblAnio)
                leaveYear();
            else if (field == txtRemun)
                leaveRemun();
            else if (field == txtCoef) {
                if (const auto c = numberOf(txtCoef->text()))
                    txtCoef->setText(formatNumber(*c, QStringLiteral("0.0000")));
            } else if (field == txtPagadoRecargo) {
                if (const auto p = Money::fromText(txtPagadoRecargo->text()))
                    txtPagadoRecargo->setText(p->format(QStringLiteral("0.00")));
            } else {
                leaveAmount(field);
            }
        });
        // The focus change itself always goes ahead; only the text is rewritten.
        return false;
    }
    return QWidget::eventFilter(watched, e);
}

// Writes a field on the settlement's behalf. An unchanged text is left alone, so no change signal
// and no rule runs; otherwise the change handler sees byRefresh as true.
void frmNuevaLiquid::rewrite(QLineEdit* field, const QString& text)
{
    if (field->text() == text)
        return;
    QScopedValueRollback mark(byRefresh_, true);
    field->setText(text);
}

// Returns whether the label's text changed, so the caller can act only on a real change, as the
// informed cuota does.
bool frmNuevaLiquid::setLabel(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return false;
    label->setText(text);
    return true;
}

// ---------------------------------------------------------------------------
// Period

void frmNuevaLiquid::periodChanged()
{
    // oneMonthLimit writes today's period with settingPeriod_ set; those two nested changes return
    // here, and the outer call goes on with the corrected texts.
    if (settingPeriod_)
        return;
    oneMonthLimit();
    if (LiqActual) {
        // A non-numeric month or year leaves the settlement's value as it was, but the
        // rectification list is rebuilt either way.
        if (const auto m = digitsValue(lblMes->text()))
            LiqActual->setMes(int(*m));
        if (const auto y = digitsValue(lblAnio->text()))
            LiqActual->setAnio(int(*y));
    }
    CalcularRectif();
}

// Refuses a period more than one month after today's. Months are counted as year × 12 + month, so
// with today in month 3, month 4 of the same year (distance 1) passes and month 5 (distance 2) is
// reset. Returns true only when it reset the period.
bool frmNuevaLiquid::oneMonthLimit()
{
    const auto m = digitsValue(lblMes->text());
    const auto y = digitsValue(lblAnio->text());
    // Incomplete or out-of-range texts are left to the leave rules; month 0 makes an invalid date
    // below and is let through too.
    if (!m || !y || *m > 12 || *y > 9999)
        return false;
    // Day 15 only serves to build a date; the month count does not depend on it.
    const QDate entered(int(*y), int(*m), 15);
    if (!entered.isValid())
        return false;
    const QDate today = Clock::today();
    const int distance = (entered.year() * 12 + entered.month()) - (today.year() * 12 + today.month());
    if (distance <= 1)
        return false;
    dialogs().info(QStringLiteral("INFORMACIÓN DEL SISTEMA"),
                   QStringLiteral("No se puede generar liquidación correspondiente a período que supere al actual en "
                                  "más de un mes.\rSe establecerán mes y año al período actual."));
    {
        QScopedValueRollback quiet(settingPeriod_, true);
        lblMes->setText(QString::number(today.month()).rightJustified(2, u'0'));
        lblAnio->setText(QString::number(today.year()).rightJustified(4, u'0'));
    }
    return true;
}

void frmNuevaLiquid::leaveMonth()
{
    // An empty or non-numeric month reads as 0 and becomes "01"; "15" becomes "12" and "7" becomes
    // "07".
    const qint64 m = digitsValue(lblMes->text()).value_or(0);
    lblMes->setText(m > 12 ? QStringLiteral("12") : m < 1 ? QStringLiteral("01")
                                                          : QString::number(m).rightJustified(2, u'0'));
}

void frmNuevaLiquid::leaveYear()
{
    const int current = Clock::today().year();
    const auto y = digitsValue(lblAnio->text());
    // The year is only capped at the current one; an older year is kept as typed.
    if (!y || *y > current)
        lblAnio->setText(QString::number(current).rightJustified(4, u'0'));
}

void frmNuevaLiquid::stepMonth(int delta)
{
    guarded([&] {
        // The month wraps: stepping up from "12" gives 1, stepping down from "01" gives 12, and an
        // empty or "00" month stepped down becomes 12.
        int m = int(digitsValue(lblMes->text()).value_or(0)) + delta;
        if (m < 1)
            m = 12;
        else if (m > 12)
            m = 1;
        // The text change runs periodChanged (the limit and the rectification list) before the
        // settlement's month is also set here.
        lblMes->setText(QString::number(m).rightJustified(2, u'0'));
        if (LiqActual)
            LiqActual->setMes(m);
    });
}

void frmNuevaLiquid::stepYear(int delta)
{
    guarded([&] {
        // The year read is capped at 9999 before the step, and the text shown never goes below 0.
        const int y = int(qMin<qint64>(digitsValue(lblAnio->text()).value_or(0), 9999)) + delta;
        lblAnio->setText(QString::number(qMax(0, y)).rightJustified(4, u'0'));
        if (LiqActual)
            LiqActual->setAnio(y);
    });
}

void frmNuevaLiquid::CalcularRectif()
{
    const QString m = lblMes->text(), y = lblAnio->text();
    // No list is built until both texts are real periods; "00" and "9999" are the starting texts
    // from buildControls.
    if (m == QStringLiteral("00") || y == QStringLiteral("9999") || m.isEmpty() || y.isEmpty())
        return;
    QList<PeriodEntry> saved;
    // Viewing lists only the payment being viewed; otherwise every saved entry of the company's
    // period is listed.
    if (consulta_) {
        if (const std::optional<PeriodEntry> one = Payments::periodEntry(IdLiquid))
            saved << *one;
    } else {
        saved = Payments::periodEntries(company_, m.toInt(), y.toInt());
    }
    int selected = 0;
    {
        // Signals are blocked while the combo is rebuilt, so clear() and addItem do not call
        // rectifSelected on a half-built list; it is called once at the end.
        const QSignalBlocker quiet(cboRectif);
        cboRectif->clear();
        // With nothing saved for the period, the only entry is a new original with id 0.
        if (saved.isEmpty()) {
            cboRectif->addItem(QStringLiteral("Original"), 0);
            Rectificativa = 0;
            IdLiquid = 0;
        } else {
            // Saved entries carry a star and their id, and a new entry numbered one past the last
            // saved rectification, with id 0, follows them. Example: saved entries 0 and 1 give
            // "Original *", "Rectificativa Nº 1 *" and "Rectificativa Nº 2".
            for (const PeriodEntry& e : saved)
                cboRectif->addItem(e.orig_rect == 0 ? QStringLiteral("Original *")
                                                    : QStringLiteral("Rectificativa Nº %1 *").arg(e.orig_rect),
                                   e.id);
            if (!consulta_)
                cboRectif->addItem(QStringLiteral("Rectificativa Nº %1").arg(saved.last().orig_rect + 1), 0);
        }
        // The entry of the payment being edited stays selected when it is in the list; otherwise,
        // as for a new payment with IdLiquid 0, the last entry is chosen.
        selected = IdLiquid != 0 ? cboRectif->findData(IdLiquid) : -1;
        if (selected < 0)
            selected = cboRectif->count() - 1;
        cboRectif->setCurrentIndex(selected);
    }
    rectifSelected(selected);
}

void frmNuevaLiquid::rectifSelected(int index)
{
    // An emptied combo reports -1, and nothing is selected then.
    if (index < 0)
        return;
    // Outside load(), the entry's id becomes IdLiquid: a saved entry turns the save into a
    // modification, and id 0 into a new save. During load() the id is not read.
    if (!loading_) {
        IdLiquid = cboRectif->itemData(index).toInt();
        cmdGrabar->setText(IdLiquid != 0 ? QStringLiteral("&Modificar") : QStringLiteral("G&rabar"));
    } else if (!consulta_) {
        cmdGrabar->setText(QStringLiteral("G&rabar"));
    }
    // Rectificativa and the settlement's rectification take the combo position, not the number
    // shown in the entry's text.
    Rectificativa = index;
    if (LiqActual) {
        LiqActual->setRectif(index);
        LiqActual->setIdLiquid(IdLiquid);
    }
}

// ---------------------------------------------------------------------------
// Field rules

void frmNuevaLiquid::employeesChanged()
{
    if (loading_ || !LiqActual)
        return;
    // An emptied field becomes "0", and that write runs this handler again to do the work.
    if (txtEmpleados->text().isEmpty()) {
        txtEmpleados->setText(QStringLiteral("0"));
        return;
    }
    const auto n = digitsValue(txtEmpleados->text());
    // Only typing in the field changes the settlement; a non-numeric text does nothing.
    if (!n || !has(txtEmpleados))
        return;
    // Example: "99999999999" is above the 2147483647 an int holds, so the invalid-number message
    // is shown and the settlement keeps its count.
    if (*n > std::numeric_limits<qint32>::max()) {
        showInvalidNumber();
        return;
    }
    LiqActual->setEmpleados(int(*n));
    // No employees means no remuneration, which matches the key lock on txtRemun.
    if (*n == 0)
        LiqActual->setRemuneraciones(Money());
}

void frmNuevaLiquid::remunChanged()
{
    if (loading_ || !LiqActual)
        return;
    // A true result from Global::LimpiarDecimal ends the handler without touching the settlement.
    if (Global::LimpiarDecimal(txtRemun))
        return;
    // A text too large for money is not taken here; leaving the field says so.
    const std::optional<Money> amount = Money::fromText(txtRemun->text());
    // Only typed amounts reach the settlement; text written by code, such as the refresh, does
    // not.
    if (amount && has(txtRemun))
        LiqActual->setRemuneraciones(*amount);
}

bool frmNuevaLiquid::leaveRemun()
{
    // A number too large for money keeps its text and gets the focus back. The focus is set
    // through a queued call, after the focus change under way has finished, and the QPointer skips
    // it if the field is gone by then.
    if (tooLarge(txtRemun->text())) {
        showInvalidNumber();
        QMetaObject::invokeMethod(txtRemun, [field = QPointer<QLineEdit>(txtRemun)] {
            if (field)
                field->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection);
        return false;
    }
    // Otherwise the text becomes a two-decimal amount, 0.00 for anything unreadable, before the
    // recalculation.
    txtRemun->setText(amountOr0(txtRemun->text()).format(QStringLiteral("0.00")));
    Global::LimpiarDecimal(txtRemun);
    if (LiqActual)
        LiqActual->Recalcular();
    return true;
}

void frmNuevaLiquid::aPagar05Changed(bool byRefresh)
{
    if (loading_ || !LiqActual)
        return;
    // An emptied field becomes zero, and that write runs this handler again.
    if (txtAPagar05->text().isEmpty()) {
        txtAPagar05->setText(Money().format());
        return;
    }
    if (Global::LimpiarDecimal(txtAPagar05))
        return;
    const std::optional<Money> a = Money::fromText(txtAPagar05->text());
    const std::optional<Money> calculated = Money::fromText(lblAporteCalculado05->text());
    // Nothing is done while either text is not a number, as happens while typing.
    if (!a || !calculated)
        return;
    // An amount above the calculated one is cut down to it, and that write runs this handler again
    // with the capped text. Example: with 150.00 calculated, a typed 200 becomes 150.00.
    if (*a > *calculated) {
        txtAPagar05->setText(calculated->format(QStringLiteral("0.00")));
        return;
    }
    // Only typing sets the amount to pay; the shown calculated amount stands
    // for the calculated amount itself, not its two-decimal rounding.
    if (!byRefresh)
        LiqActual->setTotPagar05(*a >= *calculated ? LiqActual->TotCalc05() : *a);
    // Rewriting the surcharge text runs surchargeChanged, which hands the new surcharge to the
    // settlement.
    surchargeFromCoefficient();
    LiqActual->Recalcular();
}

// The surcharge follows the coefficient and the 0.5 % to pay: P = A x C - A.
void frmNuevaLiquid::surchargeFromCoefficient()
{
    // Example: 0.5 % to pay of 1000.00 and a coefficient of 1.05 give 1000 × 1.05 − 1000 = 50.00,
    // while a coefficient of 0 gives 0.00, not −1000.00. An unreadable coefficient leaves the
    // surcharge text as it is.
    const std::optional<double> c = numberOf(txtCoef->text());
    if (!c)
        return;
    const Money a = amountOr0(txtAPagar05->text());
    const Money p = *c == 0 ? Money() : a * *c - a;
    txtPagadoRecargo->setText(p.format(QStringLiteral("0.00")));
}

void frmNuevaLiquid::coefChanged()
{
    if (loading_ || !LiqActual)
        return;
    // An emptied coefficient becomes 0.0000, and the handler runs again for it.
    if (txtCoef->text().isEmpty()) {
        txtCoef->setText(zero4());
        return;
    }
    if (Global::LimpiarDecimal(txtCoef))
        return;
    const std::optional<double> c = numberOf(txtCoef->text());
    if (!c)
        return;
    // Coefficients are capped at 100; a larger one is rewritten to 100.0000, whose own change then
    // does the work.
    if (*c > 100) {
        txtCoef->setText(formatNumber(100, QStringLiteral("0.0000")));
        return;
    }
    LiqActual->setCoeficiente(*c);
    // With a coefficient of 0 there is no surcharge to type, so the surcharge field is made
    // read-only.
    if (!consulta_)
        txtPagadoRecargo->setReadOnly(*c == 0);
    surchargeFromCoefficient();
    LiqActual->Recalcular();
}

void frmNuevaLiquid::surchargeChanged()
{
    if (loading_ || !LiqActual)
        return;
    if (txtPagadoRecargo->text().isEmpty()) {
        txtPagadoRecargo->setText(zero4());
        return;
    }
    if (Global::LimpiarDecimal(txtPagadoRecargo))
        return;
    std::optional<Money> p = Money::fromText(txtPagadoRecargo->text());
    if (!p)
        return;
    const Money a = amountOr0(txtAPagar05->text());
    const double c = numberOf(txtCoef->text()).value_or(0);
    // A typed surcharge above A × C / 100 is replaced by the formula's surcharge, A × C − A. When
    // the field already shows that text, writing it again would raise no change signal, so the
    // rounded formula value is taken directly.
    if (a.toDouble() * c / 100 < p->toDouble()) {
        const Money ceiling = c == 0 ? Money() : a * c - a;
        const QString text = ceiling.format(QStringLiteral("0.00"));
        if (text != txtPagadoRecargo->text()) {
            txtPagadoRecargo->setText(text);
            return;
        }
        p = ceiling.roundedTo(2);
    }
    // The settlement keeps the surcharge as a double.
    LiqActual->setPagadoRecargo(p->toDouble());
    LiqActual->Recalcular();
}

void frmNuevaLiquid::aPagar2Changed(bool byRefresh)
{
    // There is no loading_ check here, so text written during load() also reaches this handler;
    // since it acts only on parsed amounts, an empty text is simply ignored.
    if (!LiqActual)
        return;
    const std::optional<Money> a = Money::fromText(txtAPagar2->text());
    const std::optional<Money> calculated = Money::fromText(lblAporteCalculado2->text());
    if (!a || !calculated)
        return;
    // The amount is capped at the calculated 2 % as the 0.5 % is, and an amount equal to the
    // calculated one hands the settlement its own unrounded TotCalc2.
    if (*a > *calculated) {
        txtAPagar2->setText(calculated->format(QStringLiteral("0.00")));
        return;
    }
    if (!byRefresh)
        LiqActual->setTotPagar2(*a >= *calculated ? LiqActual->TotCalc2() : *a);
    LiqActual->Recalcular();
}

void frmNuevaLiquid::cuotaChanged(bool byRefresh)
{
    if (!LiqActual)
        return;
    const std::optional<Money> a = Money::fromText(txtAPagarCuotaSindical->text());
    const std::optional<Money> informed = Money::fromText(lblCalculadoCuotaSindical->text());
    if (!a || !informed)
        return;
    // The amount is capped at the informed cuota, and an amount equal to it takes the settlement's
    // own TotCuotaSindical.
    if (*a > *informed) {
        txtAPagarCuotaSindical->setText(informed->format(QStringLiteral("0.00")));
        return;
    }
    if (!byRefresh)
        LiqActual->setTotPagadoCuotaSindical(*a >= *informed ? LiqActual->TotCuotaSindical() : *a);
    LiqActual->Recalcular();
}

void frmNuevaLiquid::actaChanged()
{
    if (loading_ || !LiqActual)
        return;
    // The amount is parsed before the LimpiarDecimal step, and only typing sets the acta total;
    // the recalculation runs either way.
    const std::optional<Money> amount = Money::fromText(txtApagarActa->text());
    if (!amount)
        return;
    if (Global::LimpiarDecimal(txtApagarActa))
        return;
    if (has(txtApagarActa))
        LiqActual->setTotPagarActa(*amount);
    LiqActual->Recalcular();
}

void frmNuevaLiquid::leaveAmount(QLineEdit* field)
{
    // Unreadable text becomes 0.00, and any other amount is rewritten with two decimals.
    field->setText(amountOr0(field->text()).format(QStringLiteral("0.00")));
    if (LiqActual)
        LiqActual->Recalcular();
}

// With branches the cuota to pay follows the informed cuota.
void frmNuevaLiquid::informedCuotaChanged()
{
    // This runs when the refresh has changed the informed label. The write does not go through
    // rewrite(), so cuotaChanged treats it as typed and hands the amount to the settlement.
    txtAPagarCuotaSindical->setText(lblCalculadoCuotaSindical->text());
    LiqActual->Recalcular();
}

// ---------------------------------------------------------------------------
// Refresh

void frmNuevaLiquid::cambioTotalGeneral()
{
    // Runs on every CambioTotalGeneral; during load() or without a settlement it does nothing,
    // leaving load() to write the fields itself.
    if (loading_ || !LiqActual)
        return;
    Liquidacion& l = *LiqActual;
    const QString money2 = QStringLiteral("0.00");
    // When viewing, the calculated labels and field texts stay as loaded, and only the subtotal
    // and total below follow the settlement.
    if (!consulta_) {
        setLabel(lblAporteCalculado05, l.TotCalc05().format(money2));
        setLabel(lblAporteCalculado2, l.TotCalc2().format(money2));
        if (setLabel(lblCalculadoCuotaSindical, l.TotCuotaSindical().format(money2)) && l.UsaSucurs())
            informedCuotaChanged();
        // The field the user is in is never rewritten, so the refresh does not disturb typing.
        const auto refresh = [this](QLineEdit* field, const QString& text) {
            if (!has(field))
                rewrite(field, text);
        };
        refresh(txtCoef, formatNumber(l.Coeficiente(), QStringLiteral("0.0000")));
        refresh(txtPagadoRecargo, formatNumber(l.PagadoRecargo(), money2));
        refresh(txtRemun, l.Remuneraciones().format(money2));
        refresh(txtAPagar05, l.TotPagar05().format(money2));
        refresh(txtAPagar2, l.TotPagar2().format(money2));
        refresh(txtApagarActa, l.TotPagarActa().format(money2));
        refresh(txtAPagarCuotaSindical, l.TotPagadoCuotaSindical().format(money2));
    }
    // Subtotal = 0.5 % to pay + acta + otros + surcharge; for example, 150.00 + 0.00 + 0.00 + 7.50
    // gives 157.50.
    setLabel(lblSubTotal, (l.TotPagar05() + l.TotPagarActa() + l.TotPagarOtros() +
                           Money::fromDoubleOrZero(l.PagadoRecargo()))
                              .format(money2));
    // The banner shows the amount from montoADepositar, which is computed the way the slip
    // computes it.
    setLabel(lblTotal, bannerText + montoADepositar().format(money2));
    if (consulta_)
        return;
    // The branch tab's caption is set where the branch mode is decided; a
    // caption set again lays the tab bar out again, keystroke after keystroke.
    if (l.UsaSucurs() && grid)
        grid->refresh();
    // Saving and printing are offered only while the settlement's general total is above zero.
    const bool something = l.TotGeneral() > Money();
    cmdGrabar->setEnabled(something);
    cmdImprimir->setEnabled(something);
}

void frmNuevaLiquid::cambioTotalEmpleados()
{
    // The count is not written back when viewing or while the user is typing in the employees
    // field.
    if (loading_ || consulta_ || !LiqActual || has(txtEmpleados))
        return;
    rewrite(txtEmpleados, QString::number(LiqActual->Empleados()));
}

Money frmNuevaLiquid::montoADepositar() const
{
    // The slip's own sum over the two-decimal texts; a text being typed that
    // is not yet a number counts as zero.
    const auto shown = [](const QString& text) { return Money::fromText(text) ? text : QStringLiteral("0"); };
    PeriodSlipData d;
    d.subTotal = shown(lblSubTotal->text());
    d.aPagar2 = shown(txtAPagar2->text());
    // Unlike the subtotal and the 2 %, the cuota is taken from the settlement rather than from its
    // field.
    d.totPagadoCuotaSindical = LiqActual ? LiqActual->TotPagadoCuotaSindical() : Money();
    return montoPeriodo(d);
}

// ---------------------------------------------------------------------------
// Saving

QList<PeriodPayment::BranchCells> frmNuevaLiquid::branchCells() const
{
    QList<PeriodPayment::BranchCells> out;
    // Without branches, the save gets no branch cells. Columns 2 to 7 of each row are passed as
    // the grid shows them, and idSuc identifies the branch; columns 0 and 1 are not passed.
    if (!LiqActual || !LiqActual->UsaSucurs())
        return out;
    for (const PeriodPrint::GridRow& r : gridRows())
        out << PeriodPayment::BranchCells{r.idSuc, r.cells[2], r.cells[3], r.cells[4], r.cells[5], r.cells[6], r.cells[7]};
    return out;
}

QList<PeriodPrint::GridRow> frmNuevaLiquid::gridRows() const
{
    // The grid's model is the source while the grid exists; without a grid, PeriodPrint formats
    // the rows from the settlement.
    if (grid)
        return grid->model()->rows();
    return LiqActual ? PeriodPrint::branchRows(*LiqActual) : QList<PeriodPrint::GridRow>();
}

PeriodPrint::GridRow frmNuevaLiquid::gridTotals() const
{
    if (grid)
        return grid->model()->totals();
    return LiqActual ? PeriodPrint::totalsRow(*LiqActual) : PeriodPrint::GridRow();
}

// The second tab's grid, for a payment that uses branches.
void frmNuevaLiquid::buildGrid()
{
    // Any earlier grid is deleted first, so a reload with branches turned off leaves none behind.
    delete grid;
    grid = nullptr;
    if (!LiqActual || !LiqActual->UsaSucurs())
        return;
    grid = new BranchGrid(tabSucursales, consulta_);
    grid->prepare(LiqActual, porcentaje_, porcentaje2_);
    grid->setCuotaHeader(cuotaHeader_);
}

PeriodPayment::Figures frmNuevaLiquid::figures() const
{
    // Apart from the ids, the branch flag and the rates, every figure is the text as shown, the
    // hidden acta fields included; PeriodPayment::rows parses them.
    PeriodPayment::Figures f;
    f.company = company_;
    f.idLiquid = IdLiquid;
    f.rectificativa = Rectificativa;
    f.usaSucurs = LiqActual && LiqActual->UsaSucurs();
    f.porcentaje = porcentaje_;
    f.porcentaje2 = porcentaje2_;
    f.mes = lblMes->text();
    f.anio = lblAnio->text();
    f.empleados = txtEmpleados->text();
    f.remuneracion = txtRemun->text();
    f.calculado05 = lblAporteCalculado05->text();
    f.aPagar05 = txtAPagar05->text();
    f.calculado2 = lblAporteCalculado2->text();
    f.aPagar2 = txtAPagar2->text();
    f.cuotaInformada = lblCalculadoCuotaSindical->text();
    f.cuotaAPagar = txtAPagarCuotaSindical->text();
    f.actaNro = txtNroActa->text();
    f.actaCuota = txtNroCuota->text();
    f.actaImporte = txtApagarActa->text();
    f.coef = txtCoef->text();
    f.pagadoRecargo = txtPagadoRecargo->text();
    return f;
}

bool frmNuevaLiquid::Grabar()
{
    // The busy cursor is released before any message, so no dialog appears under it.
    BusyCursor busy;
    const auto failed = [&busy] {
        busy.release();
        dialogs().error(QStringLiteral("ERROR DE GRABACIÓN"),
                        QStringLiteral("No se pudo grabar la liquidación. Verifique los datos."));
    };
    const PeriodPayment::Figures f = figures();
    // A figure that cannot be read ends the save with the same message as a database error.
    const std::optional<Payment> payment = PeriodPayment::rows(f, branchCells());
    if (!payment) {
        failed();
        return false;
    }
    int id = 0;
    // save runs under guarded, and a DbError goes to failed(); on a false result the id is not
    // taken and IdLiquid keeps its value.
    if (!guarded([&] { id = PeriodPayment::save(f, *payment); }, [&](const DbError&) { failed(); }))
        return false;
    IdLiquid = id;
    if (LiqActual)
        LiqActual->setIdLiquid(id);
    busy.release();

    // The list is rebuilt so that the saved entry shows with its star and id and a new next entry
    // is added; selecting the same position again makes the saved entry the edited one. Example:
    // saving "Rectificativa Nº 2" at position 2 gives "Original *", "Rectificativa Nº 1 *",
    // "Rectificativa Nº 2 *", "Rectificativa Nº 3", where position 2 now carries the saved id and
    // the button reads Modificar.
    const int position = cboRectif->currentIndex();
    CalcularRectif();
    if (position >= 0 && position < cboRectif->count()) {
        {
            const QSignalBlocker quiet(cboRectif);
            cboRectif->setCurrentIndex(position);
        }
        rectifSelected(position);
    }
    // While printing, the print command reports the save in its closing message instead.
    if (!Imprimiendo)
        dialogs().info(QStringLiteral("GRABACIÓN"), QStringLiteral("Liquidación grabada."));
    return true;
}

// ---------------------------------------------------------------------------
// Printing

CompanyRow frmNuevaLiquid::printedCompany() const
{
    // A company deleted since the window opened ends printing with a DbError, thrown from inside
    // the print body or a file name.
    const std::optional<CompanyRow> company = Companies::load(company_);
    if (!company)
        throw DbError(3021, QStringLiteral("La empresa de la liquidación ya no existe."));
    return *company;
}

PeriodSlipData frmNuevaLiquid::slipData(const CompanyRow& company) const
{
    // The field texts are taken as shown, while the surcharge, coefficient, 0.5 % and cuota totals
    // and the branch count come from the settlement; without a settlement, those keep their
    // defaults.
    PeriodSlipData d;
    d.company = company;
    d.mes = lblMes->text();
    d.anio = lblAnio->text();
    d.rectificacion = cboRectif->currentText();
    d.empleados = txtEmpleados->text();
    d.remuneracion = txtRemun->text();
    d.porcentaje = porcentaje_;
    d.porcentaje2 = porcentaje2_;
    d.aPagar05 = txtAPagar05->text();
    d.aPagar2 = txtAPagar2->text();
    d.subTotal = lblSubTotal->text();
    if (LiqActual) {
        d.pagadoRecargo = LiqActual->PagadoRecargo();
        d.coeficiente = LiqActual->Coeficiente();
        d.totPagar05 = LiqActual->TotPagar05();
        d.totPagadoCuotaSindical = LiqActual->TotPagadoCuotaSindical();
        d.usaSucurs = LiqActual->UsaSucurs();
        d.sucursales = d.usaSucurs ? LiqActual->Sucursales().Count() : 0;
    }
    return d;
}

void frmNuevaLiquid::Imprimir()
{
    if (!LiqActual)
        return;
    // Read once, when the first document needs it.
    std::optional<CompanyRow> company;
    const auto printed = [&]() -> const CompanyRow& {
        if (!company)
            company = printedCompany();
        return *company;
    };
    // Files named so a person finds them: CUIT, period, what the page is.
    const auto fileName = [this, &printed](int document) {
        // Example: for the entry "Rectificativa Nº 2 *", the slip's file is "<cuit> <year>-<month>
        // Periodo Rectificativa 2", and the report's first page is "... Detalle Sucursales 1 de
        // N", where N comes from RecPages of the grid's row count.
        const QString base = QStringLiteral("%1 %2-%3 ").arg(printed().cuit, lblAnio->text(), lblMes->text());
        if (document == 0) {
            const int rectification = PeriodPrint::rectificationNumber(cboRectif->currentText());
            return base + (rectification > 0 ? QStringLiteral("Periodo Rectificativa %1").arg(rectification)
                                             : QStringLiteral("Periodo"));
        }
        // The documents after the slip are the report's pages.
        return base + QStringLiteral("Detalle Sucursales %1 de %2").arg(document).arg(RecPages(int(gridRows().size())));
    };
    PrintOutput output(QStringLiteral("Liquidación"), fileName);
    if (!output.start())
        return;
    // A hidden save button, as when viewing, means the payment is printed as it stands, without
    // saving.
    const bool saveVisible = !cmdGrabar->isHidden();
    bool saved = true;
    if (saveVisible) {
        QScopedValueRollback quiet(Imprimiendo, true);
        // The save comes before the slip, so a new payment prints under its saved entry's text;
        // Imprimiendo silences Grabar's own message, and the rollback clears it. A failed save
        // does not stop the printing.
        saved = Grabar();
    }
    // An outcome of an earlier command is not this one's.
    Mensaje.clear();
    PageWriter page(output.surface());
    const PrintOutcome outcome = printOutcome(page, true, [&] {
        {
            BusyCursor busy;
            // The slip is drawn under a busy cursor. The branch part follows only for a payment
            // with branches, and it may stop to ask for the sending method.
            printPeriodSlip(page, BarcodeOptions::hidden(), slipData(printed()));
        }
        if (LiqActual->UsaSucurs())
            ImprimirSuc(page, printed());
    });
    // A failed print returns here without this window's closing message.
    if (outcome == PrintOutcome::Failed)
        return;
    if (outcome == PrintOutcome::Cancelled) {
        // Whatever the sending reported before the cancellation comes first, followed by
        // cancelledMessage's text.
        dialogs().info(QStringLiteral("INFORMACIÓN"), Mensaje + cancelledMessage(saveVisible, saved));
        return;
    }
    QString message = PeriodPrint::finalMessage(Mensaje, saveVisible, saved);
    if (output.toPdf())
        message += u'\r' + output.folderLine();
    dialogs().info(QStringLiteral("INFORMACIÓN"), message);
}

void frmNuevaLiquid::ImprimirSuc(PageWriter& page, const CompanyRow& company)
{
    // Only sending method 1 sends the information and prints the report; any other answer, or no
    // callback at all, prints the slip alone.
    if (!PedirMetodoEnvio || PedirMetodoEnvio() != 1)
        return;
    const QList<PeriodPrint::GridRow> rows = gridRows();

    InformationData info;
    info.cuit = company.cuit;
    info.mesText = lblMes->text();
    info.anioText = lblAnio->text();
    info.rectifPosition = cboRectif->currentIndex();
    // The rectification is sent both as the combo position and as the number parsed from the
    // entry's text.
    info.rectifNumber = PeriodPrint::rectificationNumber(cboRectif->currentText());
    info.rows = PeriodPrint::informationRows(rows);
    QList<int> ids;
    ids.reserve(rows.size());
    for (const PeriodPrint::GridRow& r : rows)
        ids << r.idSuc;
    // Postal codes are looked up for the grid's branch ids, in row order.
    info.codigosPostales = Branches::postalCodes(ids);
    const InformationMessage message = composeInformation(info);
    // Mancha holds the message body only while the report is printed and is emptied afterwards,
    // while Mensaje keeps the sending's outcome for Imprimir's closing message.
    Mancha = message.body;
    Mensaje = sendInformation(message);

    const PeriodPrint::GridRow totals = gridTotals();
    BranchReportData report;
    report.company = company;
    report.mes = lblMes->text();
    report.anio = lblAnio->text();
    report.rectificacion = cboRectif->currentText();
    report.porcentaje2 = porcentaje2_;
    report.rows = PeriodPrint::reportRows(rows);
    // The totals come from the totals row: cell 2 for employees and cell 3 for remuneration.
    report.totalEmpleados = totals.cells[2];
    report.totalRemuneracion = totals.cells[3];
    ImprimirSucVieja(page, report);
    Mancha.clear();
}

// ---------------------------------------------------------------------------
// Branch maintenance

void frmNuevaLiquid::ModificarSuc()
{
    QPointer<frmSucur2> records;
    auto* sub = qobject_cast<QMdiSubWindow*>(frame_.data());
    QPointer<QMdiArea> area = sub ? sub->mdiArea() : nullptr;
    {
        BusyCursor busy;
        // The grid's editor is hidden before the records window takes the focus.
        if (grid)
            grid->hideEditor();
        // Inside an MDI area, the records open through ChildWindows::open as a sub-window;
        // otherwise they open as a top-level window that deletes itself on close.
        if (area) {
            records = ChildWindows::open<frmSucur2>(area, [] { return new frmSucur2; });
        } else {
            records = new frmSucur2;
            records->setAttribute(Qt::WA_DeleteOnClose);
            records->show();
        }
        records->raise();
        records->activateWindow();
    }
    // The reload waits until the user leaves the branch records.
    const auto active = [&] {
        if (area)
            return area->activeSubWindow() && area->activeSubWindow()->widget() == records.data();
        return records->isActiveWindow();
    };
    // Once it has been the active window, leaving it (or closing it) ends the wait.
    bool seen = false;
    // A local event loop waits while keeping the interface responsive, checking every 50 ms. It
    // ends when the records close or hide, or when they lose activation after having had it;
    // without seen, the wait would end before the records first became active.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!records || !records->isVisible())
            loop.quit();
        else if (active())
            seen = true;
        else if (seen)
            loop.quit();
    });
    poll.start();
    // This window may be closed, and deleted, while the records are open.
    const QPointer<frmNuevaLiquid> self(this);
    loop.exec();
    // The reload happens only if this window still exists after the loop.
    if (self)
        guarded([this] { RecargarSuc(); });
}

void frmNuevaLiquid::RecargarSuc()
{
    if (!LiqActual)
        return;
    Liquidacion& l = *LiqActual;
    // For a new payment, decideBranchMode reads the company again; if it no longer qualifies for
    // branches, the payment becomes a plain one.
    if (!decideBranchMode()) {
        // The lines of the branches no longer count in the payment.
        l.Sucursales().Clear();
        delete grid;
        grid = nullptr;
        Frame2P->hide();
        cmdSucur->hide();
        SSTab1->setCurrentIndex(0);
        SSTab1->setTabText(1, QString());
        for (QLineEdit* f : {txtEmpleados, txtRemun, txtAPagar05, txtAPagar2})
            f->setReadOnly(false);
        // Every branch-derived figure goes to zero, both in the settlement and in the fields,
        // before a single recalculation.
        l.setEmpleados(0);
        l.setRemuneraciones(Money());
        l.setTotPagar05(Money());
        l.setTotPagar2(Money());
        l.setTotPagadoCuotaSindical(Money());
        lblCalculadoCuotaSindical->setText(Money().format());
        txtAPagarCuotaSindical->setText(Money().format());
        txtRemun->setText(Money().format());
        txtEmpleados->setText(QStringLiteral("0"));
        txtAPagar05->setText(Money().format());
        txtAPagar2->setText(Money().format());
        l.Recalcular();
        return;
    }
    struct Kept {
        int employees;
        Money remuneration, calc05, calc2, cuota;
    };
    // Each branch's figures are kept by branch id across CargarSuc, which loads the company's
    // current branches afresh.
    QHash<int, Kept> kept;
    for (const auto& line : l.Sucursales())
        kept.insert(line->IdSuc(), {line->CantEmpleados(), line->Remuneraciones(), line->TotCalc05(), line->TotCalc2(),
                                    line->TotCuotaSindical()});
    l.CargarSuc();
    SSTab1->setTabText(1, QStringLiteral("Detalle de Sucursales"));
    // Each figure set would recalculate the whole payment: once at the end.
    Liquidacion::Hold hold(l);
    for (const auto& line : l.Sucursales()) {
        const auto found = kept.constFind(line->IdSuc());
        // A branch new to the company keeps what CargarSuc gave it, and a branch no longer loaded
        // loses its figures.
        if (found == kept.constEnd())
            continue;
        line->setCantEmpleados(found->employees);
        line->setRemuneraciones(found->remuneration);
        line->setTotCalc05(found->calc05);
        line->setTotCalc2(found->calc2);
        // The amounts to pay are set to the kept calculated amounts, not to earlier amounts to
        // pay.
        line->setTotPagar05(found->calc05);
        line->setTotPagar2(found->calc2);
        // Kept too, so that a typed cuota sindical does not silently vanish.
        line->setTotCuotaSindical(found->cuota);
    }
    hold.release();
    Frame2P->show();
    cmdSucur->show();
    // An existing grid is reloaded, and a grid is built when the payment has just gained branches.
    if (grid)
        grid->reload();
    else
        buildGrid();
    l.Recalcular();
}

// ---------------------------------------------------------------------------
// Branch figures from a file

void frmNuevaLiquid::importarSuc()
{
    // The grid exists only with branches, so only an editable payment with branches can import.
    if (!grid || !LiqActual || consulta_)
        return;
    grid->hideEditor();
    const QString path = dialogs().openFile(QStringLiteral("Importar Sucursales"), QDir::homePath(),
                                            QStringLiteral("Planillas CSV (*.csv *.txt);;Todos los archivos (*)"),
                                            QString());
    // An empty path ends the import.
    if (path.isEmpty())
        return;
    // Far beyond any payroll of branches: a file chosen by mistake.
    constexpr qint64 largest = 32 * 1024 * 1024;
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs().error(QStringLiteral("ERROR"), QStringLiteral("No se pudo abrir el archivo %1.").arg(name));
        return;
    }
    // The size is checked after opening and before reading, so an oversized file is never read
    // into memory.
    if (file.size() > largest) {
        dialogs().error(QStringLiteral("ERROR"),
                        QStringLiteral("El archivo %1 es demasiado grande para ser una planilla de sucursales.").arg(name));
        return;
    }
    const QByteArray bytes = file.readAll();
    // A read error after readAll is reported instead of importing a partial text.
    if (file.error() != QFileDevice::NoError) {
        dialogs().error(QStringLiteral("ERROR"), QStringLiteral("No se pudo leer el archivo %1.").arg(name));
        return;
    }
    const BranchFiguresRead read = readBranchFigures(bytes);
    // A non-empty error from readBranchFigures stops the import with that error's own text.
    if (!read.error.isEmpty()) {
        dialogs().error(QStringLiteral("ERROR DE DATOS"), read.error);
        return;
    }
    // The plan is computed against the current settlement and shown for approval; nothing changes
    // until the preview is accepted.
    const BranchImportPlan plan = BranchImport::plan(read, *LiqActual);
    BranchImportDialog preview(plan, name, this);
    // The preview runs its own event loop, so LiqActual is tested again after it, and nothing is
    // applied on rejection.
    if (preview.exec() != QDialog::Accepted || !LiqActual)
        return;
    BusyCursor busy;
    BranchImport::apply(plan, *LiqActual);
}
