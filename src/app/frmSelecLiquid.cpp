#include "app/frmSelecLiquid.h"
#include "ui/Widgets.h"

#include "data/DataErrorMessage.h"
#include "data/Database.h"
#include "util/Money.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "ui/AppState.h"

namespace {

QLineEdit* figure(QWidget* parent, const char* name)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setReadOnly(true);
    f->setAlignment(Qt::AlignRight);
    f->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background: rgb(255, 255, 224);"));
    return f;
}

QString periodText(const QSqlQuery& q)
{
    const int rectif = q.value(QStringLiteral("Rectificativa")).toInt();
    return QStringLiteral("%1 - %2 | ").arg(q.value(QStringLiteral("mes")).toInt(), 2, 10, QChar(u'0')).arg(q.value(QStringLiteral("anio")).toInt()) +
           (rectif == 0 ? QStringLiteral("Original") : QStringLiteral("Rectificativa Nº %1").arg(rectif));
}

} // namespace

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
    layout->addLayout(Widgets::buttonRow({cmdAceptar, cmdCancelar}));
    setFixedSize(640, 380);

    connect(ListLiquid, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (!item)
            return;
        try {
            mostrar(item->data(Qt::UserRole).toInt());
        } catch (const MoneyOverflow&) {
            mostrarNumeroNoValido(); // figures saved beyond the money range
        }
    });
    auto aceptar = [this] {
        if (QListWidgetItem* item = ListLiquid->currentItem()) {
            Salida = 1;
            IdLiquid = item->data(Qt::UserRole).toInt();
            hide();
        }
    };
    connect(ListLiquid, &QListWidget::itemDoubleClicked, this, aceptar);
    connect(cmdAceptar, &QPushButton::clicked, this, aceptar);
    setCancelButton(cmdCancelar);
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        Salida = 2;
        hide();
    });
}

void frmSelecLiquid::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activar();
}

void frmSelecLiquid::Activar()
{
    QSqlQuery p = Database::query(QStringLiteral("select * from parametros"));
    if (p.next()) {
        lbl05->setText(QStringLiteral("Pagado ") + formatNumber(p.value(QStringLiteral("porcentaje")).toDouble(), QStringLiteral("0.00")) + u'%');
        lbl2->setText(QStringLiteral("Pagado ") + formatNumber(p.value(QStringLiteral("porcentaje2")).toDouble(), QStringLiteral("0.00")) + u'%');
    }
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
    default:
        break;
    }
}

void frmSelecLiquid::CargarLiquidaciones()
{
    ListLiquid->clear();
    // "extraord desc" with yes as -1 puts the period payments first.
    QSqlQuery q = Database::query(
        QStringLiteral("select id, mes, anio, orig_rect as Rectificativa, extraord, numerador from liquidaciones "
                       "where idmatriz = ? order by extraord desc, anio, mes, orig_rect, numerador"),
        {Global::EmpresaActual});
    while (q.next())
        addEntry(q.value(QStringLiteral("extraord")).toInt() == 0
                     ? periodText(q)
                     : QStringLiteral("Pago Actas No %1").arg(q.value(QStringLiteral("numerador")).toInt()),
                 q.value(0).toInt());
    if (ListLiquid->count() > 0)
        ListLiquid->setCurrentRow(0);
}

void frmSelecLiquid::CargarLiquidacionesMax()
{
    ListLiquid->clear();
    QSqlQuery q = Database::query(
        QStringLiteral("select mes, anio, max(id) as IDMax, max(orig_rect) as Rectificativa from liquidaciones "
                       "where idmatriz = ? and extraord = 0 group by mes, anio order by anio, mes"),
        {Global::EmpresaActual});
    while (q.next())
        addEntry(periodText(q), q.value(QStringLiteral("IDMax")).toInt());
    QSqlQuery a = Database::query(
        QStringLiteral("select id, mes, anio, orig_rect as Rectificativa, extraord, numerador from liquidaciones "
                       "where idmatriz = ? and extraord = -1 order by extraord desc, anio, mes, orig_rect, numerador"),
        {Global::EmpresaActual});
    while (a.next())
        addEntry(QStringLiteral("Pago Actas  No %1").arg(a.value(QStringLiteral("numerador")).toInt()), a.value(0).toInt());
    if (ListLiquid->count() > 0)
        ListLiquid->setCurrentRow(0);
}

void frmSelecLiquid::addEntry(const QString& text, int id)
{
    auto* item = new QListWidgetItem(text, ListLiquid);
    item->setData(Qt::UserRole, id);
}

void frmSelecLiquid::mostrar(int id)
{
    IdLiquid = id;
    QSqlQuery q = Database::query(QStringLiteral("select * from liquidaciones where id = ?"), {id});
    if (!q.next())
        return;
    auto amount = [&](const char* column) { return Money::fromVariant(q.value(QString::fromLatin1(column))); };
    txtEmpleados->setText(q.value(QStringLiteral("totalempleados")).toString());
    txtRemun->setText(amount("total_remuneracion").format());
    const Money paid05 = amount("importepagado05");
    const Money act = amount("importeacta");
    const Money surcharge = amount("pagadocoef"); // null before the upgrade: 0
    const Money dues = amount("otros_importeapagar_credito");
    const Money paid2 = amount("importepagado2");
    txtAPagar05->setText(paid05.format());
    txtApagarActa->setText(act.format());
    txtCred->setText(surcharge.format());
    txtAPagarOtros->setText(dues.format());
    txtApagar2->setText(paid2.format());
    Money total;
    for (QLineEdit* f : {txtAPagar05, txtApagarActa, txtAPagarOtros, txtCred, txtApagar2})
        total += Money::fromText(f->text()).value_or(Money());
    lblSubTotal->setText(total.format());
    lblTotal->setText(total.format());
}
