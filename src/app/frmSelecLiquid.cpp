/*
 * Lists the current company's saved payments, shows the figures of the selected one, and reports
 * the choice through Salida and IdLiquid. It can also export every listed payment to CSV files.
 * Each time the dialog is shown, showEvent runs Activar, which relabels the two percentage rows
 * from the stored parameters and fills the list according to Modo. Each list item keeps its
 * payment id under Qt::UserRole. Changing the current item reads that payment's row into the
 * figure boxes, and accepting copies the item's id into IdLiquid. The caller sets Modo before
 * showing the dialog and reads Salida once it hides.
 */
#include "app/frmSelecLiquid.h"

#include "base/FileNames.h"
#include "ui/Widgets.h"
#include "ui/Fields.h"
#include "ui/WindowGuard.h"

#include "base/BusyCursor.h"
#include "base/UserDialogs.h"
#include "data/Companies.h"
#include "data/FileCopy.h"
#include "data/Parameters.h"
#include "data/Payments.h"
#include "data/PaymentsExport.h"
#include "util/Money.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/AppState.h"

namespace {

// Each figure box is read-only, right-aligned and styled alike; showFigures fills them and later
// sums five of them back from their text.
QLineEdit* figure(QWidget* parent, const char* name)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    Fields::readOnly(f, true);
    f->setAlignment(Qt::AlignRight);
    f->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background: rgb(255, 255, 224);"));
    return f;
}

// The month is zero-padded to two digits, so mes 3 shows as "03" and mes 11 as "11". Rectificativa
// 0 reads "Original", and any other number n reads "Rectificativa Nº n".
QString periodText(const PaymentEntry& e)
{
    return QStringLiteral("%1 - %2 | ").arg(e.mes, 2, 10, QChar(u'0')).arg(e.anio) +
           (e.rectificativa == 0 ? QStringLiteral("Original") : QStringLiteral("Rectificativa Nº %1").arg(e.rectificativa));
}

} // namespace

// Builds the payment list beside the figures and puts the buttons below, in a fixed 640 x 380
// window. The window flags ask for a title bar without the default system buttons.
frmSelecLiquid::frmSelecLiquid(QWidget* parent) : CancelDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSelecLiquid"));
    setWindowTitle(QStringLiteral("Selección de Pagos Generados"));
    setModal(true);
    ListLiquid = new QListWidget(this);
    ListLiquid->setObjectName(QStringLiteral("ListLiquid"));
    ListLiquid->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); font-family: Arial; font-size: 9pt;"));
    txtEmpleados = figure(this, "txtEmpleados");
    txtRemun = figure(this, "txtRemun");
    lbl05 = new QLabel(QStringLiteral("Pagado 0.5%"), this);
    lbl05->setObjectName(QStringLiteral("lbl05"));
    txtAPagar05 = figure(this, "txtAPagar05");
    txtApagarActa = figure(this, "txtApagarActa");
    txtCred = figure(this, "txtCred");
    txtAPagarOtros = figure(this, "txtAPagarOtros");
    lbl2 = new QLabel(QStringLiteral("Pagado 2%"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    txtApagar2 = figure(this, "txtApagar2");
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSubTotal = new QLabel(this);
    lblSubTotal->setObjectName(QStringLiteral("lblSubTotal"));
    lblSubTotal->hide();
    cmdAceptar = Widgets::button(this, QStringLiteral("&Aceptar"), "cmdAceptar");
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");
    // Enter triggers Aceptar.
    cmdAceptar->setDefault(true);
    cmdExportar = Widgets::button(this, QStringLiteral("&Exportar Pagos..."), "cmdExportar");
    // Enter means "Aceptar" even while the export button has the focus.
    cmdExportar->setAutoDefault(false);

    auto* list = new QGroupBox(this);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(ListLiquid);
    auto* figures = new QGroupBox(this);
    auto* form = new QFormLayout(figures);
    form->addRow(QStringLiteral("Empleados   "), txtEmpleados);
    form->addRow(QStringLiteral("Remuneraciones   "), txtRemun);
    form->addRow(lbl05, txtAPagar05);
    form->addRow(QStringLiteral("Pagado Acta"), txtApagarActa);
    form->addRow(QStringLiteral("Recargo"), txtCred);
    auto* line1 = new QFrame(figures);
    line1->setFrameShape(QFrame::HLine);
    form->addRow(line1);
    form->addRow(QStringLiteral("Pagado Cuota Sindical"), txtAPagarOtros);
    form->addRow(lbl2, txtApagar2);
    auto* line2 = new QFrame(figures);
    line2->setFrameShape(QFrame::HLine);
    form->addRow(line2);
    form->addRow(QStringLiteral("Total"), lblTotal);
    auto* hiddenSub = new QLabel(QStringLiteral("Sub Total"), figures);
    hiddenSub->hide();
    auto* top = new QHBoxLayout;
    top->addWidget(list, 1);
    top->addWidget(figures, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The export button goes first in the row, ahead of Aceptar and Cancelar.
    QHBoxLayout* buttons = Widgets::buttonRow({cmdAceptar, cmdCancelar});
    buttons->insertWidget(0, cmdExportar);
    layout->addLayout(buttons);
    setFixedSize(640, 380);

    // Each new current item refreshes the figures, including the one set by setCurrentRow(0) after
    // a load. A null item, as when the list is emptied, leaves the figures as they were.
    connect(ListLiquid, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            guarded([&] { showFigures(item->data(Qt::UserRole).toInt()); });
    });
    // Accepting needs a current item. With an empty list, neither the button nor a double click
    // does anything, and Salida keeps its previous value.
    auto aceptar = [this] {
        if (QListWidgetItem* item = ListLiquid->currentItem()) {
            Salida = 1;
            // showFigures already sets IdLiquid. Setting it again here ties it to the item
            // actually accepted.
            IdLiquid = item->data(Qt::UserRole).toInt();
            hide();
        }
    };
    connect(ListLiquid, &QListWidget::itemDoubleClicked, this, aceptar);
    connect(cmdAceptar, &QPushButton::clicked, this, aceptar);
    setCancelButton(cmdCancelar);
    connect(cmdExportar, &QPushButton::clicked, this, [this] {
        guarded([this] { exportarPagos(); });
        // Back to the choice of a payment, where Enter accepts it.
        ListLiquid->setFocus(Qt::OtherFocusReason);
    });
    // Cancelling sets Salida to 2 but leaves IdLiquid at whatever the last shown figures set.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        Salida = 2;
        hide();
    });
}

void frmSelecLiquid::showEvent(QShowEvent* event)
{
    // Activar runs on every showing, so the list and the percentage labels are reloaded each time
    // the dialog reappears.
    QDialog::showEvent(event);
    guarded([this] { Activar(); });
}

void frmSelecLiquid::Activar()
{
    // The percentage labels follow the stored parameters, formatted with the "0.00" pattern.
    const Parametros p = Parameters::read();
    lbl05->setText(QStringLiteral("Pagado ") + formatNumber(p.porcentaje, QStringLiteral("0.00")) + u'%');
    lbl2->setText(QStringLiteral("Pagado ") + formatNumber(p.porcentaje2, QStringLiteral("0.00")) + u'%');
    switch (Modo) {
    case 1:
        setWindowTitle(QStringLiteral("Selección de Pagos - Generación de Nueva Liquidación"));
        CargarLiquidaciones();
        break;
    case 2:
        setWindowTitle(QStringLiteral("Selección de Pagos - Eliminación"));
        CargarLiquidacionesMax();
        break;
    case 3:
        setWindowTitle(QStringLiteral("Selección de Pagos Generados - Consulta"));
        CargarLiquidaciones();
        break;
    // Any other Modo leaves the title and the list untouched, so the list keeps what an earlier
    // showing loaded.
    default:
        break;
    }
}

// Replaces the list with every payment listed for the current company. Extraordinary payments show
// their act number and the rest show their period. Making the first row current shows its figures
// through currentItemChanged. An empty list leaves the figures from before.
void frmSelecLiquid::CargarLiquidaciones()
{
    ListLiquid->clear();
    for (const PaymentEntry& e : Payments::listAll(Global::EmpresaActual))
        addEntry(e.extraord ? QStringLiteral("Pago Actas No %1").arg(e.numerador) : periodText(e), e.id);
    if (ListLiquid->count() > 0)
        ListLiquid->setCurrentRow(0);
}

// Same as CargarLiquidaciones but with only the payments Payments::listDeletable returns, used for
// Modo 2.
void frmSelecLiquid::CargarLiquidacionesMax()
{
    ListLiquid->clear();
    for (const PaymentEntry& e : Payments::listDeletable(Global::EmpresaActual))
        addEntry(e.extraord ? QStringLiteral("Pago Actas  No %1").arg(e.numerador) : periodText(e), e.id);
    if (ListLiquid->count() > 0)
        ListLiquid->setCurrentRow(0);
}

// The item is appended to ListLiquid by being created with it as parent. The id stored under
// Qt::UserRole is what selection, acceptance and export read.
void frmSelecLiquid::addEntry(const QString& text, int id)
{
    auto* item = new QListWidgetItem(text, ListLiquid);
    item->setData(Qt::UserRole, id);
}

void frmSelecLiquid::showFigures(int id)
{
    // IdLiquid is set before the lookup, so it follows the current item even when the row is
    // missing. A missing row then leaves the boxes showing the previous payment's figures.
    IdLiquid = id;
    const std::optional<PaymentRow> row = Payments::row(id);
    if (!row)
        return;
    txtEmpleados->setText(QString::number(row->totalempleados));
    txtRemun->setText(row->total_remuneracion.format());
    txtAPagar05->setText(row->importepagado05.format());
    // A null importeacta shows as the formatting of a zero Money.
    txtApagarActa->setText(row->importeacta.value_or(Money()).format());
    // Null before the upgrade: 0.
    txtCred->setText(Money::fromDoubleOrZero(row->pagadocoef.value_or(0)).format());
    txtAPagarOtros->setText(row->otros_importeapagar_credito.format());
    txtApagar2->setText(row->importepagado2.format());
    // The total is summed from the text of the five amount boxes, so it matches what is displayed.
    // Employees and remuneration stay out of it, and a box whose text does not parse counts as
    // zero.
    Money total;
    for (QLineEdit* f : {txtAPagar05, txtApagarActa, txtAPagarOtros, txtCred, txtApagar2})
        total += Money::fromText(f->text()).value_or(Money());
    lblSubTotal->setText(total.format());
    lblTotal->setText(total.format());
}

// Exports every payment in the list, in list order, not only the selected one.
void frmSelecLiquid::exportarPagos()
{
    QList<int> ids;
    for (int i = 0; i < ListLiquid->count(); ++i)
        ids << ListLiquid->item(i)->data(Qt::UserRole).toInt();
    if (ids.isEmpty()) {
        dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("No hay pagos para exportar."));
        return;
    }
    // The proposed name is "Pagos" plus the business name made usable for a file system; a name
    // "A/B" gives "Pagos A-B.csv". An unknown company, or a name that cleans to empty, leaves
    // "Pagos.csv".
    QString name = QStringLiteral("Pagos");
    if (const std::optional<CompanyEntry> company = Companies::nameAndCuit(Global::EmpresaActual)) {
        const QString business = FileNames::usable(company->razonsocial);
        if (!business.isEmpty())
            name += u' ' + business;
    }
    const QString path = dialogs().saveFile(QStringLiteral("Exportar Pagos"), QDir::homePath(),
                                            QStringLiteral("Planillas CSV (*.csv)"), name + QStringLiteral(".csv"),
                                            QStringLiteral("csv"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;

    // Payments that fail to load are skipped. The busy cursor covers only the loading, ending at
    // the close of the block.
    QList<Payment> payments;
    {
        BusyCursor busy;
        for (int id : ids)
            if (std::optional<Payment> p = Payments::load(id))
                payments << *p;
    }
    const PaymentsExport::Texts texts = PaymentsExport::compose(payments);
    // The payments file comes first. A second file for the branch lines is added only when the
    // composed text has lines, and the final message reads files[1] on that basis.
    QList<QPair<QString, QString>> files{{path, texts.payments}};
    if (texts.hasLines)
        files.append({PaymentsExport::linesFileFor(path), texts.lines});
    // Every target is checked before anything is written. Declining to replace any one of them
    // cancels the whole export, so nothing is written at all.
    for (const auto& file : files)
        if (QFileInfo::exists(file.first) &&
            !dialogs().confirmDestructive(QStringLiteral("EXPORTAR PAGOS"),
                                          QStringLiteral("El archivo %1 ya existe.\n¿Desea reemplazarlo?")
                                              .arg(QDir::toNativeSeparators(file.first))))
            return;

    BusyCursor busy;
    QString failed;
    if (const std::error_code error = PaymentsExport::write(files, &failed)) {
        // The hourglass is released before the error box appears. failed names the file that could
        // not be written.
        busy.release();
        dialogs().error(QStringLiteral("ERROR"), QStringLiteral("No se pudieron exportar los pagos: no se pudo escribir "
                                                                "el archivo %1.\n%2")
                                                     .arg(QDir::toNativeSeparators(failed), FileCopy::describe(error)));
        return;
    }
    busy.release();
    QString done = QStringLiteral("Pagos exportados a %1.").arg(QDir::toNativeSeparators(path));
    // files[1] exists exactly when hasLines is true, as appended above.
    if (texts.hasLines)
        done += QStringLiteral("\nLíneas de sucursales en %1.").arg(QDir::toNativeSeparators(files[1].first));
    dialogs().info(QStringLiteral("INFORMACIÓN"), done);
}
