#include "TestSupport.h"

#include "ui/AppState.h"
#include "RecordingDialogs.h"
#include "company/CompanyLookups.h"
#include "company/frmAltaSucur.h"
#include "company/frmBuscaRubro.h"
#include "company/frmEmpr.h"
#include "company/frmSucur2.h"
#include "data/Database.h"
#include "base/Clock.h"
#include "ui/ChildWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLayout>
#include <QMdiArea>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>

namespace {

int countOf(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = Database::query(sql, values);
    return q.next() ? q.value(0).toInt() : -1;
}

int addCompany(const QString& cuit, const QString& name, bool branches = false)
{
    QSqlQuery q = Database::query(QStringLiteral("insert into empresas (cuit, razonsocial, calle, numero, codpost, localidad, "
                                                 "codprov, sucursales, fisica, codrubro) values (?, ?, 'MITRE', '10', '4400', "
                                                 "'Salta', 'Salta', ?, 0, '471110')"),
                                  {cuit, name, branches ? -1 : 0});
    return q.lastInsertId().toInt();
}

int addBranch(int company, int code, const QString& address, int active = -1)
{
    QSqlQuery q = Database::query(QStringLiteral("insert into sucursales (idmatriz, suc, domicilio, codpost, localidad, activa) "
                                                 "values (?, ?, ?, '4400', 'Salta', ?)"),
                                  {company, code, address, active});
    return q.lastInsertId().toInt();
}

// The company list through its view.
int rowsOf(const QListView* list)
{
    return list->model()->rowCount();
}

QString entryOf(const QListView* list, int row)
{
    return list->model()->index(row, 0).data().toString();
}

void choose(QListView* list, int row)
{
    list->setCurrentIndex(list->model()->index(row, 0));
}

// A second connection holding the database file's exclusive lock: every
// statement of the program's connection fails as busy, at once.
class ExclusiveLock {
public:
    ExclusiveLock()
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        other.setDatabaseName(Database::filePath());
        locked_ = other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        Database::exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    }
    ~ExclusiveLock() { release(); }
    bool locked() const { return locked_; }
    void release()
    {
        if (!QSqlDatabase::contains(name()))
            return;
        {
            QSqlDatabase other = QSqlDatabase::database(name(), false);
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(name());
    }

private:
    static QString name() { return QStringLiteral("other process"); }
    bool locked_ = false;
};

// Fills a complete company in add mode.
void fillCompany(frmEmpr& w)
{
    w.txtField0->setCursorPosition(0);
    QTest::keyClicks(w.txtField0, QStringLiteral("30123456781"));
    w.txtField1->setText(QStringLiteral("O'HIGGINS SA"));
    w.txtField3->setText(QStringLiteral("D'AMICO"));
    w.txtField4->setText(QStringLiteral("123"));
    w.txtField8->setText(QStringLiteral("4400"));
    w.BuscarLocalidad(true);
    w.cboRubro->setCurrentIndex(0);
}

// The company window as the main window holds it: a child of fixed size.
struct FixedCompanyWindow {
    QMdiArea area;
    frmEmpr* window = new frmEmpr;
    FixedCompanyWindow()
    {
        area.resize(1000, 700);
        area.show();
        ChildWindows::addFixed(&area, window)->show();
        settle();
    }
    void settle() const
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestCompany : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entries();
    void addModifyAndQuotes();
    void validationOrder_data();
    void validationOrder();
    void postalCodeLookup();
    void startDateAndCuitOnLeave();
    void branchesChoiceAndButton();
    void deleteCompany();
    void overLongValue();
    void categorySearch();
    void branchList();
    void branchDialog();
    void databaseErrorsInHandlers_data();
    void databaseErrorsInHandlers();
    void companyListShowsCuitAndName();
    void choicesSetWithoutCompanies();
    void fieldsStayInPlace_data();
    void fieldsStayInPlace();

private:
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
    std::unique_ptr<RecordingDialogs> dialogs_;
};

void TestCompany::init()
{
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    dialogs_ = std::make_unique<RecordingDialogs>();
    Clock::setToday(QDate(2007, 6, 10));
    Global::EmpresaActual = 0;
}

void TestCompany::cleanup()
{
    dialogs_.reset();
    folder_.reset();
    Clock::setToday(QDate());
}

void TestCompany::entries()
{
    QCOMPARE(CompanyLookups::companyEntry(QStringLiteral("30-12345678-1"), QStringLiteral("LA ESQUINA")),
             QStringLiteral("30-12345678-1 | LA ESQUINA"));
    QCOMPARE(CompanyLookups::companyEntry(QStringLiteral("30-1"), QStringLiteral("X")), QStringLiteral("30-1          | X"));
    const QString longEntry = CompanyLookups::categoryEntry(QString(70, u'A'), QStringLiteral("101011"));
    QCOMPARE(longEntry, QString(58, u'A') + QStringLiteral(" - 101011"));
    const QString shortEntry = CompanyLookups::categoryEntry(QString(10, u'B'), QStringLiteral("471110"));
    QCOMPARE(shortEntry, QString(10, u'B') + QString(48, u' ') + QStringLiteral(" - 471110"));
    QCOMPARE(CompanyLookups::categoryCode(shortEntry), QStringLiteral("471110"));
    QCOMPARE(CompanyLookups::postalDigits(QStringLiteral("B1900XYZ")), QStringLiteral("1900"));
}

void TestCompany::addModifyAndQuotes()
{
    addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("ZETA SRL"));
    frmEmpr w;
    QCOMPARE(rowsOf(w.ListEmpresas), 1);
    QCOMPARE(Global::EmpresaActual, w.currentId());
    QVERIFY(w.cmdAgregar->isVisibleTo(&w) && !w.cmdGrabar->isVisibleTo(&w));
    QVERIFY(w.txtField1->isReadOnly());
    QVERIFY(!entryOf(w.ListEmpresas, 0).isEmpty());

    w.Agregar();
    QCOMPARE(w.mode(), frmEmpr::Mode::Add);
    QCOMPARE(w.txtField0->displayText(), QStringLiteral("__-________-_"));
    QCOMPARE(w.dtpInicio->date(), QDate(2007, 6, 10));
    QVERIFY(!w.ListEmpresas->isEnabled());
    QVERIFY(w.imgBuscar->isVisibleTo(&w));
    QVERIFY(w.OptTieneSuc1->isChecked());
    w.OptJoF1->setChecked(true);
    QCOMPARE(w.lblNombre->text(), QStringLiteral("Apellido y Nombre(*)"));
    fillCompany(w);
    QVERIFY(w.Grabar());
    QCOMPARE(w.mode(), frmEmpr::Mode::Browse);
    QCOMPARE(rowsOf(w.ListEmpresas), 2);
    QCOMPARE(w.ListEmpresas->currentIndex().data().toString(), QStringLiteral("30-12345678-1 | O'HIGGINS SA"));
    QCOMPARE(w.ListEmpresas->currentIndex().data(Qt::UserRole).toInt(), w.currentId());
    QSqlQuery row = Database::query(QStringLiteral("select cuit, razonsocial, calle, fisica, localidad, codprov, codrubro, "
                                                   "fechainicio, sucursales from empresas where id = ?"),
                                    {w.currentId()});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("30-12345678-1"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("O'HIGGINS SA"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("D'AMICO"));
    QCOMPARE(row.value(3).toInt(), -1);
    QCOMPARE(row.value(4).toString(), QStringLiteral("Salta"));
    QCOMPARE(row.value(5).toString(), QStringLiteral("Salta"));
    QCOMPARE(row.value(6).toString(), CompanyLookups::categoryCode(w.cboRubro->itemText(0)));
    QCOMPARE(row.value(7).toString(), QStringLiteral("2007-06-10"));
    QCOMPARE(row.value(8).toInt(), 0);
    QCOMPARE(Global::EmpresaActual, w.currentId());

    // Modify: the entry is rewritten in place, not re-sorted.
    const int row0 = w.ListEmpresas->currentIndex().row();
    w.Modificar();
    QCOMPARE(w.mode(), frmEmpr::Mode::Modify);
    QCOMPARE(w.cboLocal->currentText(), QStringLiteral("Salta"));
    w.txtField1->setText(QStringLiteral("AAA PRIMERA"));
    QVERIFY(w.Grabar());
    QCOMPARE(w.ListEmpresas->currentIndex().row(), row0);
    QCOMPARE(entryOf(w.ListEmpresas, row0), QStringLiteral("30-12345678-1 | AAA PRIMERA"));
    QVERIFY(dialogs_->calls.isEmpty());

    // Cancel discards.
    w.Modificar();
    w.txtField1->setText(QStringLiteral("NO SE GUARDA"));
    w.Cancelar();
    QCOMPARE(w.txtField1->text(), QStringLiteral("AAA PRIMERA"));
}

void TestCompany::validationOrder_data()
{
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    QTest::newRow("cuit") << "cuit" << "ERROR DE DATOS" << "C.U.I.T. incorrecto" << "txtField0";
    QTest::newRow("name") << "name" << "DATOS FALTANTES" << "El nombre debe ser completado." << "txtField1";
    QTest::newRow("street") << "street" << "DATOS FALTANTES" << "La calle debe ser completada." << "txtField3";
    QTest::newRow("category") << "category" << "DATOS FALTANTES" << "Debe seleccionar el código de rubro" << "cboRubro";
    QTest::newRow("number") << "number" << "DATOS FALTANTES" << "El número de calle debe ser completado." << "txtField4";
    QTest::newRow("postal") << "postal" << "DATOS FALTANTES" << "El Codigo Postal debe ser completado." << "txtField8";
}

void TestCompany::validationOrder()
{
    QFETCH(QString, cleared);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    frmEmpr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Agregar();
    fillCompany(w);
    // Clear the item and every later one: only the first is reported.
    const QStringList order = {"cuit", "name", "street", "category", "number", "postal"};
    for (qsizetype i = order.indexOf(cleared); i < order.size(); ++i) {
        const QString& item = order[i];
        if (item == "cuit") w.txtField0->setText(QStringLiteral("30-12345678-"));
        if (item == "name") w.txtField1->clear();
        if (item == "street") w.txtField3->clear();
        if (item == "category") w.cboRubro->setCurrentIndex(-1);
        if (item == "number") w.txtField4->clear();
        if (item == "postal") w.txtField8->clear();
    }
    dialogs_->calls.clear();
    QVERIFY(!w.Grabar());
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, title);
    QCOMPARE(dialogs_->calls[0].text, text);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    QCOMPARE(w.mode(), frmEmpr::Mode::Add);
    QCOMPARE(countOf(QStringLiteral("select count(*) from empresas")), 0);
}

void TestCompany::postalCodeLookup()
{
    frmEmpr w;
    w.Agregar();
    w.txtField8->setText(QStringLiteral("B1900XYZ"));
    w.BuscarLocalidad(false);
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].icon, MessageIcon::None);
    QCOMPARE(dialogs_->calls[0].title, QStringLiteral("InfoTLV05"));
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("Recuerde Seleccionar la Provincia y Localidad correcta"));
    QCOMPARE(w.cboLocal->count(), 1);
    QCOMPARE(w.txtField9->text(), QStringLiteral("La Plata"));
    QCOMPARE(w.txtField10->text(), QStringLiteral("Buenos Aires"));

    // Several localities: all of them, the first selected.
    w.txtField8->setText(QStringLiteral("8324"));
    w.BuscarLocalidad(true);
    QStringList names;
    for (int i = 0; i < w.cboLocal->count(); ++i)
        names << w.cboLocal->itemText(i);
    QCOMPARE(names, (QStringList{"Cipolletti", "General Fernández Oro"}));
    QCOMPARE(w.cboLocal->currentIndex(), 0);
    QCOMPARE(w.txtField10->text(), QStringLiteral("Río Negro"));

    // No digits: nothing changes. No locality: everything cleared.
    w.txtField8->setText(QStringLiteral("ABC"));
    w.BuscarLocalidad(true);
    QCOMPARE(w.cboLocal->count(), 2);
    w.txtField8->setText(QStringLiteral("9999"));
    w.BuscarLocalidad(true);
    QCOMPARE(w.cboLocal->count(), 0);
    QVERIFY(w.txtField8->text().isEmpty() && w.txtField9->text().isEmpty() && w.txtField10->text().isEmpty());
}

void TestCompany::startDateAndCuitOnLeave()
{
    frmEmpr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Agregar();
    w.txtField1->setFocus();
    QTRY_COMPARE(dialogs_->calls.size(), 1); // leaving an empty CUIT
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("C.U.I.T. incorrecto"));
    QTRY_VERIFY(w.txtField0->hasFocus());
    // Towards "&Cancelar" the CUIT is not checked.
    w.cmdCancelar->setFocus();
    QCOMPARE(dialogs_->calls.size(), 1);
    w.txtField0->setFocus();
    w.txtField0->setCursorPosition(0);
    QTest::keyClicks(w.txtField0, QStringLiteral("20123456786"));
    w.dtpInicio->setFocus();
    QCOMPARE(dialogs_->calls.size(), 1);
    w.dtpInicio->setDate(QDate(2008, 1, 1));
    w.txtField1->setFocus();
    QCOMPARE(w.dtpInicio->date(), QDate(2007, 6, 10));
    QCOMPARE(dialogs_->calls.size(), 2);
    QCOMPARE(dialogs_->calls[1].text, QStringLiteral("La fecha ingresada debe ser menor o igual a la fecha actual"));
}

void TestCompany::branchesChoiceAndButton()
{
    const int withBranches = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("CON SUCURSALES"), true);
    addBranch(withBranches, 1, QStringLiteral("MITRE 1"));
    addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("DOS SIN"), false);
    frmEmpr w;
    // "CON SUCURSALES" sorts first.
    QCOMPARE(w.currentId(), withBranches);
    QVERIFY(w.cmdSucursales->isVisibleTo(&w));
    w.Modificar();
    QVERIFY(w.cmdSucursales->isVisibleTo(&w));
    w.OptTieneSuc1->setChecked(true);
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, QStringLiteral("ERROR DE DATOS"));
    QVERIFY(dialogs_->calls[0].text.startsWith(QStringLiteral("La empresa seleccionada tiene sucursales registradas.\r")));
    QVERIFY(w.OptTieneSuc0->isChecked());
    w.Cancelar();
    choose(w.ListEmpresas, 1);
    QVERIFY(!w.cmdSucursales->isVisibleTo(&w));
    w.Modificar();
    w.OptTieneSuc0->setChecked(true);
    QVERIFY(w.cmdSucursales->isVisibleTo(&w));
    w.OptTieneSuc1->setChecked(true); // no branch rows: allowed
    QCOMPARE(dialogs_->calls.size(), 1);
    QVERIFY(!w.cmdSucursales->isVisibleTo(&w));
    w.Cancelar();

    // A new company with branches: the question, "Yes" opens the branch list.
    int opened = 0;
    w.openBranches = [&] { ++opened; };
    w.Agregar();
    QVERIFY(!w.cmdSucursales->isVisibleTo(&w));
    fillCompany(w);
    w.OptTieneSuc0->setChecked(true);
    dialogs_->answers << true;
    QVERIFY(w.Grabar());
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("SUCURSALES"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("Centraliza en TALVEN el Aporte del 2% establecido por el CC 417/82 "
                                                         "correspondiente a sus sucursales"));
    QCOMPARE(opened, 1);
}

void TestCompany::deleteCompany()
{
    const int paid = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("A CON PAGOS"));
    Database::exec(QStringLiteral("insert into liquidaciones (idmatriz, mes, anio) values (?, 5, 2007)"), {paid});
    const int free = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("B SIN PAGOS"), true);
    addBranch(free, 1, QStringLiteral("MITRE 1"));
    addBranch(free, 2, QStringLiteral("MITRE 2"));
    frmEmpr w;
    w.Borrar();
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("La empresa seleccionada tiene liquidaciones registradas.\rPara borrarla "
                                                     "primero debe borrar sus liquidaciones."));
    choose(w.ListEmpresas, 1);
    dialogs_->answers << true;
    w.Borrar();
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("BORRAR"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("¿Seguro que desea borrar esta empresa?"));
    QCOMPARE(countOf(QStringLiteral("select count(*) from empresas")), 1);
    QCOMPARE(countOf(QStringLiteral("select count(*) from sucursales")), 0);
    QCOMPARE(rowsOf(w.ListEmpresas), 1);

    // With no companies: Modificar tells, Borrar does nothing.
    Database::exec(QStringLiteral("delete from liquidaciones"));
    choose(w.ListEmpresas, 0);
    dialogs_->answers << true;
    w.Borrar();
    QCOMPARE(rowsOf(w.ListEmpresas), 0);
    dialogs_->calls.clear();
    w.Borrar();
    QVERIFY(dialogs_->calls.isEmpty());
    w.Modificar();
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("No hay ninguna empresa en el listado."));
}

void TestCompany::overLongValue()
{
    // The window limits the name to 50; a longer text still reaching the
    // database is the "code 524" case.
    Database::exec(QStringLiteral("drop table empresas"));
    Database::exec(QStringLiteral("create table empresas (id INTEGER PRIMARY KEY AUTOINCREMENT, cuit VARCHAR(13), razonsocial "
                                  "VARCHAR(50), fantasia TEXT, calle TEXT CONSTRAINT width_calle CHECK (length(calle) <= 2), "
                                  "numero TEXT, piso TEXT, dpto TEXT, oficina TEXT, telefonos TEXT, codpost TEXT, "
                                  "localidad TEXT, codprov TEXT, email TEXT, fechainicio DATE, sucursales INTEGER, "
                                  "fisica INTEGER, codrubro TEXT)"));
    frmEmpr w;
    w.Agregar();
    fillCompany(w);
    dialogs_->calls.clear();
    QVERIFY(!w.Grabar());
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, QStringLiteral("ERROR DE DATOS"));
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("Se ha producido un error en los datos ingresados. Verifique y vuelva a intentarlo."));
    QCOMPARE(w.mode(), frmEmpr::Mode::Add);
    QCOMPARE(w.txtField3->text(), QStringLiteral("D'AMICO"));
}

void TestCompany::categorySearch()
{
    frmEmpr w;
    w.Agregar();
    frmBuscaRubro search(w.cboRubro);
    QVERIFY(!search.cmdBuscar->isEnabled());
    search.txtBuscar->setText(QStringLiteral("carne"));
    QVERIFY(search.cmdBuscar->isEnabled());
    search.Buscar();
    QVERIFY(search.grdRubros->rowCount() >= 3);
    for (int r = 0; r < search.grdRubros->rowCount(); ++r) {
        QVERIFY(search.grdRubros->item(r, 1)->text().toUpper().contains(QStringLiteral("CARNE")));
        QCOMPARE(search.grdRubros->item(r, 0)->text().size(), 6);
    }
    QVERIFY(search.grdRubros->isColumnHidden(2));
    QCOMPARE(search.lblAyuda->text(), QStringLiteral("Haga doble click sobre el rubro a seleccionar"));
    search.txtBuscar->setText(QStringLiteral("101012"));
    search.Buscar();
    QCOMPARE(search.grdRubros->rowCount(), 1);
    search.Elegir(0);
    QCOMPARE(CompanyLookups::categoryCode(w.cboRubro->currentText()), QStringLiteral("101012"));

    frmBuscaRubro none(w.cboRubro);
    none.txtBuscar->setText(QStringLiteral("zzzz no existe"));
    none.Buscar();
    QCOMPARE(none.grdRubros->rowCount(), 0);
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("No hay datos para su selección"));
    // The first entry is found and chosen like any other.
    none.txtBuscar->setText(w.cboRubro->itemText(0).left(20));
    none.Buscar();
    none.Elegir(0);
    QCOMPARE(w.cboRubro->currentIndex(), 0);
}

void TestCompany::branchList()
{
    const int company = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("CON SUCURSALES"), true);
    Global::EmpresaActual = company;
    const int first = addBranch(company, 1, QStringLiteral("MITRE 1"));
    addBranch(company, 2, QStringLiteral("MITRE 2"));
    const int named = addBranch(company, 3, QStringLiteral("MITRE 3"));
    const int payment = Database::query(QStringLiteral("insert into liquidaciones (idmatriz) values (?)"), {company}).lastInsertId().toInt();
    Database::exec(QStringLiteral("insert into liquidaciones_suc (idliquidacion, idsucursal) values (?, ?)"), {payment, named});

    frmSucur2 w;
    QCOMPARE(w.Grid1->rowCount(), 4);
    for (int c : {0, 5, 6, 7})
        QVERIFY(w.Grid1->isColumnHidden(c));
    QVERIFY(!w.chkActiva->isHidden());
    QVERIFY(w.chkActiva->isChecked());
    QCOMPARE(w.selectedId(), first);

    // Deactivating moves the row below the active ones, greys it, keeps it selected.
    w.chkActiva->setChecked(false);
    QCOMPARE(countOf(QStringLiteral("select activa from sucursales where id = ?"), {first}), 0);
    QCOMPARE(w.selectedId(), first);
    QCOMPARE(w.Grid1->currentRow(), 3);
    QCOMPARE(w.Grid1->item(3, 2)->foreground().color(), QColor(128, 128, 128));
    QVERIFY(!w.chkActiva->isChecked());
    w.chkActiva->setChecked(true);
    QCOMPARE(w.Grid1->currentRow(), 1);
    QVERIFY(countOf(QStringLiteral("select activa from sucursales where id = ?"), {first}) != 0);

    // A branch named in a payment cannot be deleted.
    w.Grid1->setCurrentCell(3, 1);
    QCOMPARE(w.selectedId(), named);
    w.Borrar();
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("BORRAR"));
    QVERIFY(dialogs_->calls.last().text.startsWith(QStringLiteral("No se puede eliminar la sucursal porque ha sido incluída")));
    QCOMPARE(countOf(QStringLiteral("select count(*) from sucursales")), 3);
    w.Grid1->setCurrentCell(2, 1);
    dialogs_->answers << true;
    w.Borrar();
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("¿Realmente desea borrar la sucursal MITRE 2?"));
    QCOMPARE(w.Grid1->rowCount(), 3);

    // Add through the dialog, and modify without changing the code.
    w.runDialog = [](frmAltaSucur& d) {
        if (d.Modo == 1) {
            d.txtCodigo->setText(QStringLiteral("7"));
            d.txtDomicilio->setText(QStringLiteral("D'AMICO 5"));
        }
        d.txtCodPostal->setText(QStringLiteral("8324"));
        d.BuscarLocalidad();
        d.cboLocalidad->setCurrentIndex(1);
        d.Grabar();
        return 0;
    };
    w.Agregar();
    QCOMPARE(w.Grid1->rowCount(), 4);
    QCOMPARE(countOf(QStringLiteral("select activa from sucursales where domicilio = 'D''AMICO 5'")), -1);
    w.Grid1->setCurrentCell(1, 1);
    w.Modificar();
    QCOMPARE(w.Grid1->item(1, 4)->text(), QStringLiteral("General Fernández Oro"));
    QCOMPARE(w.Grid1->item(1, 1)->text(), QStringLiteral("1"));

    // A company without branches: header only, the box hidden, nothing to modify.
    Global::EmpresaActual = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("SIN"));
    w.Cargar();
    QCOMPARE(w.Grid1->rowCount(), 1);
    QVERIFY(w.chkActiva->isHidden());
    const int calls = int(dialogs_->calls.size());
    w.Modificar();
    w.Borrar();
    QCOMPARE(int(dialogs_->calls.size()), calls);
}

void TestCompany::branchDialog()
{
    const int a = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("A"), true);
    const int b = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("B"), true);
    addBranch(a, 5, QStringLiteral("MITRE 1"));
    auto fill = [](frmAltaSucur& d, const QString& code) {
        d.txtCodigo->setText(code);
        d.txtDomicilio->setText(QStringLiteral("BELGRANO 9"));
        d.txtCodPostal->setText(QStringLiteral("4400"));
        d.BuscarLocalidad();
    };
    frmAltaSucur incomplete(1);
    incomplete.IdMatriz = a;
    QVERIFY(!incomplete.Grabar());
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("Error de Datos"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("Datos incompletos"));
    QCOMPARE(incomplete.cmdGrabar->text(), QStringLiteral("&Agregar"));

    frmAltaSucur duplicate(1);
    duplicate.IdMatriz = a;
    fill(duplicate, QStringLiteral("5"));
    QVERIFY(!duplicate.Grabar());
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("El código ingresado ya fue asignado a otra sucursal."));

    frmAltaSucur huge(1);
    huge.IdMatriz = a;
    fill(huge, QStringLiteral("99999999999"));
    QVERIFY(!huge.Grabar());
    QVERIFY(dialogs_->calls.last().text.startsWith(QStringLiteral("El código de sucursal debe ser un número")));

    frmAltaSucur other(1);
    other.IdMatriz = b;
    fill(other, QStringLiteral("5"));
    QVERIFY(other.Grabar());
    QCOMPARE(other.Modo, 3);
    QCOMPARE(other.Codigo, 5);
    QCOMPARE(other.Localidad, QStringLiteral("Salta"));
    QCOMPARE(countOf(QStringLiteral("select activa from sucursales where idmatriz = ?"), {b}), -1);

    frmAltaSucur modify(2);
    QVERIFY(!modify.txtCodigo->isEnabled());
    QCOMPARE(modify.cmdGrabar->text(), QStringLiteral("&Grabar cambios"));
}

void TestCompany::databaseErrorsInHandlers_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");      // the message's beginning
    QTest::addColumn<QString>("textAfter"); // the same handler once the lock is gone: its dialog, or none
    const QString dataError = QStringLiteral("Se ha producido un error de datos.\rError Nº: ");
    QTest::newRow("Borrar") << "Borrar" << "ERROR DE DATOS" << dataError << "¿Seguro que desea borrar esta empresa?";
    QTest::newRow("Si to No") << "Si to No" << "ERROR DE DATOS" << dataError
                              << "La empresa seleccionada tiene sucursales registradas.\r";
    QTest::newRow("province lookup") << "province lookup" << "ERROR DE DATOS" << dataError << "";
    QTest::newRow("Sucursales") << "Sucursales" << "ERROR DE DATOS" << dataError << "";
    QTest::newRow("Grabar") << "Grabar" << "ERROR DE DATOS" << dataError << "";
    QTest::newRow("company list") << "company list" << "InfoTLV05" << "Evento de error de datos:" << "";
    QTest::newRow("branch Activa") << "branch Activa" << "ERROR DE DATOS" << dataError << "";
    QTest::newRow("branch Borrar") << "branch Borrar" << "ERROR DE DATOS" << dataError
                                   << "¿Realmente desea borrar la sucursal MITRE 1?";
    QTest::newRow("branch dialog Grabar") << "branch dialog Grabar" << "ERROR DE DATOS" << dataError << "";
}

void TestCompany::databaseErrorsInHandlers()
{
    QFETCH(QString, handler);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, textAfter);
    const int company = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("A CON SUCURSALES"), true);
    addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("B SIN"));
    addBranch(company, 1, QStringLiteral("MITRE 1"));
    Global::EmpresaActual = company;
    frmEmpr w;
    std::unique_ptr<frmSucur2> branches;
    w.openBranches = [&] { branches = std::make_unique<frmSucur2>(); };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Each handler with what it needs in place before the lock; each run of
    // trigger changes something, so the second run does the work again.
    // Clicks and changes reach the handlers directly, not through the event
    // dispatch, whose last-resort catch would hide a missing guard.
    std::function<void()> trigger;
    if (handler == "Borrar") {
        trigger = [&] { w.cmdBorrar->click(); };
    } else if (handler == "Si to No") {
        w.Modificar();
        trigger = [&] { w.OptTieneSuc1->click(); };
    } else if (handler == "province lookup") {
        w.Modificar();
        w.txtField8->setText(QStringLiteral("8324"));
        w.BuscarLocalidad(true);
        w.txtField10->clear();
        trigger = [&] { w.cboLocal->setCurrentIndex(1 - w.cboLocal->currentIndex()); };
    } else if (handler == "Sucursales") {
        trigger = [&] { w.cmdSucursales->click(); };
    } else if (handler == "Grabar") {
        w.Modificar();
        trigger = [&] { w.cmdGrabar->click(); };
    } else if (handler == "company list") {
        trigger = [&] { choose(w.ListEmpresas, 1 - w.ListEmpresas->currentIndex().row()); };
    } else if (handler == "branch Activa") {
        branches = std::make_unique<frmSucur2>();
        trigger = [&] { branches->chkActiva->click(); };
    } else if (handler == "branch Borrar") {
        branches = std::make_unique<frmSucur2>();
        trigger = [&] { branches->cmdBorrar->click(); };
    } else if (handler == "branch dialog Grabar") {
        auto* dialog = new frmAltaSucur(1, &w);
        dialog->IdMatriz = company;
        dialog->txtDomicilio->setText(QStringLiteral("BELGRANO 9"));
        dialog->txtCodPostal->setText(QStringLiteral("4400"));
        dialog->BuscarLocalidad();
        int code = 7;
        trigger = [dialog, code]() mutable {
            dialog->txtCodigo->setText(QString::number(code++));
            dialog->cmdGrabar->click();
        };
    }
    QVERIFY(trigger);
    dialogs_->calls.clear();

    ExclusiveLock lock;
    QVERIFY(lock.locked());
    trigger();
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, title);
    QVERIFY2(dialogs_->calls[0].text.startsWith(text), qPrintable(dialogs_->calls[0].text));
    QVERIFY2(dialogs_->calls[0].text.contains(QStringLiteral("locked")), qPrintable(dialogs_->calls[0].text));
    // Unable to check, a choice that depends on the check goes back.
    if (handler == "Si to No")
        QVERIFY(w.OptTieneSuc0->isChecked());
    if (handler == "branch Activa")
        QVERIFY(branches->chkActiva->isChecked());

    // The run goes on: with the lock gone the same handler does its work.
    lock.release();
    dialogs_->calls.clear();
    trigger();
    QCOMPARE(dialogs_->calls.isEmpty() ? QString() : dialogs_->calls.last().text.left(textAfter.size()), textAfter);
    if (handler == "province lookup")
        QCOMPARE(w.txtField10->text(), QStringLiteral("Río Negro"));
    if (handler == "Sucursales")
        QVERIFY(branches && branches->Grid1->rowCount() == 2);
    if (handler == "Grabar")
        QCOMPARE(w.mode(), frmEmpr::Mode::Browse);
    if (handler == "company list")
        QCOMPARE(Global::EmpresaActual, w.currentId());
    if (handler == "branch Activa")
        QCOMPARE(countOf(QStringLiteral("select activa from sucursales where domicilio = 'MITRE 1'")), 0);
    if (handler == "branch dialog Grabar")
        QCOMPARE(countOf(QStringLiteral("select count(*) from sucursales where idmatriz = ?"), {company}), 2);
}

void TestCompany::companyListShowsCuitAndName()
{
    const QString name = QStringLiteral("COOPERATIVA DE TRABAJO Y CONSUMO DEL NOROESTE A"); // and a number
    for (int i = 0; i < 30; ++i) // enough for a scroll bar
        addCompany(QStringLiteral("30-%1-1").arg(12345600 + i), name + QString::number(i));
    FixedCompanyWindow fixed;
    frmEmpr* w = fixed.window;
    // Everything fits the fixed window: nothing is squeezed below its minimum.
    QVERIFY(w->layout()->minimumSize().width() <= w->width());
    QVERIFY(w->layout()->minimumSize().height() <= w->height());
    QVERIFY(w->rect().contains(QRect(w->ListEmpresas->mapTo(w, QPoint(0, 0)), w->ListEmpresas->size())));
    QVERIFY(w->ListEmpresas->verticalScrollBar()->isVisible());

    const QModelIndex first = w->ListEmpresas->model()->index(0, 0);
    const QString entry = first.data().toString();
    QVERIFY(entry.startsWith(QStringLiteral("30-12345600-1 | COOPERATIVA")));
    const QString shown = entry.left(entry.indexOf(QStringLiteral(" | ")) + 3 + 35);
    const int room = w->ListEmpresas->viewport()->width() - 2 * w->ListEmpresas->spacing() - 6;
    QVERIFY2(QFontMetrics(w->ListEmpresas->font()).horizontalAdvance(shown) <= room,
             qPrintable(QStringLiteral("%1 px needed, %2 px in the list")
                            .arg(QFontMetrics(w->ListEmpresas->font()).horizontalAdvance(shown))
                            .arg(room)));
    // The whole entry in the tool tip.
    QCOMPARE(first.data(Qt::ToolTipRole).toString(), entry);
    // The displayed fields show their texts from the beginning.
    QCOMPARE(w->txtField1->cursorPosition(), 0);
    QCOMPARE(w->txtField11->cursorPosition(), 0);
}

void TestCompany::choicesSetWithoutCompanies()
{
    frmEmpr w;
    w.Agregar();
    QVERIFY(w.OptJoF0->isChecked());
    QVERIFY(w.OptTieneSuc1->isChecked());
    QCOMPARE(w.lblNombre->text(), QStringLiteral("Razón Social(*)"));
}

void TestCompany::fieldsStayInPlace_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("add") << QStringLiteral("add");
    QTest::newRow("Persona Física") << QStringLiteral("natural person");
    QTest::newRow("modify") << QStringLiteral("modify");
}

void TestCompany::fieldsStayInPlace()
{
    QFETCH(QString, mode);
    addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    FixedCompanyWindow fixed;
    frmEmpr* w = fixed.window;
    const QList<QWidget*> fields{w->txtField0, w->OptJoF0,    w->OptJoF1,    w->txtField1,  w->txtField2,
                                 w->txtField3, w->txtField4,  w->txtField5,  w->txtField6,  w->txtField7,
                                 w->txtField12, w->txtField8, w->txtField10, w->txtField11, w->cboRubro,
                                 w->dtpInicio, w->ListEmpresas};
    auto places = [&] {
        QList<QRect> rects;
        for (QWidget* f : fields)
            rects << QRect(f->mapTo(w, QPoint(0, 0)), f->size());
        // The locality: the read-only text in browse mode, the list in the others.
        QWidget* locality = w->txtField9->isVisible() ? static_cast<QWidget*>(w->txtField9) : w->cboLocal;
        rects << QRect(locality->mapTo(w, QPoint(0, 0)), locality->size());
        return rects;
    };
    const QList<QRect> browse = places();
    if (mode == QStringLiteral("modify")) {
        w->Modificar();
    } else {
        w->Agregar();
        if (mode == QStringLiteral("natural person")) {
            QTest::mouseClick(w->OptJoF1, Qt::LeftButton);
            QCOMPARE(w->lblNombre->text(), QStringLiteral("Apellido y Nombre(*)"));
        }
    }
    fixed.settle();
    QCOMPARE(places(), browse);
    w->Cancelar();
}

TALVEN_TEST_MAIN(TestCompany)
#include "tst_company.moc"
