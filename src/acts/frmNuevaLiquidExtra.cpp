/*
 * Builds and runs the acts payment window. build lays out the fields and buttons, and wire gives
 * each numeric field its leave format and a change rule. Every rule runs through rule, which turns
 * a money overflow into one "Número no válido." message and puts back the field's last accepted
 * text. The rules keep the instalment, coefficient, surcharge and total in step through the
 * ActsFigures arithmetic, and computeTotal enables Grabar and Imprimir from the result. load
 * resets the fields and, except for a new payment, fills them from a saved row, with loading_
 * holding back the coefficient and surcharge rules meanwhile; save writes the row for the company
 * fixed at load, and print saves quietly before printing the slip copies.
 */
#include "acts/frmNuevaLiquidExtra.h"

#include "base/BusyCursor.h"
#include "base/Clock.h"
#include "base/Installation.h"
#include "base/UserDialogs.h"
#include "data/Companies.h"
#include "data/Payments.h"
#include "print/BarcodeOptions.h"
#include "print/PageWriter.h"
#include "print/PaymentSlip.h"
#include "print/PrintError.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "ui/Fields.h"
#include "ui/NumericFields.h"
#include "ui/PrintOutput.h"
#include "ui/WindowGuard.h"
#include "ui/Widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace {

// Patterns for Money::format: amounts and the surcharge are shown with two decimals, the
// coefficient with four.
const QString TwoDecimals = QStringLiteral("0.00");
const QString FourDecimals = QStringLiteral("0.0000");

// A default-constructed Money is the zero throughout this file (computeTotal tests total_ >
// Money() for a positive total), so this is each field's zero text in its pattern.
QString zero(const QString& pattern)
{
    return Money().format(pattern);
}

// Sets the text only when it differs, so a rule that writes its own field
// does not run again on the same text.
bool setText(QLineEdit* field, const QString& text)
{
    if (field->text() == text)
        return false;
    // A differing text makes QLineEdit emit textChanged, so a true return means the field's own
    // rule has already run again on the new text, nested inside the caller's rule.
    field->setText(text);
    return true;
}

// ValorSiVacio, with the zero it writes selected while the field has the
// focus, so the next key replaces it.
bool zeroWhenEmpty(QLineEdit* field, const QString& pattern)
{
    // The callers return as soon as this is true, so an emptied field ends its rule here.
    if (!field->text().isEmpty())
        return false;
    Global::ValorSiVacio(field, zero(pattern));
    if (field->hasFocus())
        field->selectAll();
    return true;
}

// On leaving the field: a number rewritten with the pattern; otherwise
// zero (amounts) or the text as it stands (coefficient and surcharge).
class LeaveFormat : public QObject {
public:
    // Parented to the field, so the filter is deleted with the field.
    LeaveFormat(QLineEdit* field, QString pattern, bool zeroOtherwise)
        : QObject(field), field_(field), pattern_(std::move(pattern)), zeroOtherwise_(zeroOtherwise)
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // A read-only field keeps its text, so a loaded or consulted figure is never rewritten on
        // leaving. The rewrite goes through setText, so the field's rule runs again only when the
        // pattern actually changed the text.
        if (event->type() == QEvent::FocusOut && !field_->isReadOnly()) {
            const std::optional<Money> m = Money::fromText(field_->text());
            if (m)
                setText(field_, m->format(pattern_));
            else if (zeroOtherwise_)
                setText(field_, zero(pattern_));
        }
        // Returning false lets the field handle its own focus-out as usual.
        return false;
    }

private:
    QLineEdit* field_;
    QString pattern_;
    bool zeroOtherwise_;
};

// A field that cannot be edited shows it: its background turns to the
// window's colour whenever it becomes read-only.
class ReadOnlyLook : public QObject {
public:
    // base_ is the editable background as the field had it before any read-only change; it is
    // restored whenever the field becomes editable again.
    explicit ReadOnlyLook(QLineEdit* field) : QObject(field), field_(field), base_(field->palette().color(QPalette::Base))
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // ReadOnlyChange arrives on each real change of setReadOnly, so the look follows every
        // setEditable, load and lockForConsult call.
        if (event->type() == QEvent::ReadOnlyChange) {
            QPalette palette = field_->palette();
            palette.setColor(QPalette::Base, field_->isReadOnly() ? palette.color(QPalette::Window) : base_);
            field_->setPalette(palette);
        }
        return false;
    }

private:
    QLineEdit* field_;
    QColor base_;
};

// Every numeric field of the window is made here: right-aligned, with the read-only look. The two
// description fields are plain line edits.
QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    new ReadOnlyLook(field);
    return field;
}

// Amounts get the shared decimal-key and select-on-entry behaviour, plus a leave format that
// writes zero for any text that is not a number.
void amountField(QLineEdit* field)
{
    Fields::decimalKeys(field);
    Fields::selectAllOnEntry(field);
    new LeaveFormat(field, TwoDecimals, true);
}

// White bold text on dark blue.
QLabel* bar(QWidget* parent, const QString& text, const char* name, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    // autoFillBackground (set above) is what makes the label paint this Window colour.
    palette.setColor(QPalette::Window, QColor(0, 0, 128));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setContentsMargins(4, 2, 4, 2);
    return label;
}

// computeTotal appends "$" and the total in the two-decimal pattern to this text, so the bar
// always ends with the current total.
const QString TotalBarText =
    QStringLiteral("Recuerde Imprimir la Liquidación en Hoja A4            MONTO TOTAL A DEPOSITAR:     ");

} // namespace

frmNuevaLiquidExtra* frmNuevaLiquidExtra::open(QMdiArea* area, const Opening& request)
{
    // At most one such window is kept in the area; an existing one is reused, not doubled. A
    // change of current company since it loaded also counts as a different request.
    if (frmNuevaLiquidExtra* existing = ChildWindows::find<frmNuevaLiquidExtra>(area)) {
        // Asked for something else (another payment, mode or company), the
        // window is read again rather than left showing one payment while
        // its members name another.
        if (existing->opened_ != request || existing->company_ != Global::EmpresaActual) {
            // The members are kept before they change, so that a failed read can restore them.
            const Opening before = existing->members();
            existing->setMembers(request);
            try {
                existing->load();
            } catch (...) {
                existing->setMembers(before); // a failed read leaves the window as it was
                throw;
            }
        }
        // The factory makes nothing here, since the existing window is the one to show.
        return ChildWindows::open<frmNuevaLiquidExtra>(area, [] { return nullptr; });
    }
    return ChildWindows::open<frmNuevaLiquidExtra>(area, [&request] {
        // The unique_ptr owns the window until load returns; if load throws, the window is
        // deleted. release hands it over only once it is loaded.
        auto window = std::make_unique<frmNuevaLiquidExtra>();
        window->setMembers(request);
        window->load(); // a failed read leaves no half-open window
        return window.release();
    });
}

frmNuevaLiquidExtra::Opening frmNuevaLiquidExtra::members() const
{
    // The five public members as an Opening, compared with opened_ and restored after a failed
    // reload.
    return {ModoConsulta, ModoAltaNueva, ModoAltaVieja, IdLiquid, IdOldLiquid};
}

void frmNuevaLiquidExtra::setMembers(const Opening& o)
{
    ModoConsulta = o.ModoConsulta;
    ModoAltaNueva = o.ModoAltaNueva;
    ModoAltaVieja = o.ModoAltaVieja;
    IdLiquid = o.IdLiquid;
    IdOldLiquid = o.IdOldLiquid;
}

frmNuevaLiquidExtra::frmNuevaLiquidExtra(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNuevaLiquidExtra"));
    // Cerrar connects to close, so closing deletes the window, together with the filters parented
    // to its fields.
    setAttribute(Qt::WA_DeleteOnClose);
    // build comes before wire, because wire needs every field pointer in place. The constructor
    // shows nothing; open calls load.
    build();
    wire();
}

frmNuevaLiquidExtra::~frmNuevaLiquidExtra()
{
    // The focus leaving a field while the children go would run its rules
    // on members already gone.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->blockSignals(true);
}

void frmNuevaLiquidExtra::build()
{
    lblPagoActas = bar(this, QStringLiteral("Pago Actas"), "lblPagoActas", Qt::AlignLeft);
    txtNroActa = lineEdit(this, "txtNroActa");
    txtNroCuota = lineEdit(this, "txtNroCuota");
    txtApagarActa = lineEdit(this, "txtApagarActa");
    txtCoef = lineEdit(this, "txtCoef");
    txtCoef->setToolTip(QStringLiteral("Consulte la tabla de coeficientes en ") +
                        QString::fromLatin1(Installation::WebAddress));
    txtPagadoRecargo = lineEdit(this, "txtPagadoRecargo");
    lblMontoTotal = new QLabel(this);
    lblMontoTotal->setObjectName(QStringLiteral("lblMontoTotal"));
    lblMontoTotal->setFrameShape(QFrame::Box);
    lblMontoTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblMontoTotal->setContentsMargins(2, 1, 2, 1);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    lblTotal = bar(this, TotalBarText, "lblTotal", Qt::AlignRight);
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cerrar"), "cmdCancelar");
    cmdGrabar = Widgets::button(this, QStringLiteral("&Grabar"), "cmdGrabar");
    cmdImprimir = Widgets::button(this, QStringLiteral("&Imprimir"), "cmdImprimir");
    // No button becomes the default one when it takes the focus.
    for (QPushButton* b : {cmdCancelar, cmdGrabar, cmdImprimir})
        b->setAutoDefault(false);

    // The hidden group: other amounts owed to the federation and in the
    // company's favour; and the copies list of the print command.
    fraOtros = new QFrame(this);
    fraOtros->setObjectName(QStringLiteral("fraOtros"));
    txtOtrosConceptos = new QLineEdit(fraOtros);
    txtOtrosConceptos->setObjectName(QStringLiteral("txtOtrosConceptos"));
    txtOtrosConceptos->setMaxLength(30);
    txtOtrosImporte = lineEdit(fraOtros, "txtOtrosImporte");
    txtCreditoConceptos = new QLineEdit(fraOtros);
    txtCreditoConceptos->setObjectName(QStringLiteral("txtCreditoConceptos"));
    txtCreditoConceptos->setMaxLength(30);
    txtCreditoImporte = lineEdit(fraOtros, "txtCreditoImporte");
    auto* others = new QGridLayout(fraOtros);
    others->addWidget(new QLabel(QStringLiteral("Conceptos a favor TALVEN"), fraOtros), 0, 0);
    others->addWidget(txtOtrosConceptos, 0, 1);
    others->addWidget(new QLabel(QStringLiteral("A Pagar"), fraOtros), 0, 2);
    others->addWidget(txtOtrosImporte, 0, 3);
    others->addWidget(new QLabel(QStringLiteral("Conceptos a favor contribuyente"), fraOtros), 1, 0);
    others->addWidget(txtCreditoConceptos, 1, 1);
    others->addWidget(new QLabel(QStringLiteral("Crédito"), fraOtros), 1, 2);
    others->addWidget(txtCreditoImporte, 1, 3);
    fraOtros->hide();
    fraCopias = new QFrame(this);
    fraCopias->setObjectName(QStringLiteral("fraCopias"));
    cboCopias = new QComboBox(fraCopias);
    cboCopias->setObjectName(QStringLiteral("cboCopias"));
    // Index 0 means one copy; print reads currentIndex() + 1.
    cboCopias->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    fraCopias->hide();

    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(14);
    grid->addWidget(label(QStringLiteral("Acta Nº")), 0, 0);
    grid->addWidget(txtNroActa, 0, 1);
    grid->addWidget(label(QStringLiteral("Cuota Nº")), 0, 2);
    grid->addWidget(txtNroCuota, 0, 3);
    grid->addWidget(label(QStringLiteral("A Pagar")), 0, 4);
    grid->addWidget(txtApagarActa, 0, 5);
    grid->addWidget(label(QStringLiteral("Ingresar Coeficiente de Recargo")), 1, 0, 1, 3);
    grid->addWidget(txtCoef, 1, 3);
    grid->addWidget(label(QStringLiteral("A Pagar Recargo")), 1, 4);
    grid->addWidget(txtPagadoRecargo, 1, 5);
    grid->addWidget(label(QStringLiteral("Monto Total")), 2, 4);
    grid->addWidget(lblMontoTotal, 2, 5);
    // Only the field columns stretch; the labels keep their width.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPagoActas);
    layout->addSpacing(12);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(separator);
    layout->addWidget(lblTotal);
    layout->addSpacing(8);
    layout->addLayout(Widgets::buttonRow({cmdCancelar, cmdGrabar, cmdImprimir}));
    layout->addStretch();
    layout->addWidget(fraOtros);
    layout->addWidget(fraCopias);

    // Tab runs through the five visible fields and then the buttons; the hidden fields are left
    // out.
    setTabOrder(txtNroActa, txtNroCuota);
    setTabOrder(txtNroCuota, txtApagarActa);
    setTabOrder(txtApagarActa, txtCoef);
    setTabOrder(txtCoef, txtPagadoRecargo);
    setTabOrder(txtPagadoRecargo, cmdCancelar);
    setTabOrder(cmdCancelar, cmdGrabar);
    setTabOrder(cmdGrabar, cmdImprimir);
}

void frmNuevaLiquidExtra::wire()
{
    for (QLineEdit* amount : {txtApagarActa, txtOtrosImporte, txtCreditoImporte})
        amountField(amount);
    // The coefficient keeps four decimals on leaving and, unlike the amounts, keeps a text that is
    // not a number as it stands; the surcharge does the same with two decimals.
    Fields::decimalKeys(txtCoef);
    new LeaveFormat(txtCoef, FourDecimals, false);
    Fields::decimalKeys(txtPagadoRecargo);
    new LeaveFormat(txtPagadoRecargo, TwoDecimals, false);

    // A change to the act, the instalment number or either description reruns editingRules, which
    // frees or locks the amounts that depend on them.
    for (QLineEdit* field : {txtNroActa, txtNroCuota, txtOtrosConceptos, txtCreditoConceptos})
        connect(field, &QLineEdit::textChanged, this, [this] { editingRules(); });
    // Each numeric field's rule goes through rule, which records the accepted text or undoes an
    // overflowing one.
    connect(txtApagarActa, &QLineEdit::textChanged, this, [this] { rule(txtApagarActa, &frmNuevaLiquidExtra::amountChanged); });
    connect(txtCoef, &QLineEdit::textChanged, this, [this] { rule(txtCoef, &frmNuevaLiquidExtra::coefficientChanged); });
    connect(txtPagadoRecargo, &QLineEdit::textChanged, this,
            [this] { rule(txtPagadoRecargo, &frmNuevaLiquidExtra::surchargeChanged); });
    connect(txtOtrosImporte, &QLineEdit::textChanged, this, [this] {
        rule(txtOtrosImporte, [](frmNuevaLiquidExtra* w) { w->otherAmountChanged(w->txtOtrosImporte); });
    });
    connect(txtCreditoImporte, &QLineEdit::textChanged, this, [this] {
        rule(txtCreditoImporte, [](frmNuevaLiquidExtra* w) { w->otherAmountChanged(w->txtCreditoImporte); });
    });

    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdGrabar, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdImprimir, &QPushButton::clicked, this, guard([this] { print(); }));
}

void frmNuevaLiquidExtra::rule(QLineEdit* field, const std::function<void(frmNuevaLiquidExtra*)>& handler)
{
    // ruleDepth_ counts nested rules: a rule's setText starts other fields' rules inside this one,
    // and reported_ is cleared only when the outermost rule ends.
    ++ruleDepth_;
    try {
        handler(this);
        // Only a rule that finished records its field's text; an overflow skips this line, so
        // accepted_ still holds the previous text. Exceptions other than std::overflow_error pass
        // on to the caller.
        accepted_[field] = field->text();
    } catch (const std::overflow_error&) {
        // The last text returns before the message takes the focus, whose
        // leaving the field would rewrite the refused text.
        if (!reverting_) {
            // reverting_ stops the restored text's own rule, run by this setText, from restoring
            // again if that text also overflows.
            reverting_ = true;
            field->setText(accepted_.value(field));
            reverting_ = false;
        }
        // One message for one key, however many rules the change ran.
        if (!reported_) {
            reported_ = true;
            showInvalidNumber();
        }
    }
    if (--ruleDepth_ == 0)
        reported_ = false;
}

void frmNuevaLiquidExtra::setEditable(QLineEdit* field, bool editable)
{
    // locked_ wins over any rule: after lockForConsult no field can be freed again until the next
    // load.
    field->setReadOnly(locked_ || !editable);
}

void frmNuevaLiquidExtra::editingRules()
{
    // The instalment amount opens only when both an act and an instalment number are filled.
    const bool both = !txtNroActa->text().isEmpty() && !txtNroCuota->text().isEmpty();
    setEditable(txtApagarActa, both);
    if (!both) {
        // Writing zero starts the instalment's rule, which brings the surcharge and the total down
        // with it.
        setText(txtApagarActa, zero(TwoDecimals));
        // With the act empty, the instalment number is cleared as well, so a number typed there
        // before any act disappears at once.
        setText(txtNroCuota, QString());
    }
    // Each hidden amount opens only with its description, and falls back to zero without one.
    for (const auto& [description, amount] : {std::pair{txtOtrosConceptos, txtOtrosImporte},
                                              std::pair{txtCreditoConceptos, txtCreditoImporte}}) {
        const bool described = !description->text().isEmpty();
        setEditable(amount, described);
        if (!described)
            setText(amount, zero(TwoDecimals));
    }
}

void frmNuevaLiquidExtra::amountChanged()
{
    if (Global::LimpiarDecimal(txtApagarActa))
        return;
    const std::optional<Money> amount = ActsFigures::number(txtApagarActa->text());
    if (!amount)
        return;
    // The coefficient stays optional, and a missing one counts as zero, so the instalment's rule
    // still runs before any coefficient is typed.
    std::optional<Money> coefficient = ActsFigures::number(txtCoef->text());
    // The product comes first: a figure out of range changes nothing.
    const Money surcharge = ActsFigures::surchargeForAmount(*amount, coefficient.value_or(Money()));
    // A missing or zero coefficient is shown as the four-decimal zero.
    if (!coefficient || coefficient->isZero())
        setText(txtCoef, zero(FourDecimals));
    setText(txtPagadoRecargo, surcharge.format(TwoDecimals));
    computeTotal();
}

void frmNuevaLiquidExtra::coefficientChanged()
{
    // During load the coefficient and surcharge come from the saved row and must not be
    // recomputed.
    if (loading_)
        return;
    if (zeroWhenEmpty(txtCoef, FourDecimals) || Global::LimpiarDecimal(txtCoef))
        return;
    const std::optional<Money> coefficient = ActsFigures::number(txtCoef->text());
    if (!coefficient)
        return;
    // Example: a typed 150 becomes 100.0000 and this rule returns; the rewrite runs the rule again
    // with 100, which goes on to the surcharge.
    if (ActsFigures::cappedCoefficient(*coefficient) != *coefficient) {
        setText(txtCoef, ActsFigures::cappedCoefficient(*coefficient).format(FourDecimals));
        return;
    }
    const std::optional<Money> amount = ActsFigures::number(txtApagarActa->text());
    const Money surcharge = ActsFigures::proposedSurcharge(amount.value_or(Money()), *coefficient);
    // A zero coefficient locks the surcharge field; any other coefficient frees it.
    setEditable(txtPagadoRecargo, !coefficient->isZero());
    // Without an instalment that is a number, the surcharge keeps its text; for an instalment of
    // 1000 at 1.05 it becomes 50.00.
    if (amount)
        setText(txtPagadoRecargo, surcharge.format(TwoDecimals));
    computeTotal();
}

void frmNuevaLiquidExtra::surchargeChanged()
{
    if (loading_)
        return;
    if (zeroWhenEmpty(txtPagadoRecargo, FourDecimals) || Global::LimpiarDecimal(txtPagadoRecargo))
        return;
    const std::optional<Money> typed = ActsFigures::number(txtPagadoRecargo->text());
    if (!typed)
        return;
    const std::optional<Money> amount = ActsFigures::number(txtApagarActa->text());
    const std::optional<Money> coefficient = ActsFigures::number(txtCoef->text());
    // Example with an instalment of 1000 at 1.05: a typed 8 stays (it does not exceed 10.5), while
    // a typed 20 becomes 50.00. The rewrite runs this rule again, and 50.00 then matches what is
    // kept, so the total follows.
    if (amount && coefficient) {
        const Money kept = ActsFigures::keptSurcharge(*typed, *amount, *coefficient);
        if (kept != *typed) {
            setText(txtPagadoRecargo, kept.format(TwoDecimals));
            return;
        }
    }
    computeTotal();
}

void frmNuevaLiquidExtra::otherAmountChanged(QLineEdit* field)
{
    if (Global::LimpiarDecimal(field))
        return;
    // Only a text that is a number updates the total.
    if (ActsFigures::number(field->text()))
        computeTotal();
}

void frmNuevaLiquidExtra::computeTotal()
{
    const ActsFields f = fields();
    const std::optional<Money> total = ActsFigures::total(f);
    if (!total)
        return; // the total stays until the texts are numbers again
    // total_ is what total() returns to code outside the window.
    total_ = *total;
    const QString shown = total_.format(TwoDecimals);
    lblMontoTotal->setText(shown);
    lblTotal->setText(TotalBarText + u'$' + shown);
    const bool positive = total_ > Money();
    // Only a positive total can be saved. For example, an instalment of 1000 with a surcharge of
    // 50 and a credit of 1200 gives −150, which disables both Grabar and Imprimir.
    cmdGrabar->setEnabled(positive);
    // The slip deposits the instalment and its surcharge: a page is printed
    // only for a positive deposit, whose barcode can carry it.
    const std::optional<Money> deposit = ActsFigures::deposit(f);
    cmdImprimir->setEnabled(positive && deposit && *deposit > Money());
}

ActsFields frmNuevaLiquidExtra::fields() const
{
    // The raw texts as they stand; ActsFigures decides which of them are numbers.
    ActsFields f;
    f.nroActa = txtNroActa->text();
    f.nroCuota = txtNroCuota->text();
    f.aPagarActa = txtApagarActa->text();
    f.coef = txtCoef->text();
    f.pagadoRecargo = txtPagadoRecargo->text();
    f.otrosConceptos = txtOtrosConceptos->text();
    f.otrosImporte = txtOtrosImporte->text();
    f.creditoConceptos = txtCreditoConceptos->text();
    f.creditoImporte = txtCreditoImporte->text();
    return f;
}

void frmNuevaLiquidExtra::fill(const ActsFields& f)
{
    // In this order: each number has to be in place before the field the
    // editing rules free with it.
    txtOtrosConceptos->setText(f.otrosConceptos);
    txtCreditoConceptos->setText(f.creditoConceptos);
    txtCreditoImporte->setText(f.creditoImporte);
    txtNroActa->setText(f.nroActa);
    txtNroCuota->setText(f.nroCuota);
    txtApagarActa->setText(f.aPagarActa);
    txtOtrosImporte->setText(f.otrosImporte);
    // The coefficient and the surcharge come last. loading_ does not stop the instalment's rule,
    // which writes both fields from the coefficient in place at that moment, so the saved texts
    // must overwrite that.
    txtCoef->setText(f.coef);
    txtPagadoRecargo->setText(f.pagadoRecargo);
}

void frmNuevaLiquidExtra::load()
{
    // asked becomes opened_ only at the end, after a complete load.
    const Opening asked = members();
    // Read before anything changes: a failed read leaves the window as it was.
    std::optional<PaymentRow> saved;
    // Only a new payment starts blank; a consult and a payment made from an earlier one both read
    // IdOldLiquid.
    if (!ModoAltaNueva)
        saved = Payments::row(IdOldLiquid);

    loading_ = true;
    locked_ = false;
    // The payment belongs to the company it was opened for, whichever
    // company becomes current meanwhile.
    company_ = Global::EmpresaActual;
    cboCopias->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Liquidación Actas") + QStringLiteral("     -     ") + Global::NombreEmpresaActual);
    // Clearing starts each field's rule. With loading_ set, only the coefficient and surcharge
    // rules skip, and editingRules zeroes and locks the dependent amounts.
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        field->setReadOnly(false);
        field->clear();
    }
    for (QLineEdit* amount : {txtApagarActa, txtOtrosImporte, txtCreditoImporte, txtPagadoRecargo})
        amount->setText(zero(TwoDecimals));
    txtCoef->setText(zero(QStringLiteral("0.00000")));
    // All amounts start at zero and read-only. editingRules frees the instalment once the act and
    // instalment numbers are filled, and the surcharge is freed below by a nonzero coefficient.
    for (QLineEdit* field : {txtApagarActa, txtOtrosImporte, txtCreditoImporte, txtPagadoRecargo})
        field->setReadOnly(true);
    // Consult mode hides Grabar, so every load shows it again first.
    cmdGrabar->show();
    if (saved)
        fill(ActsFigures::fieldsOf(*saved));
    if (ModoConsulta) {
        lockForConsult();
    } else {
        IdLiquid = 0; // a payment made from an earlier one is a new payment
        // A loaded coefficient frees its surcharge, as typing it would.
        const std::optional<Money> coefficient = Money::fromText(txtCoef->text());
        setEditable(txtPagadoRecargo, coefficient && !coefficient->isZero());
    }
    try {
        // An overflowing saved figure is reported here, not by rule, and the load still completes.
        computeTotal();
    } catch (const std::overflow_error&) {
        showInvalidNumber();
    }
    loading_ = false;
    // accepted_ starts from the loaded texts, which are the ones a refused change returns to.
    for (QLineEdit* field : findChildren<QLineEdit*>())
        accepted_[field] = field->text();
    opened_ = asked;
    txtNroActa->setFocus();
}

void frmNuevaLiquidExtra::lockForConsult()
{
    // locked_ keeps setEditable from freeing any field until the next load resets it.
    locked_ = true;
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->setReadOnly(true);
    // A hidden Grabar also tells print not to save first.
    cmdGrabar->hide();
}

bool frmNuevaLiquidExtra::save()
{
    BusyCursor busy;
    bool saved = false;
    // A figure that is not a number stops the save before any statement.
    if (std::optional<PaymentRow> row = ActsFigures::rowOf(fields(), company_, IdLiquid)) {
        // saved stays false when rowOf gives nothing, and otherwise takes guarded's result; either
        // way a false value leads to the one error message below.
        saved = guarded(
            [&] {
                // A payment deleted since its last save is written anew.
                if (IdLiquid != 0 && !Payments::row(IdLiquid))
                    row->id = IdLiquid = 0;
                if (IdLiquid != 0)
                    Payments::overwrite(*row);
                else
                    IdLiquid = Payments::insert(*row);
            },
            [](const DbError&) {});
    }
    // The normal pointer returns before either message.
    busy.release();
    if (!saved) {
        dialogs().error(QStringLiteral("ERROR DE GRABACIÓN"),
                        QStringLiteral("No se pudo grabar la liquidación. Verifique los datos."));
        return false;
    }
    if (!quiet_)
        dialogs().info(QStringLiteral("GRABACIÓN"), QStringLiteral("Liquidación grabada."));
    return true;
}

void frmNuevaLiquidExtra::print()
{
    ActsSlipData slip;
    const int copies = cboCopias->currentIndex() + 1;
    // An acts payment has no period: its files carry the month printed.
    const auto fileName = [&slip](int document) {
        // slip is captured by reference, so the name uses the values slip holds when it is called.
        // For act 42 and instalment 3 the name reads as the company's CUIT, the printed month,
        // "Actas 000042 Cuota 3"; the second copy adds " Copia 2".
        QString name = QStringLiteral("%1 %2 Actas %3 Cuota %4")
                           .arg(slip.company.cuit, Clock::today().toString(QStringLiteral("yyyy-MM")),
                                slip.nroActa.trimmed().rightJustified(6, u'0'), slip.nroCuota.trimmed());
        if (document > 0)
            name += QStringLiteral(" Copia %1").arg(document + 1);
        return name;
    };
    PrintOutput output(QString(), fileName);
    // When the output does not start, nothing is saved or printed.
    if (!output.start())
        return;
    BusyCursor busy;
    // Grabar is hidden only in consult mode; in every other mode the payment is saved first,
    // without its own message.
    const bool saving = !cmdGrabar->isHidden();
    bool saved = false;
    if (saving) {
        quiet_ = true;
        saved = save();
        quiet_ = false;
    }
    // The slip takes the field texts after the save has run.
    slip.nroActa = txtNroActa->text();
    slip.nroCuota = txtNroCuota->text();
    slip.aPagarActa = txtApagarActa->text();
    slip.pagadoRecargo = txtPagadoRecargo->text();
    slip.coef = txtCoef->text();
    output.setDocName(QStringLiteral("Pago Actas %1-%2").arg(slip.nroActa, slip.nroCuota));
    PageWriter page(output.surface());
    const PrintOutcome outcome = printOutcome(page, false, [&] {
        try {
            // The company comes from company_, the one the payment was opened for, not the current
            // company.
            const std::optional<CompanyRow> company = Companies::load(company_);
            if (!company)
                throw PrintError(3021, QStringLiteral("No se encuentra la empresa de la liquidación."));
            slip.company = *company;
            printActsCopies(page, BarcodeOptions::hidden(), slip, copies);
        } catch (...) {
            busy.release(); // the error message comes with the normal pointer
            throw;
        }
    });
    // The barcode writes "0" into an empty act number.
    if (txtNroActa->text().isEmpty() && slip.nroActa == QStringLiteral("0"))
        txtNroActa->setText(slip.nroActa);
    busy.release();
    // A failed print ends here, without any confirmation.
    if (outcome == PrintOutcome::Failed)
        return;
    if (outcome == PrintOutcome::Cancelled) {
        // The cancel message depends on whether a save was tried and whether it succeeded.
        dialogs().info(QStringLiteral("INFORMACIÓN"), cancelledMessage(saving, saved));
        return;
    }
    QString message;
    // The message also tells whether the payment was saved, when the print tried to save it.
    if (!saving)
        message = QStringLiteral("Liquidación impresa.");
    else if (saved)
        message = QStringLiteral("Liquidación impresa y grabada.\rActualice la Información de su Empresa ante algún cambio. Gracias");
    else
        message = QStringLiteral("Liquidación impresa.\rLa liquidación no quedó grabada.");
    // A PDF output adds a line naming its folder.
    if (output.toPdf())
        message += u'\r' + output.folderLine();
    dialogs().info(QStringLiteral("INFORMACIÓN"), message);
}
