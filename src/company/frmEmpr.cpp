/*
 * Maintains the company records in one window. The company list is fed by a CompanyListModel, and
 * choosing a row while browsing loads that company into the fields through display(). setMode
 * switches between browse, add and modify; lock() opens the fields and swaps the locality text for
 * its combo. Grabar validates, saves and returns to browse, while Cancelar or closing drops the
 * edit by redisplaying the selected company. fillingList_, settingBranches_ and checkingCuit_ mute
 * the handlers while the code itself changes the list, the branch choice or the focus.
 */
#include "company/frmEmpr.h"
#include "ui/Widgets.h"

#include "ui/AppState.h"
#include "base/BusyCursor.h"
#include "base/UserDialogs.h"
#include "ui/WindowGuard.h"
#include "company/CompanyListModel.h"
#include "company/CompanyLookups.h"
#include "company/frmAltaLocalidad.h"
#include "company/frmBuscaRubro.h"
#include "data/Branches.h"
#include "data/Companies.h"
#include "data/DataErrorMessage.h"
#include "data/Payments.h"
#include "data/ReferenceLists.h"
#include "base/Clock.h"
#include "ui/Fields.h"
#include "ui/OptionalDate.h"
#include "util/NumericText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The unfilled CUIT, set in the CUIT field when a company is added and after one is deleted.
const QString emptyCuit = QStringLiteral("__-________-_");

// A failure reading the company records.
void recordCursorFailed(const DbError& e)
{
    // The database's description follows the caption directly.
    dialogs().plain(QStringLiteral("Evento de error de datos:") + e.description());
}

// A text colour through the palette: a style sheet per field made the
// window markedly slower to open.
void textColour(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Text, colour);
    w->setPalette(palette);
}

// A line edit in the fields' dark blue; a limit of 0 leaves Qt's default maximum length.
QLineEdit* field(QWidget* parent, const char* name, int limit)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (limit > 0)
        edit->setMaxLength(limit);
    textColour(edit, QColor(0, 0, 128));
    return edit;
}

} // namespace

frmEmpr::frmEmpr(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEmpr"));
    setWindowTitle(QStringLiteral("Datos Empresas"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Arial 8.25 point for the whole window; the child widgets inherit it unless given their own.
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    setFont(arial);

    // The numbered fields map to the record as display() and Grabar use them: 0 CUIT, 1 name, 2
    // trade name, 3 street, 4 number, 5 floor, 6 apartment, 7 office, 8 postal code, 9 locality,
    // 10 province, 11 e-mail, 12 telephones.
    txtField0 = field(this, "txtField0", 0);
    Fields::cuit(txtField0);
    txtField0->setMinimumWidth(120);
    OptJoF0 = new QRadioButton(QStringLiteral("Persona Jurídica"), this);
    OptJoF0->setObjectName(QStringLiteral("OptJoF0"));
    OptJoF1 = new QRadioButton(QStringLiteral("Persona Física"), this);
    OptJoF1->setObjectName(QStringLiteral("OptJoF1"));
    lblNombre = new QLabel(QStringLiteral("Razón Social(*)"), this);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    txtField1 = field(this, "txtField1", 50);
    QFont bold = txtField1->font();
    bold.setBold(true);
    txtField1->setFont(bold);
    txtField2 = field(this, "txtField2", 50);
    txtField3 = field(this, "txtField3", 50);
    txtField4 = field(this, "txtField4", 10);
    txtField5 = field(this, "txtField5", 10);
    txtField6 = field(this, "txtField6", 10);
    txtField7 = field(this, "txtField7", 10);
    txtField12 = field(this, "txtField12", 50);
    txtField8 = field(this, "txtField8", 8);
    txtField9 = field(this, "txtField9", 50);
    txtField10 = field(this, "txtField10", 50);
    txtField11 = field(this, "txtField11", 50);
    // Locality and province are left out because only the lookup fills them, and the e-mail is
    // lower-cased instead.
    for (QLineEdit* upper : {txtField1, txtField2, txtField3, txtField4, txtField5, txtField6, txtField7, txtField12, txtField8})
        Fields::upperCase(upper);
    Fields::lowerCase(txtField11);
    cboLocal = new QComboBox(this);
    cboLocal->setObjectName(QStringLiteral("cboLocal"));
    cboRubro = new QComboBox(this);
    cboRubro->setObjectName(QStringLiteral("cboRubro"));
    // A fixed-pitch font, so the descriptions padded to 58 characters by
    // CompanyLookups::categoryEntry put every code in the same column.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(8.25);
    courier.setStyleHint(QFont::Monospace);
    cboRubro->setFont(courier);
    lblTieneSuc = new QLabel(QStringLiteral("Agrega Sucursales"), this);
    OptTieneSuc0 = new QRadioButton(QStringLiteral("Si"), this);
    OptTieneSuc0->setObjectName(QStringLiteral("OptTieneSuc0"));
    OptTieneSuc1 = new QRadioButton(QStringLiteral("No"), this);
    OptTieneSuc1->setObjectName(QStringLiteral("OptTieneSuc1"));
    // Two separate choices on one window.
    auto* personKind = new QButtonGroup(this);
    personKind->addButton(OptJoF0);
    personKind->addButton(OptJoF1);
    auto* hasBranches = new QButtonGroup(this);
    hasBranches->addButton(OptTieneSuc0);
    hasBranches->addButton(OptTieneSuc1);
    // Chosen once in their groups: before, the four buttons of one parent
    // were one choice, and choosing "No" cleared "Persona Jurídica".
    OptJoF0->setChecked(true);
    OptTieneSuc1->setChecked(true);
    Widgets::tabToChosen(personKind);
    Widgets::tabToChosen(hasBranches);
    // The model belongs to this window and is refilled only through fillCompanies.
    companies_ = new CompanyListModel(this);
    ListEmpresas = new QListView(this);
    ListEmpresas->setObjectName(QStringLiteral("ListEmpresas"));
    ListEmpresas->setModel(companies_);
    ListEmpresas->setUniformItemSizes(true);
    textColour(ListEmpresas, QColor(0, 0, 255));
    QFont boldList = ListEmpresas->font();
    boldList.setBold(true);
    ListEmpresas->setFont(boldList);
    dtpInicio = new QDateEdit(this);
    dtpInicio->setObjectName(QStringLiteral("dtpInicio"));
    dtpInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpInicio->setCalendarPopup(true);
    dtpInicio->setToolTip(QStringLiteral("Recuerde ingresar fecha de inicio de actividades"));
    OptionalDate::install(dtpInicio); // a company may have no start date
    imgBuscar = new QToolButton(this);
    imgBuscar->setObjectName(QStringLiteral("imgBuscar"));
    imgBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    imgBuscar->setToolTip(QStringLiteral("Busqueda de Rubros"));
    lblBuscar = new QLabel(QStringLiteral("Buscar Código de Rubros"), this);
    cmdSucursales = Widgets::button(this, QStringLiteral("&Sucursales"), "cmdSucursales");
    cmdAgregar = Widgets::button(this, QStringLiteral("&Agregar"), "cmdAgregar");
    cmdModificar = Widgets::button(this, QStringLiteral("&Modificar"), "cmdModificar");
    cmdBorrar = Widgets::button(this, QStringLiteral("&Borrar"), "cmdBorrar");
    cmdGrabar = Widgets::button(this, QStringLiteral("&Grabar"), "cmdGrabar");
    cmdCerrar = Widgets::button(this, QStringLiteral("&Cerrar"), "cmdCerrar");
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");

    // The CUIT with the person kind, and the name, across the top; below, the
    // left column of fields beside the company list, which takes the room it
    // needs to show the CUIT and a good part of the name; then the category
    // and the buttons.
    auto* cuitRow = new QHBoxLayout;
    auto* cuitLabel = new QLabel(QStringLiteral("C.U.I.T (*)"), this);
    cuitRow->addWidget(cuitLabel);
    cuitRow->addWidget(txtField0);
    cuitRow->addSpacing(12);
    cuitRow->addWidget(OptJoF0);
    cuitRow->addWidget(OptJoF1);
    cuitRow->addStretch();
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblNombre);
    nameRow->addWidget(txtField1, 1);

    auto* form = new QGridLayout;
    form->setVerticalSpacing(2);
    int row = 0;
    // Each row puts a caption in column 0 and its field from column 1 across span columns. A span
    // of 1 leaves columns 2 and 3 free, as for the number, office and postal code.
    auto addRow = [&](const QString& label, QWidget* w, int span = 3) {
        form->addWidget(new QLabel(label, this), row, 0);
        form->addWidget(w, row, 1, 1, span);
        ++row;
    };
    addRow(QStringLiteral("Nombre Fantasía"), txtField2);
    addRow(QStringLiteral("Calle(*)"), txtField3);
    addRow(QStringLiteral("Número(*)"), txtField4, 1);
    form->addWidget(new QLabel(QStringLiteral("Piso"), this), row, 0);
    form->addWidget(txtField5, row, 1);
    form->addWidget(new QLabel(QStringLiteral("Dpto."), this), row, 2);
    form->addWidget(txtField6, row++, 3);
    addRow(QStringLiteral("Oficina"), txtField7, 1);
    addRow(QStringLiteral("Teléfono"), txtField12);
    addRow(QStringLiteral("Código Postal(*)"), txtField8, 1);
    // The locality text and its combo share one cell: lock() shows the text while browsing and the
    // combo while editing.
    form->addWidget(new QLabel(QStringLiteral("Localidad(*)"), this), row, 0);
    form->addWidget(txtField9, row, 1, 1, 3);
    form->addWidget(cboLocal, row++, 1, 1, 3);
    addRow(QStringLiteral("Provincia(*)"), txtField10);
    addRow(QStringLiteral("E-Mail"), txtField11);
    auto* hasBranchesRow = new QHBoxLayout;
    hasBranchesRow->addWidget(OptTieneSuc0);
    hasBranchesRow->addWidget(OptTieneSuc1);
    hasBranchesRow->addStretch();
    form->addWidget(lblTieneSuc, row, 0);
    form->addLayout(hasBranchesRow, row++, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    // The labels' column as wide as its widest caption in either person kind,
    // so that the fields do not move when "Persona Física" is chosen.
    lblNombre->setText(QStringLiteral("Apellido y Nombre(*)"));
    const int labelWidth = lblNombre->sizeHint().width();
    lblNombre->setText(QStringLiteral("Razón Social(*)"));
    lblNombre->setMinimumWidth(labelWidth);
    cuitLabel->setMinimumWidth(labelWidth);
    form->setColumnMinimumWidth(0, labelWidth);

    auto* companies = new QGroupBox(QStringLiteral(" Seleccionar Empresa"), this);
    auto* companiesLayout = new QVBoxLayout(companies);
    companiesLayout->setContentsMargins(4, 4, 4, 4);
    companiesLayout->addWidget(ListEmpresas);
    // Room for the CUIT, " | " and 35 characters of a name, and a scroll bar.
    const QFontMetrics listFont(ListEmpresas->font());
    // Measured after the list font was made bold, so the width follows the bold glyphs.
    ListEmpresas->setMinimumWidth(listFont.horizontalAdvance(QString(CompanyLookups::cuitWidth(), u'0') +
                                                             QStringLiteral(" | ") + QString(35, u'N')) +
                                  ListEmpresas->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                  2 * ListEmpresas->frameWidth() + 4);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(companies, 1);
    right->addWidget(new QLabel(QStringLiteral("Inicio de Actividades (*)"), this));
    right->addWidget(dtpInicio);
    auto* search = new QHBoxLayout;
    search->addWidget(imgBuscar);
    search->addWidget(lblBuscar, 1);
    right->addLayout(search);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(right, 0);
    auto* category = new QHBoxLayout;
    category->addWidget(new QLabel(QStringLiteral("Código de Rubro (*)"), this));
    category->addWidget(cboRubro, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("(*) Datos Obligatorios"), this));
    buttons->addStretch();
    for (QPushButton* b : {cmdSucursales, cmdAgregar, cmdModificar, cmdBorrar, cmdGrabar, cmdCerrar, cmdCancelar})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(cuitRow);
    layout->addLayout(nameRow);
    layout->addLayout(top, 1);
    layout->addLayout(category);
    layout->addLayout(buttons);

    // What each mode hides keeps its room, so that nothing else moves.
    for (QWidget* w : std::initializer_list<QWidget*>{txtField9, cboLocal, lblTieneSuc, OptTieneSuc0, OptTieneSuc1,
                                                      imgBuscar, lblBuscar}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // Tab follows the rows, top to bottom and left to right.
    Widgets::tabOrder({txtField0, OptJoF0, OptJoF1, txtField1, txtField2, txtField3, txtField4, txtField5, txtField6,
                       txtField7, txtField12, txtField8, txtField9, cboLocal, txtField10, txtField11, OptTieneSuc0,
                       OptTieneSuc1, ListEmpresas, dtpInicio, imgBuscar, cboRubro, cmdSucursales, cmdAgregar,
                       cmdModificar, cmdBorrar, cmdGrabar, cmdCerrar, cmdCancelar});

    // Only browsing follows the list. fillingList_ skips the change that fillCompanies makes
    // itself, since it then calls display() once on its own.
    connect(ListEmpresas->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && mode_ == Mode::Browse && !fillingList_)
            display(companies_->idAt(current.row()));
    });
    connect(OptJoF0, &QRadioButton::toggled, this, &frmEmpr::personKindChanged);
    // toggled fires when "Si" is checked and when it is unchecked, so hasBranchesChanged runs for
    // either choice.
    connect(OptTieneSuc0, &QRadioButton::toggled, this, &frmEmpr::hasBranchesChanged);
    // Its signal is blocked in lock() and BuscarLocalidad while the combo is refilled, so only
    // real choices reach localityChosen.
    connect(cboLocal, &QComboBox::currentIndexChanged, this, &frmEmpr::localityChosen);
    connect(cmdAgregar, &QPushButton::clicked, this, &frmEmpr::Agregar);
    connect(cmdModificar, &QPushButton::clicked, this, &frmEmpr::Modificar);
    connect(cmdGrabar, &QPushButton::clicked, this, &frmEmpr::Grabar);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmEmpr::Cancelar);
    connect(cmdBorrar, &QPushButton::clicked, this, &frmEmpr::Borrar);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    // The pointer is restored before a failure is reported.
    connect(cmdSucursales, &QPushButton::clicked, this, guard([this] {
        BusyCursor busy;
        if (openBranches)
            openBranches();
    }));
    connect(imgBuscar, &QToolButton::clicked, this, [this] {
        if (mode_ == Mode::Browse)
            return;
        // Not modal: it writes the chosen category straight into cboRubro and is deleted when
        // closed.
        auto* search = new frmBuscaRubro(cboRubro, this);
        search->show(); // without waiting for it
    });
    // Watched across the application, so leaving the CUIT field is seen whatever control takes the
    // focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == txtField0)
            checkCuitOnLeave(now);
    });
    // The postal code and the start date are handled in eventFilter.
    txtField8->installEventFilter(this);
    dtpInicio->installEventFilter(this);
    // In both edit modes, entering the CUIT selects it so that typing replaces it; the name is
    // selected only when it starts with '*'.
    Fields::selectAllOnEntry(txtField0, [this] { return mode_ != Mode::Browse; });
    Fields::selectAllOnEntry(txtField1, [this] { return mode_ != Mode::Browse && txtField1->text().startsWith(u'*'); });

    // Opening: browse mode, locked, categories, then companies.
    setMode(Mode::Browse);
    // Categories come before companies because display() looks for the company's category code
    // among cboRubro's entries.
    fillCategories();
    fillCompanies(0);
    ListEmpresas->setFocus(); // taken when the window shows
}

// The thirteen line edits, so they can be cleared, locked and rewound together.
QList<QLineEdit*> frmEmpr::textFields() const
{
    return {txtField0, txtField1, txtField2, txtField3, txtField4, txtField5, txtField6,
            txtField7, txtField8, txtField9, txtField10, txtField11, txtField12};
}

void frmEmpr::fillCategories()
{
    cboRubro->clear();
    QStringList entries;
    // Entries are gathered first and added in one call. A failed read is reported by
    // recordCursorFailed and leaves the combo without the entries.
    guarded(
        [&] {
            for (const Category& c : ReferenceLists::categoriesByDescription())
                entries << CompanyLookups::categoryEntry(c.descripcion, c.codigo);
        },
        recordCursorFailed);
    cboRubro->addItems(entries);
    // No category shows as chosen until display() or the user picks one.
    cboRubro->setCurrentIndex(-1);
}

void frmEmpr::fillCompanies(int selectId)
{
    fillingList_ = true;
    // A failed reload is reported, and the model's reset leaves the list empty.
    guarded([this] { companies_->reload(); }, recordCursorFailed);
    int row = companies_->rowOf(selectId);
    // An id not in the list, such as 0, falls back to the first company. An empty list leaves row
    // -1, whose index is invalid, and the fields are cleared.
    if (row < 0 && companies_->rowCount() > 0)
        row = 0;
    // This emits currentChanged, which is ignored while fillingList_ is set.
    ListEmpresas->setCurrentIndex(companies_->index(row));
    fillingList_ = false;
    if (row >= 0)
        display(companies_->idAt(row));
    else
        clearFields();
}

void frmEmpr::clearFields()
{
    // With currentId_ 0, Modificar and Borrar have nothing to act on and the branch button hides.
    currentId_ = 0;
    for (QLineEdit* f : textFields())
        f->clear();
    txtField0->setText(QString());
    OptionalDate::set(dtpInicio, QDate());
    cboRubro->setCurrentIndex(-1);
    updateBranchButton();
}

void frmEmpr::display(int id)
{
    std::optional<CompanyRow> row;
    // A failed read leaves the fields as they were; a record that no longer exists clears them.
    if (!guarded([&] { row = Companies::load(id); }, recordCursorFailed))
        return;
    if (!row) {
        clearFields();
        return;
    }
    currentId_ = id;
    txtField0->setText(row->cuit);
    txtField1->setText(row->razonsocial);
    txtField2->setText(row->fantasia);
    txtField3->setText(row->calle);
    txtField4->setText(row->numero);
    txtField5->setText(row->piso);
    txtField6->setText(row->dpto);
    txtField7->setText(row->oficina);
    txtField8->setText(row->codpost);
    txtField9->setText(row->localidad);
    txtField10->setText(row->codprov);
    txtField11->setText(row->email);
    txtField12->setText(row->telefonos);
    OptionalDate::set(dtpInicio, row->fechainicio);
    (row->fisica ? OptJoF1 : OptJoF0)->setChecked(true);
    const QString& code = row->codrubro;
    // Each entry is matched by the code after its last " - ". An empty code, or one with no entry,
    // leaves no category chosen.
    int category = -1;
    for (int i = 0; i < cboRubro->count() && !code.isEmpty(); ++i)
        if (CompanyLookups::categoryCode(cboRubro->itemText(i)) == code)
            category = i;
    cboRubro->setCurrentIndex(category);
    // Set so that the handler does not count branches for a choice that only mirrors the record.
    settingBranches_ = true;
    (row->sucursales ? OptTieneSuc0 : OptTieneSuc1)->setChecked(true);
    settingBranches_ = false;
    updateBranchButton();
    // The shown company becomes the application's current one, named as its list entry.
    Global::EmpresaActual = id;
    Global::NombreEmpresaActual = CompanyLookups::companyEntry(row->cuit, row->razonsocial);
    // Each text from its beginning, where a narrow field would show its end.
    for (QLineEdit* f : textFields())
        f->setCursorPosition(0);
}

void frmEmpr::setMode(Mode mode)
{
    mode_ = mode;
    const bool browse = mode == Mode::Browse;
    // While browsing, the list buttons are shown; in the edit modes only Grabar, Cancelar and the
    // category search are.
    cmdAgregar->setVisible(browse);
    cmdModificar->setVisible(browse);
    cmdBorrar->setVisible(browse);
    cmdCerrar->setVisible(browse);
    cmdGrabar->setVisible(!browse);
    cmdCancelar->setVisible(!browse);
    imgBuscar->setVisible(!browse);
    lblBuscar->setVisible(!browse);
    // lock() and updateBranchButton run after mode_ is set because the button reads it.
    lock(browse);
    updateBranchButton();
    // Back in browse mode the keys go to the company list, not to whichever
    // button took the place of "&Grabar" or "&Cancelar".
    if (browse && isAncestorOf(QApplication::focusWidget()))
        ListEmpresas->setFocus();
}

void frmEmpr::lock(bool locked)
{
    // Locality and province stay read-only even while editing, because localityChosen writes them
    // from the combo.
    for (QLineEdit* f : textFields())
        Fields::readOnly(f, locked || f == txtField9 || f == txtField10);
    for (QWidget* w : {static_cast<QWidget*>(OptJoF0), static_cast<QWidget*>(OptJoF1), static_cast<QWidget*>(OptTieneSuc0),
                       static_cast<QWidget*>(OptTieneSuc1), static_cast<QWidget*>(dtpInicio), static_cast<QWidget*>(cboRubro)})
        w->setEnabled(!locked);
    // The list is enabled only while locked, so the selected company cannot change during an edit.
    ListEmpresas->setEnabled(locked);
    if (locked) {
        // Cleared quietly, so localityChosen does not rewrite the locality and province shown
        // while browsing.
        const QSignalBlocker quiet(cboLocal);
        cboLocal->clear();
    }
    cboLocal->setVisible(!locked);
    txtField9->setVisible(locked);
    lblTieneSuc->setVisible(!locked);
    OptTieneSuc0->setVisible(!locked);
    OptTieneSuc1->setVisible(!locked);
}

void frmEmpr::updateBranchButton()
{
    // The button shows only for a saved company (id not 0) marked with branches, and never while
    // adding.
    cmdSucursales->setVisible(mode_ != Mode::Add && currentId_ != 0 && OptTieneSuc0->isChecked());
}

void frmEmpr::personKindChanged()
{
    lblNombre->setText(OptJoF1->isChecked() ? QStringLiteral("Apellido y Nombre(*)") : QStringLiteral("Razón Social(*)"));
}

void frmEmpr::hasBranchesChanged()
{
    if (settingBranches_)
        return;
    // A count is needed only when an existing company is switched to "No" outside add mode; while
    // browsing the buttons are disabled.
    if (OptTieneSuc1->isChecked() && currentId_ != 0 && mode_ != Mode::Add) {
        int branches = 0;
        // Unable to count, the choice goes back to "Si" as when there are branches.
        const bool counted = guarded([&] { branches = Branches::countFor(currentId_); });
        if (branches != 0)
            dialogs().error(QStringLiteral("ERROR DE DATOS"),
                            QStringLiteral("La empresa seleccionada tiene sucursales registradas.\rPara marcarla como "
                                           "empresa sin sucursales primero debe borrar las que ya están registradas."));
        if (!counted || branches != 0) {
            // settingBranches_ keeps the toggled signal from this reverse from running the check
            // again.
            settingBranches_ = true;
            OptTieneSuc0->setChecked(true);
            settingBranches_ = false;
        }
    }
    updateBranchButton();
}

void frmEmpr::localityChosen(int index)
{
    // -1 comes from clearing or from setCurrentIndex(-1), and leaves the fields alone.
    if (index < 0)
        return;
    txtField9->setText(cboLocal->itemText(index));
    QString province;
    // The item data is the province id that BuscarLocalidad stored. A failed read or an empty name
    // keeps the province already shown.
    guarded([&] { province = ReferenceLists::provinceName(cboLocal->itemData(index).toInt()); });
    if (!province.isEmpty())
        txtField10->setText(province);
}

void frmEmpr::BuscarLocalidad(bool quiet, bool offer)
{
    // quiet is false only on leaving the postal code field.
    if (!quiet)
        dialogs().plain(QStringLiteral("Recuerde Seleccionar la Provincia y Localidad correcta"));
    const QString typed = txtField8->text();
    const QString digits = CompanyLookups::postalDigits(typed);
    // A code with no digits is not looked up and changes nothing.
    if (typed.isEmpty() || digits.isEmpty())
        return;
    QList<Locality> found;
    // A failed lookup is not reported: it empties the fields as when nothing matches.
    const bool looked = guarded([&] { found = ReferenceLists::localitiesFor(digits); }, [](const DbError&) {});
    {
        // Blocked while the combo is refilled, so no intermediate index reaches localityChosen.
        const QSignalBlocker block(cboLocal);
        cboLocal->clear();
        for (const auto& l : found)
            cboLocal->addItem(l.name, l.idProvincia);
        cboLocal->setCurrentIndex(-1);
    }
    // When nothing matches, or the lookup fails, the postal code, locality and province are
    // emptied.
    if (found.isEmpty()) {
        txtField8->clear();
        txtField9->clear();
        txtField10->clear();
        // Adding is offered only after a lookup that ran and found nothing, not after a database
        // failure.
        const QString added = offer && looked ? frmAltaLocalidad::offer(typed, this) : QString();
        if (added.isEmpty()) {
            txtField8->setFocus();
            return;
        }
        // Filled as a lookup of the code now fills them, the new locality chosen.
        txtField8->setText(typed);
        // Puts back the typed code, cleared above, and looks it up again quietly. The combo then
        // includes the new locality, which is chosen by name.
        BuscarLocalidad(true);
        const int chosen = cboLocal->findText(added);
        if (chosen >= 0)
            cboLocal->setCurrentIndex(chosen);
        cboLocal->setFocus();
        return;
    }
    // This runs outside the blocker, so choosing the first locality reaches localityChosen and
    // fills the locality and province. A code shared by two localities shows the first.
    cboLocal->setCurrentIndex(0);
}

void frmEmpr::checkCuitOnLeave(QWidget* next)
{
    // Only a move to another control of this window counts as leaving the
    // field (not a switch to another window or program).
    if (mode_ == Mode::Browse || checkingCuit_ || !isVisible() || !Fields::movedWithin(this, next, cmdCancelar))
        return;
    // A zero timer lets the focus change finish before anything is checked.
    QTimer::singleShot(0, this, &frmEmpr::checkCuitAfterMove);
}

void frmEmpr::checkCuitAfterMove()
{
    // Once the move is over: a message in the middle of a click would leave
    // the clicked control half pressed.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // Retried every 20 ms while a mouse button is still down.
        QTimer::singleShot(20, this, &frmEmpr::checkCuitAfterMove);
        return;
    }
    // "&Cancelar" or "&Grabar" may have dealt with it meanwhile.
    if (mode_ == Mode::Browse || checkingCuit_ || QApplication::focusWidget() == txtField0 ||
        Global::ValidarCuit(Fields::cuitText(txtField0)))
        return;
    // checkingCuit_ stays set while the message is open, so the focus changes it causes do not
    // queue another check.
    checkingCuit_ = true;
    Widgets::reportOn(txtField0,
                      [] { dialogs().error(QStringLiteral("ERROR DE DATOS"), QStringLiteral("C.U.I.T. incorrecto")); });
    checkingCuit_ = false;
}

void frmEmpr::checkStartDate()
{
    // A start date in the future is pulled back to today, with a notice.
    if (dtpInicio->date() > Clock::today()) {
        dtpInicio->setDate(Clock::today());
        dialogs().plain(QStringLiteral("La fecha ingresada debe ser menor o igual a la fecha actual"));
    }
}

bool frmEmpr::eventFilter(QObject* watched, QEvent* event)
{
    // Only in the edit modes; while browsing the field is read-only.
    if (watched == txtField8 && mode_ != Mode::Browse) {
        if (event->type() == QEvent::FocusOut) {
            // Adding a locality is offered when the user moves on within the
            // window, not on the way to "&Cancelar" or to another window.
            QWidget* next = QApplication::focusWidget();
            // quiet is false here, so leaving the field always shows the reminder before the
            // lookup.
            BuscarLocalidad(false, Fields::movedWithin(this, next, cmdCancelar));
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Return or Enter moves to the locality combo and is consumed. That focus change fires
            // the lookup through the focus-out above.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                cboLocal->setFocus();
                return true;
            }
        }
    }
    // Runs in any mode; while browsing the date edit is disabled anyway.
    if (watched == dtpInicio && event->type() == QEvent::FocusOut)
        checkStartDate();
    return QWidget::eventFilter(watched, event);
}

void frmEmpr::Agregar()
{
    // The mode is set first, so lock() opens the fields that are then cleared.
    setMode(Mode::Add);
    // currentId_ 0 marks a new company: Grabar inserts it and the branch button stays hidden.
    currentId_ = 0;
    for (QLineEdit* f : textFields())
        f->clear();
    txtField0->setText(emptyCuit);
    dtpInicio->setDate(Clock::today());
    cboRubro->setCurrentIndex(-1);
    // "No" is the default, set without a branch count.
    settingBranches_ = true;
    OptTieneSuc1->setChecked(true);
    settingBranches_ = false;
    updateBranchButton();
    txtField0->setFocus();
    // The cursor goes to the start of the placeholder, so typing begins at its first position.
    txtField0->setCursorPosition(0);
}

void frmEmpr::Modificar()
{
    if (currentId_ == 0) {
        dialogs().info(QStringLiteral("INFORMACIÓN"), QStringLiteral("No hay ninguna empresa en el listado."));
        return;
    }
    setMode(Mode::Modify);
    // The stored locality is remembered because the lookup selects its first result, which
    // overwrites the text through localityChosen. The stored locality is chosen again by name if
    // it is listed.
    const QString stored = txtField9->text();
    BuscarLocalidad(true);
    const int match = cboLocal->findText(stored);
    if (match >= 0)
        cboLocal->setCurrentIndex(match);
    txtField0->setFocus();
}

bool frmEmpr::validate()
{
    // One rule per entry: whether it failed, its message, and the widget that then takes the
    // focus.
    struct Check {
        bool failed;
        MessageIcon icon;
        const char* title;
        const char* text;
        QWidget* focus;
    };
    // Every condition is evaluated here. The first to fail, in this order (CUIT, name, street,
    // category, number, postal code), gives its message and focus.
    const Check checks[] = {
        {!Global::ValidarCuit(Fields::cuitText(txtField0)), MessageIcon::Error, "ERROR DE DATOS", "C.U.I.T. incorrecto", txtField0},
        {txtField1->text().isEmpty(), MessageIcon::Information, "DATOS FALTANTES", "El nombre debe ser completado.", txtField1},
        {txtField3->text().isEmpty(), MessageIcon::Information, "DATOS FALTANTES", "La calle debe ser completada.", txtField3},
        {cboRubro->currentIndex() < 0, MessageIcon::Information, "DATOS FALTANTES", "Debe seleccionar el código de rubro", cboRubro},
        {txtField4->text().isEmpty(), MessageIcon::Information, "DATOS FALTANTES", "El número de calle debe ser completado.", txtField4},
        {txtField8->text().isEmpty(), MessageIcon::Information, "DATOS FALTANTES", "El Codigo Postal debe ser completado.", txtField8},
    };
    for (const Check& c : checks) {
        if (c.failed) {
            // Set around the message, so that focus moving to and from the message box does not
            // also start the deferred CUIT check.
            checkingCuit_ = true;
            dialogs().message(c.icon, QString::fromUtf8(c.title), QString::fromUtf8(c.text));
            c.focus->setFocus();
            checkingCuit_ = false;
            return false;
        }
    }
    return true;
}

bool frmEmpr::Grabar()
{
    // Browse mode has nothing to save, and a failed check leaves the edit open.
    if (mode_ == Mode::Browse || !validate())
        return false;
    CompanyRow row;
    row.id = currentId_;
    row.cuit = Fields::cuitText(txtField0);
    row.razonsocial = txtField1->text();
    row.fantasia = txtField2->text();
    row.calle = txtField3->text();
    row.numero = txtField4->text();
    row.piso = txtField5->text();
    row.dpto = txtField6->text();
    row.oficina = txtField7->text();
    row.telefonos = txtField12->text();
    row.codpost = txtField8->text();
    row.localidad = txtField9->text();
    row.codprov = txtField10->text();
    row.email = txtField11->text();
    row.fechainicio = OptionalDate::value(dtpInicio);
    row.sucursales = OptTieneSuc0->isChecked();
    row.fisica = OptJoF1->isChecked();
    // Only the code is stored, taken from after the last " - " of the chosen entry.
    row.codrubro = cboRubro->currentIndex() >= 0 ? CompanyLookups::categoryCode(cboRubro->currentText()) : QString();
    int id = currentId_;
    const bool saved = guarded(
        [&] {
            // Adding takes the new id from the insert; modifying updates the row with currentId_.
            if (mode_ == Mode::Add)
                id = Companies::insert(row);
            else
                Companies::update(row);
        },
        [](const DbError& e) {
            // Width violations get one general message, and other errors go to showDataError.
            // Either way the window stays in its edit mode.
            if (e.isWidthViolation())
                dialogs().error(QStringLiteral("ERROR DE DATOS"),
                                QStringLiteral("Se ha producido un error en los datos ingresados. Verifique y vuelva a intentarlo."));
            else
                showDataError(e);
        });
    if (!saved)
        return false;
    const Mode was = mode_;
    // Browse mode comes back before the refresh, so the list is enabled and its current-row signal
    // is followed again.
    setMode(Mode::Browse);
    if (was == Mode::Add) {
        // A new company needs a full reload to take its place in the list; it is then selected and
        // shown.
        fillCompanies(id);
        // The question is asked only for a new company marked with branches. The branches open
        // only on yes, and only when openBranches is set.
        if (OptTieneSuc0->isChecked() &&
            dialogs().question(QStringLiteral("SUCURSALES"),
                               QStringLiteral("Centraliza en TALVEN el Aporte del 2% establecido por el CC 417/82 "
                                              "correspondiente a sus sucursales")) &&
            openBranches)
            guarded(openBranches);
    } else {
        // An edit rewrites only the current entry, in place and unsorted, then reloads the record
        // into the fields.
        companies_->setEntry(ListEmpresas->currentIndex().row(), row.cuit, row.razonsocial);
        display(currentId_);
    }
    return true;
}

void frmEmpr::Cancelar()
{
    if (mode_ == Mode::Browse)
        return;
    setMode(Mode::Browse);
    // The edit is dropped by redisplaying the selected company.
    if (ListEmpresas->currentIndex().isValid())
        display(companies_->idAt(ListEmpresas->currentIndex().row()));
    else
        clearFields();
}

void frmEmpr::Borrar()
{
    if (currentId_ == 0)
        return;
    int payments = 0;
    // A failed count stops the deletion.
    if (!guarded([&] { payments = Payments::countFor(currentId_); }))
        return;
    if (payments != 0) {
        dialogs().error(QStringLiteral("ERROR DE DATOS"),
                        QStringLiteral("La empresa seleccionada tiene liquidaciones registradas.\rPara borrarla primero "
                                       "debe borrar sus liquidaciones."));
        return;
    }
    // Confirmation is asked only once no payments block the deletion.
    if (!dialogs().confirmDestructive(QStringLiteral("BORRAR"), QStringLiteral("¿Seguro que desea borrar esta empresa?")))
        return;
    if (!guarded([this] { Companies::remove(currentId_); }))
        return;
    txtField0->setText(emptyCuit);
    // Reloading with 0 selects the first remaining company, or clears the fields when none is
    // left.
    fillCompanies(0);
}

void frmEmpr::closeEvent(QCloseEvent* event)
{
    // Closing during an edit drops the edit first.
    Cancelar();
    QWidget::closeEvent(event);
}
