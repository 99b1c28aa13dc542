/*
 * Drives the company window frmEmpr, its branch list frmSucur2, the branch dialog frmAltaSucur,
 * the locality dialog and the category search against the database opened in init, with message
 * boxes captured by RecordingDialogs so their titles and texts can be compared and their answers
 * queued before the action that asks. Each test gets a new app-folder fixture, an open database,
 * today pinned to 10 June 2007 and Global::EmpresaActual reset to 0; cleanup drops the recorder,
 * then the folder. Helpers insert rows and read counts straight through SQL, so a test checks both
 * what a window shows and what reached the tables. Tests that rely on focus show the window and
 * wait for it first, because leaving a field is what runs several checks and lookups.
 */
#include "TestSupport.h"

#include "ui/AppState.h"
#include "RecordingDialogs.h"
#include "company/CompanyLookups.h"
#include "company/frmAltaLocalidad.h"
#include "company/frmAltaSucur.h"
#include "company/frmBuscaRubro.h"
#include "company/frmEmpr.h"
#include "company/frmSucur2.h"
#include "data/Database.h"
#include "base/Clock.h"
#include "ui/ChildWindows.h"

#include <QCalendarWidget>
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
#include <algorithm>

namespace {

using TestSupport::addBranch;

// Returns the first column of the first row as an int, or -1 when there is no row; a stored -1, as
// sucursales.activa holds for active, also reads -1.
int countOf(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = Database::query(sql, values);
    return q.next() ? q.value(0).toInt() : -1;
}

// The address, postal code 4400 and category 471110 are fixed and fisica is 0; branches are stored
// as -1 for yes and 0 for no, and the new row's id is returned.
int addCompany(const QString& cuit, const QString& name, bool branches = false)
{
    QSqlQuery q = Database::query(QStringLiteral("insert into empresas (cuit, razonsocial, calle, numero, codpost, localidad, "
                                                 "codprov, sucursales, fisica, codrubro) values (?, ?, 'MITRE', '10', '4400', "
                                                 "'Salta', 'Salta', ?, 0, '471110')"),
                                  {cuit, name, branches ? -1 : 0});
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

// Setting the current index is enough for the window to load that company, as the currentId checks
// after each call show.
void choose(QListView* list, int row)
{
    list->setCurrentIndex(list->model()->index(row, 0));
}


// Fills a complete company in add mode.
void fillCompany(frmEmpr& w)
{
    // The CUIT field has an input mask (empty it shows __-________-_), so the digits are typed
    // from position 0 and the mask supplies the hyphens stored as 30-12345678-1.
    w.txtField0->setCursorPosition(0);
    QTest::keyClicks(w.txtField0, QStringLiteral("30123456781"));
    // Apostrophes in the name and the street check that quotes reach the database unchanged.
    w.txtField1->setText(QStringLiteral("O'HIGGINS SA"));
    w.txtField3->setText(QStringLiteral("D'AMICO"));
    w.txtField4->setText(QStringLiteral("123"));
    w.txtField8->setText(QStringLiteral("4400"));
    // Looks up 4400, which yields Salta as locality and province; true keeps the reminder message
    // away, which a false call shows.
    w.BuscarLocalidad(true);
    // The first category in the list; addModifyAndQuotes reads the saved code back from this same
    // item's text.
    w.cboRubro->setCurrentIndex(0);
}

void typeValidCuit(frmEmpr& w)
{
    w.txtField0->setCursorPosition(0);
    QTest::keyClicks(w.txtField0, QStringLiteral("30123456781"));
}

// Localities are kept under the four digits of a code, so B9998XYZ is counted as 9998.
int localitiesOf(const QString& code)
{
    return countOf(QStringLiteral("select count(*) from localidades where codigo = ?"), {code});
}

// findText gives -1 for a name not listed, and setting -1 leaves the province list without a
// selection.
int provinceIndex(const QComboBox* list, const QString& name)
{
    return list->findText(name);
}

// What the locality dialog showed and how it ended, read after it closed.
struct LocalityDialogRun {
    // Set inside the modal hook; false means another modal came first and was closed.
    bool wasLocalityDialog = false;
    // The postal code the dialog opened with, read before any click.
    QString code;
    QStringList messages; // the refusals met on the way
};

// Adds a locality through the dialog: first with the name missing, then with
// the province missing, then complete.
std::function<void(QWidget*)> addThroughDialog(LocalityDialogRun& run, RecordingDialogs& recorder, const QString& name,
                                               const QString& province)
{
    // run and recorder are captured by reference and must outlive the modal; name and province are
    // copied.
    return [&run, &recorder, name, province](QWidget* modal) {
        auto* dialog = qobject_cast<frmAltaLocalidad*>(modal);
        run.wasLocalityDialog = dialog != nullptr;
        if (!dialog) {
            // Closing an unexpected modal keeps the test from waiting on it forever.
            modal->close();
            return;
        }
        run.code = dialog->txtCodigo->text();
        // No name and no province yet, so the refusal recorded is the missing locality.
        dialog->cmdAgregar->click();
        run.messages << recorder.calls.last().text;
        // Blanks around the name check that the dialog trims it: the locality is stored as the
        // bare name.
        dialog->txtLocalidad->setText(QStringLiteral("  ") + name + QStringLiteral(" "));
        dialog->cmdAgregar->click();
        // With a name but still no province, the refusal is the missing province.
        run.messages << recorder.calls.last().text;
        dialog->cboProvincia->setCurrentIndex(provinceIndex(dialog->cboProvincia, province));
        // Complete now, so this click adds the locality and records no message.
        dialog->cmdAgregar->click();
    };
}


// The company window as the main window holds it: a child of fixed size.
struct FixedCompanyWindow {
    // Declared first so it exists before the window is created, since members are set in
    // declaration order.
    QMdiArea area;
    frmEmpr* window = new frmEmpr;
    FixedCompanyWindow()
    {
        // A large area gives the fixed child its full size, so the layout checks measure the
        // window and not a clipped view.
        area.resize(1000, 700);
        area.show();
        // Shown through what addFixed returns; settle then lets layout and resize events land
        // before anything is measured.
        ChildWindows::addFixed(&area, window)->show();
        settle();
    }
    void settle() const
    {
        // Posted events first, then one pass of the event loop, so geometry read afterwards
        // reflects them.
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
    void categoryCode_data();
    void categoryCode();
    void categoryWithSeparatorInDescription();
    void addModifyAndQuotes();
    void validationOrder_data();
    void validationOrder();
    void postalCodeLookup();
    void modifyWithUnlistedPostalCode();
    void addLocalityFromCompany();
    void addLocalityDeclined_data();
    void addLocalityDeclined();
    void addLocalityFromBranchDialog();
    void startDateAndCuitOnLeave();
    void startDateMayBeNone();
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
    // Reset in cleanup after dialogs_, the reverse of the order init makes them in.
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
    std::unique_ptr<RecordingDialogs> dialogs_;
};

void TestCompany::init()
{
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    dialogs_ = std::make_unique<RecordingDialogs>();
    // Every date check hangs on this: the default start date, the refusal of later dates and the
    // month the calendar opens on.
    Clock::setToday(QDate(2007, 6, 10));
    // Zero so that the company the window picks is the one the tests compare with currentId.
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
    // The CUIT is padded to 13 characters before " | " and the name, so "30-1" is followed by nine
    // blanks and the separator's own.
    QCOMPARE(CompanyLookups::companyEntry(QStringLiteral("30-12345678-1"), QStringLiteral("LA ESQUINA")),
             QStringLiteral("30-12345678-1 | LA ESQUINA"));
    QCOMPARE(CompanyLookups::companyEntry(QStringLiteral("30-1"), QStringLiteral("X")), QStringLiteral("30-1          | X"));
    // A category entry is the description cut or padded to 58 characters, then " - " and the code:
    // 70 A's keep 58, 10 B's get 48 blanks.
    const QString longEntry = CompanyLookups::categoryEntry(QString(70, u'A'), QStringLiteral("101011"));
    QCOMPARE(longEntry, QString(58, u'A') + QStringLiteral(" - 101011"));
    const QString shortEntry = CompanyLookups::categoryEntry(QString(10, u'B'), QStringLiteral("471110"));
    QCOMPARE(shortEntry, QString(10, u'B') + QString(48, u' ') + QStringLiteral(" - 471110"));
    // Reading the code back must skip the padding.
    QCOMPARE(CompanyLookups::categoryCode(shortEntry), QStringLiteral("471110"));
    // Only the digits are kept: B1900XYZ gives 1900.
    QCOMPARE(CompanyLookups::postalDigits(QStringLiteral("B1900XYZ")), QStringLiteral("1900"));
}

void TestCompany::categoryCode_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("code");
    QTest::newRow("plain") << "VENTA AL POR MENOR" << "471110";
    QTest::newRow("separator in the description") << "AAA VENTA - REPARACION" << "999001";
    QTest::newRow("two separators") << "A - B - C" << "101011";
    QTest::newRow("separator ending the description") << "REPARACION -" << "999002";
    // Cut at 58, the 56 X's keep " -" of the separator, so the entry reads X…X - - 999003 and the
    // code must still come back whole.
    QTest::newRow("separator beyond the cut") << QString(56, u'X') + QStringLiteral(" - Y") << "999003";
    // Cut at 58, 57 X's keep one blank, leaving two blanks before " - 999004".
    QTest::newRow("separator across the cut") << QString(57, u'X') + QStringLiteral(" - Y") << "999004";
    QTest::newRow("long, separator before the cut") << QStringLiteral("VENTA - ") + QString(70, u'Z') << "999005";
    // An empty code must come back empty, not as a piece of the description.
    QTest::newRow("no code") << "SIN CODIGO" << "";
}

void TestCompany::categoryCode()
{
    QFETCH(QString, description);
    QFETCH(QString, code);
    QCOMPARE(CompanyLookups::categoryCode(CompanyLookups::categoryEntry(description, code)), code);
}

void TestCompany::categoryWithSeparatorInDescription()
{
    Database::exec(QStringLiteral("insert into rubros (codigo, descripcion) values ('999001', 'AAA VENTA - REPARACION')"));
    const int company = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("TALLER"));
    Database::exec(QStringLiteral("update empresas set codrubro = '999001' where id = ?"), {company});
    frmEmpr w;
    // The stored code selects the item starting with the description and ending with that code,
    // though the description holds " - " itself.
    QVERIFY(w.cboRubro->currentText().startsWith(QStringLiteral("AAA VENTA - REPARACION ")));
    QVERIFY(w.cboRubro->currentText().endsWith(QStringLiteral(" - 999001")));
    // Saving unchanged must raise no message, such as a missing category, and keep the code.
    w.Modificar();
    QVERIFY(w.Grabar());
    QVERIFY(dialogs_->calls.isEmpty());
    QCOMPARE(countOf(QStringLiteral("select count(*) from empresas where codrubro = '999001'")), 1);
}

void TestCompany::addModifyAndQuotes()
{
    addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("ZETA SRL"));
    frmEmpr w;
    // The one company added before the window opened is listed and made current.
    QCOMPARE(rowsOf(w.ListEmpresas), 1);
    QCOMPARE(Global::EmpresaActual, w.currentId());
    // Browse mode: Agregar shown, Grabar hidden, fields read-only.
    QVERIFY(w.cmdAgregar->isVisibleTo(&w) && !w.cmdGrabar->isVisibleTo(&w));
    QVERIFY(w.txtField1->isReadOnly());
    QVERIFY(!entryOf(w.ListEmpresas, 0).isEmpty());

    // Add mode empties the CUIT to its bare mask, sets today as start date and locks the list.
    w.Agregar();
    QCOMPARE(w.mode(), frmEmpr::Mode::Add);
    QCOMPARE(w.txtField0->displayText(), QStringLiteral("__-________-_"));
    QCOMPARE(w.dtpInicio->date(), QDate(2007, 6, 10));
    QVERIFY(!w.ListEmpresas->isEnabled());
    QVERIFY(w.imgBuscar->isVisibleTo(&w));
    // OptTieneSuc1 is the no-branches choice (stored 0 below) and is preselected when adding.
    QVERIFY(w.OptTieneSuc1->isChecked());
    // OptJoF1 marks a natural person: the name label changes and fisica is stored as -1.
    w.OptJoF1->setChecked(true);
    QCOMPARE(w.lblNombre->text(), QStringLiteral("Apellido y Nombre(*)"));
    fillCompany(w);
    QVERIFY(w.Grabar());
    QCOMPARE(w.mode(), frmEmpr::Mode::Browse);
    QCOMPARE(rowsOf(w.ListEmpresas), 2);
    // The new company becomes current; its entry shows the masked CUIT and keeps the row id under
    // Qt::UserRole.
    QCOMPARE(w.ListEmpresas->currentIndex().data().toString(), QStringLiteral("30-12345678-1 | O'HIGGINS SA"));
    QCOMPARE(w.ListEmpresas->currentIndex().data(Qt::UserRole).toInt(), w.currentId());
    QSqlQuery row = Database::query(QStringLiteral("select cuit, razonsocial, calle, fisica, localidad, codprov, codrubro, "
                                                   "fechainicio, sucursales from empresas where id = ?"),
                                    {w.currentId()});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("30-12345678-1"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("O'HIGGINS SA"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("D'AMICO"));
    // -1 is the stored yes of fisica, set by OptJoF1.
    QCOMPARE(row.value(3).toInt(), -1);
    QCOMPARE(row.value(4).toString(), QStringLiteral("Salta"));
    QCOMPARE(row.value(5).toString(), QStringLiteral("Salta"));
    QCOMPARE(row.value(6).toString(), CompanyLookups::categoryCode(w.cboRubro->itemText(0)));
    // The untouched start date is today, written in ISO form.
    QCOMPARE(row.value(7).toString(), QStringLiteral("2007-06-10"));
    QCOMPARE(row.value(8).toInt(), 0);
    QCOMPARE(Global::EmpresaActual, w.currentId());

    // Modify: the entry is rewritten in place, not re-sorted.
    const int row0 = w.ListEmpresas->currentIndex().row();
    w.Modificar();
    QCOMPARE(w.mode(), frmEmpr::Mode::Modify);
    // Modify fills the locality list from the stored postal code and selects the stored locality.
    QCOMPARE(w.cboLocal->currentText(), QStringLiteral("Salta"));
    w.txtField1->setText(QStringLiteral("AAA PRIMERA"));
    QVERIFY(w.Grabar());
    QCOMPARE(w.ListEmpresas->currentIndex().row(), row0);
    QCOMPARE(entryOf(w.ListEmpresas, row0), QStringLiteral("30-12345678-1 | AAA PRIMERA"));
    // Neither save asked or refused anything.
    QVERIFY(dialogs_->calls.isEmpty());

    // Cancel discards.
    w.Modificar();
    w.txtField1->setText(QStringLiteral("NO SE GUARDA"));
    // Cancel reloads the stored values over the typed ones.
    w.Cancelar();
    QCOMPARE(w.txtField1->text(), QStringLiteral("AAA PRIMERA"));
}

void TestCompany::validationOrder_data()
{
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Object name of the widget that must hold the focus after the refusal.
    QTest::addColumn<QString>("focus");
    // An incomplete CUIT is wrong data, not missing data, so it has its own title.
    QTest::newRow("cuit") << "cuit" << "ERROR DE DATOS" << "C.U.I.T. incorrecto" << "txtField0";
    QTest::newRow("name") << "name" << "DATOS FALTANTES" << "El nombre debe ser completado." << "txtField1";
    QTest::newRow("street") << "street" << "DATOS FALTANTES" << "La calle debe ser completada." << "txtField3";
    // The category comes before number and postal code in the order of checks.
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
    // Shown and exposed so that the refused field can really take the focus.
    frmEmpr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Agregar();
    fillCompany(w);
    // Clear the item and every later one: only the first is reported.
    const QStringList order = {"cuit", "name", "street", "category", "number", "postal"};
    // Starting at the cleared item: with cuit every field is emptied and only the CUIT is still
    // reported.
    for (qsizetype i = order.indexOf(cleared); i < order.size(); ++i) {
        const QString& item = order[i];
        // A CUIT missing its last digit, not an empty one.
        if (item == "cuit") w.txtField0->setText(QStringLiteral("30-12345678-"));
        if (item == "name") w.txtField1->clear();
        if (item == "street") w.txtField3->clear();
        // Index -1 leaves no category selected.
        if (item == "category") w.cboRubro->setCurrentIndex(-1);
        if (item == "number") w.txtField4->clear();
        if (item == "postal") w.txtField8->clear();
    }
    // Clears what filling recorded, so the count below is the refusal alone.
    dialogs_->calls.clear();
    QVERIFY(!w.Grabar());
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, title);
    QCOMPARE(dialogs_->calls[0].text, text);
    // With no focused widget the empty name fails the comparison instead of crashing.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    // A refused save stays in Add mode and writes no row.
    QCOMPARE(w.mode(), frmEmpr::Mode::Add);
    QCOMPARE(countOf(QStringLiteral("select count(*) from empresas")), 0);
}

void TestCompany::postalCodeLookup()
{
    frmEmpr w;
    w.Agregar();
    w.txtField8->setText(QStringLiteral("B1900XYZ"));
    // false brings the reminder to check province and locality, with no icon and the program's
    // name as title.
    w.BuscarLocalidad(false);
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].icon, MessageIcon::None);
    QCOMPARE(dialogs_->calls[0].title, QStringLiteral("InfoTLV05"));
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("Recuerde Seleccionar la Provincia y Localidad correcta"));
    // Letters are dropped before the lookup: B1900XYZ searches 1900, which has one locality.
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
    // The province follows the selected first locality.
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

void TestCompany::modifyWithUnlistedPostalCode()
{
    const int company = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("FUERA DE LISTA"));
    // B9998XYZ has no locality listed, so the lookup that Modify runs finds none.
    Database::exec(QStringLiteral("update empresas set codpost = 'B9998XYZ', localidad = 'VILLA VIEJA', codprov = 'Salta' "
                                  "where id = ?"),
                   {company});
    frmEmpr w;
    // Browse mode shows the stored locality text, listed or not.
    QCOMPARE(w.txtField9->text(), QStringLiteral("VILLA VIEJA"));
    // Entering Modify clears the code, the locality and the province, as a failed lookup does.
    w.Modificar();
    QCOMPARE(w.mode(), frmEmpr::Mode::Modify);
    QCOMPARE(w.cboLocal->count(), 0);
    QCOMPARE(w.txtField8->text(), QString());
    QCOMPARE(w.txtField9->text(), QString());
    QCOMPARE(w.txtField10->text(), QString());
    // Without the reminder, and the stored code is not offered for adding.
    QVERIFY(dialogs_->calls.isEmpty());
    QCOMPARE(localitiesOf(QStringLiteral("9998")), 0);
}

void TestCompany::addLocalityFromCompany()
{
    frmEmpr w;
    w.show();
    // Active and not only exposed: the lookup runs when focus leaves the postal code, which needs
    // a focused window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Agregar();
    typeValidCuit(w); // leaving an invalid one would bring the focus back
    w.txtField8->setFocus();
    QVERIFY(w.txtField8->hasFocus());
    // Typed in lower case; the field and the question show it as B9998XYZ.
    QTest::keyClicks(w.txtField8, QStringLiteral("b9998xyz"));
    dialogs_->calls.clear();
    // Yes to the question whether to add the unknown code.
    dialogs_->answers << true;
    LocalityDialogRun run;
    {
        // The hook is held only for this block, which ends after the focus change that brings the
        // locality dialog.
        const auto modal = TestSupport::onNextModal(addThroughDialog(run, *dialogs_, QStringLiteral("Villa Nueva"),
                                                                     QStringLiteral("Salta")));
        w.txtField11->setFocus(); // leaving the postal code
    }
    QVERIFY(run.wasLocalityDialog);
    // The dialog is given the four digits, not the code as typed.
    QCOMPARE(run.code, QStringLiteral("9998"));
    QCOMPARE(run.messages, (QStringList{"La localidad debe ser completada.", "Debe seleccionar la provincia."}));
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("Recuerde Seleccionar la Provincia y Localidad correcta"));
    QCOMPARE(dialogs_->calls[1].kind, QStringLiteral("question"));
    QCOMPARE(dialogs_->calls[1].text,
             QStringLiteral("El código postal B9998XYZ no figura en la lista de localidades. ¿Desea agregarlo?"));
    // Four messages: the reminder, the question and the two refusals inside the dialog; the
    // successful add records none.
    QCOMPARE(dialogs_->calls.size(), 4);
    // Exactly one locality under 9998, in the chosen province.
    QSqlQuery added = Database::query(QStringLiteral("select l.localidad, p.provincia from localidades l join provincias p "
                                                     "on p.idprovincia = l.idprovincia where l.codigo = '9998'"));
    QVERIFY(added.next());
    QCOMPARE(added.value(0).toString(), QStringLiteral("Villa Nueva"));
    QCOMPARE(added.value(1).toString(), QStringLiteral("Salta"));
    QVERIFY(!added.next());
    // Selected as a lookup selects: the code as typed, the locality and its province.
    QCOMPARE(w.txtField8->text(), QStringLiteral("B9998XYZ"));
    QCOMPARE(w.cboLocal->count(), 1);
    QCOMPARE(w.txtField9->text(), QStringLiteral("Villa Nueva"));
    QCOMPARE(w.txtField10->text(), QStringLiteral("Salta"));
    // Back in the window, the locality list has the focus.
    w.activateWindow();
    // QTRY waits for the focus to arrive once the window is active again.
    QTRY_VERIFY(w.cboLocal->hasFocus());

    // The next lookups find it, in the company window and in the branch dialog.
    w.txtField8->setText(QStringLiteral("9998"));
    w.BuscarLocalidad(true);
    QCOMPARE(w.txtField9->text(), QStringLiteral("Villa Nueva"));
    // Mode 1 is adding a branch; the lookup there sees the new locality too.
    frmAltaSucur branch(1);
    branch.txtCodPostal->setText(QStringLiteral("9998"));
    branch.BuscarLocalidad();
    QCOMPARE(branch.cboLocalidad->currentText(), QStringLiteral("Villa Nueva"));

    // The company saves with it.
    fillCompany(w);
    // fillCompany's own lookup of 4400 moved the locality to Salta, so the new code is set and
    // looked up again before saving.
    w.txtField8->setText(QStringLiteral("B9998XYZ"));
    w.BuscarLocalidad(true);
    QVERIFY(w.Grabar());
    QCOMPARE(countOf(QStringLiteral("select count(*) from empresas where codpost = 'B9998XYZ' and localidad = 'Villa Nueva' "
                                    "and codprov = 'Salta'")),
             1);
}

void TestCompany::addLocalityDeclined_data()
{
    QTest::addColumn<QString>("typed");
    // How the offer is turned down: No to the question, Cancelar or Escape in the dialog, or focus
    // going to Cancelar; empty when no offer may come.
    QTest::addColumn<QString>("way");
    // Whether the question to add the code must appear.
    QTest::addColumn<bool>("asked");
    QTest::newRow("answer no") << "9997" << "no" << true;
    QTest::newRow("dialog cancelled") << "9997" << "cancel" << true;
    QTest::newRow("dialog escaped") << "9997" << "escape" << true;
    // Leaving towards Cancelar skips the lookup, so there is no question.
    QTest::newRow("towards Cancelar") << "9997" << "towards cancel" << false;
    // Three or five digits are not offered for adding.
    QTest::newRow("too few digits") << "997" << "" << false;
    QTest::newRow("too many digits") << "99970" << "" << false;
}

void TestCompany::addLocalityDeclined()
{
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(bool, asked);
    const int before = countOf(QStringLiteral("select count(*) from localidades"));
    frmEmpr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Agregar();
    typeValidCuit(w); // leaving an invalid one would bring the focus back
    w.txtField8->setFocus();
    QVERIFY(w.txtField8->hasFocus());
    QTest::keyClicks(w.txtField8, typed);
    dialogs_->calls.clear();
    // Yes for every way but no, so cancel and escape reach the dialog; rows without a question
    // leave the answer unused.
    dialogs_->answers << (way != QStringLiteral("no"));
    bool dialogCame = false;
    {
        const auto modal = TestSupport::onNextModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<frmAltaLocalidad*>(modal);
                dialogCame = dialog != nullptr;
                if (!dialog) {
                    modal->close();
                    return;
                }
                // Filled in so that a save on cancelling would show in the count.
                dialog->txtLocalidad->setText(QStringLiteral("No Se Guarda"));
                dialog->cboProvincia->setCurrentIndex(0);
                if (way == QStringLiteral("escape"))
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    dialog->cmdCancelar->click();
            },
            500, false);
        (way == QStringLiteral("towards cancel") ? static_cast<QWidget*>(w.cmdCancelar) : w.txtField11)->setFocus();
    }
    // The dialog only follows a Yes, so only the cancel and escape rows see it.
    QCOMPARE(dialogCame, way == QStringLiteral("cancel") || way == QStringLiteral("escape"));
    const bool questioned = std::any_of(dialogs_->calls.cbegin(), dialogs_->calls.cend(),
                                        [](const RecordingDialogs::Call& c) { return c.kind == QStringLiteral("question"); });
    QCOMPARE(questioned, asked);
    // No row, however it was declined, adds a locality.
    QCOMPARE(countOf(QStringLiteral("select count(*) from localidades")), before);
    // The clearing stays as it was.
    QVERIFY(w.txtField8->text().isEmpty() && w.txtField9->text().isEmpty() && w.txtField10->text().isEmpty());
    QCOMPARE(w.cboLocal->count(), 0);
    // Declining leaves the window in Add mode.
    QCOMPARE(w.mode(), frmEmpr::Mode::Add);
}

void TestCompany::addLocalityFromBranchDialog()
{
    const int company = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("CON SUCURSALES"), true);
    frmAltaSucur d(1);
    // Ties the branch to the company, as the count by idmatriz checks.
    d.IdMatriz = company;
    // Shown without modality, so that the locality dialog is the one modal window.
    d.setWindowModality(Qt::NonModal);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.txtCodigo->setText(QStringLiteral("3"));
    d.txtDomicilio->setText(QStringLiteral("SAN MARTIN 1"));
    d.txtCodPostal->setFocus();
    // 9996 has no locality, so leaving the field offers to add one.
    QTest::keyClicks(d.txtCodPostal, QStringLiteral("9996"));
    dialogs_->calls.clear();
    dialogs_->answers << true;
    LocalityDialogRun run;
    {
        const auto modal = TestSupport::onNextModal(addThroughDialog(run, *dialogs_, QStringLiteral("Paso Nuevo"),
                                                                     QStringLiteral("Neuquén")));
        d.txtDomicilio->setFocus();
    }
    QVERIFY(run.wasLocalityDialog);
    QCOMPARE(dialogs_->calls[0].text,
             QStringLiteral("El código postal 9996 no figura en la lista de localidades. ¿Desea agregarlo?"));
    // The added locality becomes the dialog's only choice, selected.
    QCOMPARE(d.cboLocalidad->count(), 1);
    QCOMPARE(d.cboLocalidad->currentText(), QStringLiteral("Paso Nuevo"));
    QVERIFY(d.Grabar());
    QCOMPARE(countOf(QStringLiteral("select count(*) from sucursales where idmatriz = ? and localidad = 'Paso Nuevo'"), {company}),
             1);

    // The company window's lookup finds it, with its province.
    frmEmpr w;
    w.Agregar();
    w.txtField8->setText(QStringLiteral("9996"));
    w.BuscarLocalidad(true);
    QCOMPARE(w.txtField9->text(), QStringLiteral("Paso Nuevo"));
    // The province chosen in the locality dialog was stored with it.
    QCOMPARE(w.txtField10->text(), QStringLiteral("Neuquén"));

    // Answering no leaves the branch's list empty and adds nothing.
    frmAltaSucur other(1);
    other.setWindowModality(Qt::NonModal);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.txtCodPostal->setFocus();
    QTest::keyClicks(other.txtCodPostal, QStringLiteral("9995"));
    // No answer is queued, so the question is declined: the one message is the question and no
    // locality dialog opens.
    dialogs_->calls.clear();
    other.txtDomicilio->setFocus();
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(other.cboLocalidad->count(), 0);
    QCOMPARE(localitiesOf(QStringLiteral("9995")), 0);
}

void TestCompany::startDateAndCuitOnLeave()
{
    frmEmpr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Agregar();
    // Leaving the empty CUIT runs its check; QTRY waits until the refusal is recorded.
    w.txtField1->setFocus();
    QTRY_COMPARE(dialogs_->calls.size(), 1); // leaving an empty CUIT
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("C.U.I.T. incorrecto"));
    // The refusal sends the focus back to the CUIT.
    QTRY_VERIFY(w.txtField0->hasFocus());
    // Towards "&Cancelar" the CUIT is not checked.
    w.cmdCancelar->setFocus();
    // Moving to Cancelar leaves the message count as it was.
    QCOMPARE(dialogs_->calls.size(), 1);
    w.txtField0->setFocus();
    w.txtField0->setCursorPosition(0);
    // 20123456786 is a valid CUIT, so leaving it adds no message.
    QTest::keyClicks(w.txtField0, QStringLiteral("20123456786"));
    w.dtpInicio->setFocus();
    QCOMPARE(dialogs_->calls.size(), 1);
    // A date after today is refused on leaving the picker and set back to today.
    w.dtpInicio->setDate(QDate(2008, 1, 1));
    w.txtField1->setFocus();
    QCOMPARE(w.dtpInicio->date(), QDate(2007, 6, 10));
    QCOMPARE(dialogs_->calls.size(), 2);
    QCOMPARE(dialogs_->calls[1].text, QStringLiteral("La fecha ingresada debe ser menor o igual a la fecha actual"));
}

void TestCompany::startDateMayBeNone()
{
    // Names sort A to D, so list rows 0 to 3 are these four companies in order.
    const int dated = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("A CON FECHA"));
    const int none = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("B SIN FECHA"));
    const int garbled = addCompany(QStringLiteral("27-12345678-0"), QStringLiteral("C FECHA ILEGIBLE"));
    const int withTime = addCompany(QStringLiteral("23-12345678-5"), QStringLiteral("D FECHA CON HORA"));
    Database::exec(QStringLiteral("update empresas set fechainicio = '2001-02-03' where id = ?"), {dated});
    Database::exec(QStringLiteral("update empresas set fechainicio = '31/31/2001' where id = ?"), {garbled});
    Database::exec(QStringLiteral("update empresas set fechainicio = '2004-05-06 00:00:00' where id = ?"), {withTime});
    // Returns the raw column, so a null stays null; "no row" stands out from any date.
    auto stored = [](int id) {
        QSqlQuery q = Database::query(QStringLiteral("select fechainicio from empresas where id = ?"), {id});
        return q.next() ? q.value(0) : QVariant(QStringLiteral("no row"));
    };
    frmEmpr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A CON FECHA sorts first and opens as current; the picker shows day/month/year.
    QCOMPARE(w.currentId(), dated);
    QCOMPARE(w.dtpInicio->text(), QStringLiteral("03/02/2001"));

    // Browsing on: no date shows blank, never the previous company's date.
    choose(w.ListEmpresas, 1);
    QCOMPARE(w.currentId(), none);
    QVERIFY(w.dtpInicio->text().trimmed().isEmpty());
    choose(w.ListEmpresas, 3);
    // The time part is dropped and the date shown.
    QCOMPARE(w.dtpInicio->text(), QStringLiteral("06/05/2004"));
    choose(w.ListEmpresas, 2);
    QCOMPARE(w.currentId(), garbled);
    // An unreadable date shows blank, like no date.
    QVERIFY(w.dtpInicio->text().trimmed().isEmpty());

    // Saving without touching the date writes null, also over an unreadable one.
    w.Modificar();
    w.dtpInicio->setFocus();
    w.txtField1->setFocus(); // passing through the picker picks nothing
    QVERIFY(w.Grabar());
    // Nothing chosen in the picker is written as null over the unreadable text.
    QVERIFY(stored(garbled).isNull());
    choose(w.ListEmpresas, 1);
    w.Modificar();
    QVERIFY(w.Grabar());
    QVERIFY(stored(none).isNull());
    QVERIFY(dialogs_->calls.isEmpty());

    // The calendar opens on today's month; a date typed over the blank is written.
    w.Modificar();
    // A click near the right edge hits the drop-down arrow and opens the calendar.
    QTest::mouseClick(w.dtpInicio, Qt::LeftButton, {}, QPoint(w.dtpInicio->width() - 5, w.dtpInicio->height() / 2));
    QTRY_VERIFY(w.dtpInicio->calendarWidget()->isVisible());
    QCOMPARE(w.dtpInicio->calendarWidget()->yearShown(), 2007);
    QCOMPARE(w.dtpInicio->calendarWidget()->monthShown(), 6);
    // Escape closes the calendar and leaves the date blank.
    QTest::keyClick(w.dtpInicio->calendarWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!w.dtpInicio->calendarWidget()->isVisible());
    QVERIFY(w.dtpInicio->text().trimmed().isEmpty());
    w.dtpInicio->setFocus();
    // Digits only: the picker's format supplies the slashes.
    QTest::keyClicks(w.dtpInicio, QStringLiteral("15032001"));
    QCOMPARE(w.dtpInicio->text(), QStringLiteral("15/03/2001"));
    QVERIFY(w.Grabar());
    // The typed date is written in ISO form.
    QCOMPARE(stored(none).toString(), QStringLiteral("2001-03-15"));

    // A picked date is written as well.
    choose(w.ListEmpresas, 2);
    w.Modificar();
    w.dtpInicio->setDate(QDate(2003, 4, 5));
    QVERIFY(w.Grabar());
    QCOMPARE(stored(garbled).toString(), QStringLiteral("2003-04-05"));
    // Saving one company leaves the other's date as stored.
    QCOMPARE(stored(dated).toString(), QStringLiteral("2001-02-03"));
}

void TestCompany::branchesChoiceAndButton()
{
    const int withBranches = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("CON SUCURSALES"), true);
    // One branch row, so switching this company to no branches is refused.
    addBranch(withBranches, 1, {.address = QStringLiteral("MITRE 1")});
    addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("DOS SIN"), false);
    frmEmpr w;
    // "CON SUCURSALES" sorts first.
    QCOMPARE(w.currentId(), withBranches);
    // The Sucursales button shows for a company with branches, also while modifying.
    QVERIFY(w.cmdSucursales->isVisibleTo(&w));
    w.Modificar();
    QVERIFY(w.cmdSucursales->isVisibleTo(&w));
    // OptTieneSuc1 is no branches; with a branch stored the change is refused and OptTieneSuc0
    // checked again.
    w.OptTieneSuc1->setChecked(true);
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, QStringLiteral("ERROR DE DATOS"));
    // Only the first line, up to the carriage return, is compared.
    QVERIFY(dialogs_->calls[0].text.startsWith(QStringLiteral("La empresa seleccionada tiene sucursales registradas.\r")));
    QVERIFY(w.OptTieneSuc0->isChecked());
    w.Cancelar();
    // DOS SIN has no branches, so the button is hidden.
    choose(w.ListEmpresas, 1);
    QVERIFY(!w.cmdSucursales->isVisibleTo(&w));
    w.Modificar();
    // Choosing branches shows the button at once, before any save.
    w.OptTieneSuc0->setChecked(true);
    QVERIFY(w.cmdSucursales->isVisibleTo(&w));
    w.OptTieneSuc1->setChecked(true); // no branch rows: allowed
    QCOMPARE(dialogs_->calls.size(), 1);
    QVERIFY(!w.cmdSucursales->isVisibleTo(&w));
    w.Cancelar();

    // A new company with branches: the question, "Yes" opens the branch list.
    int opened = 0;
    // Counts the calls instead of opening the branch list window.
    w.openBranches = [&] { ++opened; };
    w.Agregar();
    QVERIFY(!w.cmdSucursales->isVisibleTo(&w));
    fillCompany(w);
    w.OptTieneSuc0->setChecked(true);
    // Yes to the question after saving a company with branches.
    dialogs_->answers << true;
    QVERIFY(w.Grabar());
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("SUCURSALES"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("Centraliza en TALVEN el Aporte del 2% establecido por el CC 417/82 "
                                                         "correspondiente a sus sucursales"));
    // The branch list is opened once, after the save.
    QCOMPARE(opened, 1);
}

void TestCompany::deleteCompany()
{
    const int paid = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("A CON PAGOS"));
    // A payment row blocks deleting its company.
    Database::exec(QStringLiteral("insert into liquidaciones (idmatriz, mes, anio) values (?, 5, 2007)"), {paid});
    const int free = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("B SIN PAGOS"), true);
    addBranch(free, 1, {.address = QStringLiteral("MITRE 1")});
    addBranch(free, 2, {.address = QStringLiteral("MITRE 2")});
    frmEmpr w;
    // A CON PAGOS is current and is refused.
    w.Borrar();
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("La empresa seleccionada tiene liquidaciones registradas.\rPara borrarla "
                                                     "primero debe borrar sus liquidaciones."));
    choose(w.ListEmpresas, 1);
    // Confirmed, the company goes and both its branches with it.
    dialogs_->answers << true;
    w.Borrar();
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("BORRAR"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("¿Seguro que desea borrar esta empresa?"));
    QCOMPARE(countOf(QStringLiteral("select count(*) from empresas")), 1);
    QCOMPARE(countOf(QStringLiteral("select count(*) from sucursales")), 0);
    QCOMPARE(rowsOf(w.ListEmpresas), 1);

    // With no companies: Modificar tells, Borrar does nothing.
    Database::exec(QStringLiteral("delete from liquidaciones"));
    // The payment is gone, so the last company can be deleted.
    choose(w.ListEmpresas, 0);
    dialogs_->answers << true;
    w.Borrar();
    QCOMPARE(rowsOf(w.ListEmpresas), 0);
    dialogs_->calls.clear();
    // With the list empty, Borrar records nothing at all.
    w.Borrar();
    QVERIFY(dialogs_->calls.isEmpty());
    w.Modificar();
    QCOMPARE(dialogs_->calls.size(), 1);
    // Modificar tells that there is nothing to modify.
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("No hay ninguna empresa en el listado."));
}

void TestCompany::overLongValue()
{
    // The window limits the name to 50; a longer text still reaching the
    // database is the "code 524" case.
    Database::exec(QStringLiteral("drop table empresas"));
    // Recreated with calle limited to two characters, so D'AMICO makes the insert fail the way an
    // over-long value does.
    Database::exec(QStringLiteral("create table empresas (id INTEGER PRIMARY KEY AUTOINCREMENT, cuit VARCHAR(13), razonsocial "
                                  "VARCHAR(50), fantasia TEXT, calle TEXT CONSTRAINT width_calle CHECK (length(calle) <= 2), "
                                  "numero TEXT, piso TEXT, dpto TEXT, oficina TEXT, telefonos TEXT, codpost TEXT, "
                                  "localidad TEXT, codprov TEXT, email TEXT, fechainicio DATE, sucursales INTEGER, "
                                  "fisica INTEGER, codrubro TEXT)"));
    frmEmpr w;
    w.Agregar();
    fillCompany(w);
    dialogs_->calls.clear();
    // The failure gets the generic data message and the save reports false.
    QVERIFY(!w.Grabar());
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, QStringLiteral("ERROR DE DATOS"));
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("Se ha producido un error en los datos ingresados. Verifique y vuelva a intentarlo."));
    QCOMPARE(w.mode(), frmEmpr::Mode::Add);
    // The window stays in Add with the typed values kept.
    QCOMPARE(w.txtField3->text(), QStringLiteral("D'AMICO"));
}

void TestCompany::categorySearch()
{
    frmEmpr w;
    w.Agregar();
    // The search dialog works on the category list it is given.
    frmBuscaRubro search(w.cboRubro);
    // Searching is off until there is text.
    QVERIFY(!search.cmdBuscar->isEnabled());
    search.txtBuscar->setText(QStringLiteral("carne"));
    QVERIFY(search.cmdBuscar->isEnabled());
    search.Buscar();
    // Column 0 holds the six-digit code and column 1 the description, matched here without regard
    // to case.
    QVERIFY(search.grdRubros->rowCount() >= 3);
    for (int r = 0; r < search.grdRubros->rowCount(); ++r) {
        QVERIFY(search.grdRubros->item(r, 1)->text().toUpper().contains(QStringLiteral("CARNE")));
        QCOMPARE(search.grdRubros->item(r, 0)->text().size(), 6);
    }
    // Column 2 stays hidden.
    QVERIFY(search.grdRubros->isColumnHidden(2));
    QCOMPARE(search.lblAyuda->text(), QStringLiteral("Haga doble click sobre el rubro a seleccionar"));
    // A code finds its category as well, exactly one.
    search.txtBuscar->setText(QStringLiteral("101012"));
    search.Buscar();
    QCOMPARE(search.grdRubros->rowCount(), 1);
    // Choosing a row selects that category in the company's list.
    search.Elegir(0);
    QCOMPARE(CompanyLookups::categoryCode(w.cboRubro->currentText()), QStringLiteral("101012"));

    frmBuscaRubro none(w.cboRubro);
    none.txtBuscar->setText(QStringLiteral("zzzz no existe"));
    none.Buscar();
    QCOMPARE(none.grdRubros->rowCount(), 0);
    // An empty result is told with a message.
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
    // The branch list shows the branches of Global::EmpresaActual.
    Global::EmpresaActual = company;
    const int first = addBranch(company, 1, {.address = QStringLiteral("MITRE 1")});
    addBranch(company, 2, {.address = QStringLiteral("MITRE 2")});
    const int named = addBranch(company, 3, {.address = QStringLiteral("MITRE 3")});
    // A payment naming branch 3 makes it undeletable.
    const int payment = Database::query(QStringLiteral("insert into liquidaciones (idmatriz) values (?)"), {company}).lastInsertId().toInt();
    Database::exec(QStringLiteral("insert into liquidaciones_suc (idliquidacion, idsucursal) values (?, ?)"), {payment, named});

    frmSucur2 w;
    // One row more than the three branches: a company without branches shows that row alone.
    QCOMPARE(w.Grid1->rowCount(), 4);
    for (int c : {0, 5, 6, 7})
        QVERIFY(w.Grid1->isColumnHidden(c));
    // The active box is shown and checked for branch 1, selected at start.
    QVERIFY(!w.chkActiva->isHidden());
    QVERIFY(w.chkActiva->isChecked());
    QCOMPARE(w.selectedId(), first);

    // Deactivating moves the row below the active ones, greys it, keeps it selected.
    w.chkActiva->setChecked(false);
    QCOMPARE(countOf(QStringLiteral("select activa from sucursales where id = ?"), {first}), 0);
    QCOMPARE(w.selectedId(), first);
    // Last of four rows: the first row, two active branches, then the inactive one.
    QCOMPARE(w.Grid1->currentRow(), 3);
    // Inactive rows are drawn in grey 128,128,128.
    QCOMPARE(w.Grid1->item(3, 2)->foreground().color(), QColor(128, 128, 128));
    QVERIFY(!w.chkActiva->isChecked());
    // Reactivated, branch 1 goes back to row 1.
    w.chkActiva->setChecked(true);
    QCOMPARE(w.Grid1->currentRow(), 1);
    // Active is stored nonzero; -1 when saved through the dialog, as checked below.
    QVERIFY(countOf(QStringLiteral("select activa from sucursales where id = ?"), {first}) != 0);

    // A branch named in a payment cannot be deleted.
    w.Grid1->setCurrentCell(3, 1);
    QCOMPARE(w.selectedId(), named);
    w.Borrar();
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("BORRAR"));
    QVERIFY(dialogs_->calls.last().text.startsWith(QStringLiteral("No se puede eliminar la sucursal porque ha sido incluída")));
    QCOMPARE(countOf(QStringLiteral("select count(*) from sucursales")), 3);
    // Row 2 is MITRE 2, with no payment; confirmed, it goes.
    w.Grid1->setCurrentCell(2, 1);
    dialogs_->answers << true;
    w.Borrar();
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("¿Realmente desea borrar la sucursal MITRE 2?"));
    // One row and two branches left.
    QCOMPARE(w.Grid1->rowCount(), 3);

    // Add through the dialog, and modify without changing the code.
    w.runDialog = [](frmAltaSucur& d) {
        // Takes the place of showing the dialog; Modo 1 is adding, so only then are the code and
        // address set.
        if (d.Modo == 1) {
            d.txtCodigo->setText(QStringLiteral("7"));
            d.txtDomicilio->setText(QStringLiteral("D'AMICO 5"));
        }
        d.txtCodPostal->setText(QStringLiteral("8324"));
        d.BuscarLocalidad();
        // Index 1 of the two localities of 8324 is General Fernández Oro.
        d.cboLocalidad->setCurrentIndex(1);
        d.Grabar();
        return 0;
    };
    // Adding reloads the grid with the new branch.
    w.Agregar();
    QCOMPARE(w.Grid1->rowCount(), 4);
    // A new branch is saved active, as -1.
    QCOMPARE(countOf(QStringLiteral("select activa from sucursales where domicilio = 'D''AMICO 5'")), -1);
    // Row 1 is branch 1; modifying it changes the locality and keeps code 1.
    w.Grid1->setCurrentCell(1, 1);
    w.Modificar();
    QCOMPARE(w.Grid1->item(1, 4)->text(), QStringLiteral("General Fernández Oro"));
    QCOMPARE(w.Grid1->item(1, 1)->text(), QStringLiteral("1"));

    // A company without branches: header only, the box hidden, nothing to modify.
    Global::EmpresaActual = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("SIN"));
    w.Cargar();
    QCOMPARE(w.Grid1->rowCount(), 1);
    QVERIFY(w.chkActiva->isHidden());
    // Neither Modificar nor Borrar reacts, not even with a message.
    const int calls = int(dialogs_->calls.size());
    w.Modificar();
    w.Borrar();
    QCOMPARE(int(dialogs_->calls.size()), calls);
}

void TestCompany::branchDialog()
{
    const int a = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("A"), true);
    const int b = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("B"), true);
    addBranch(a, 5, {.address = QStringLiteral("MITRE 1")});
    auto fill = [](frmAltaSucur& d, const QString& code) {
        d.txtCodigo->setText(code);
        d.txtDomicilio->setText(QStringLiteral("BELGRANO 9"));
        d.txtCodPostal->setText(QStringLiteral("4400"));
        d.BuscarLocalidad();
    };
    frmAltaSucur incomplete(1);
    incomplete.IdMatriz = a;
    // Nothing filled in: refused as incomplete.
    QVERIFY(!incomplete.Grabar());
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("Error de Datos"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("Datos incompletos"));
    // Adding labels the button &Agregar; mode 2 shows &Grabar cambios.
    QCOMPARE(incomplete.cmdGrabar->text(), QStringLiteral("&Agregar"));

    frmAltaSucur duplicate(1);
    duplicate.IdMatriz = a;
    // Code 5 is already a branch of company a.
    fill(duplicate, QStringLiteral("5"));
    QVERIFY(!duplicate.Grabar());
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("El código ingresado ya fue asignado a otra sucursal."));

    frmAltaSucur huge(1);
    huge.IdMatriz = a;
    // An eleven-digit code is refused as not a valid branch number.
    fill(huge, QStringLiteral("99999999999"));
    QVERIFY(!huge.Grabar());
    QVERIFY(dialogs_->calls.last().text.startsWith(QStringLiteral("El código de sucursal debe ser un número")));

    frmAltaSucur other(1);
    other.IdMatriz = b;
    // Code 5 is free under company b: codes only need to differ within one company.
    fill(other, QStringLiteral("5"));
    QVERIFY(other.Grabar());
    // After a save Modo is 3, and Codigo and Localidad hold the saved values.
    QCOMPARE(other.Modo, 3);
    QCOMPARE(other.Codigo, 5);
    QCOMPARE(other.Localidad, QStringLiteral("Salta"));
    // Saved active, as -1.
    QCOMPARE(countOf(QStringLiteral("select activa from sucursales where idmatriz = ?"), {b}), -1);

    frmAltaSucur modify(2);
    // The code cannot be changed while modifying.
    QVERIFY(!modify.txtCodigo->isEnabled());
    QCOMPARE(modify.cmdGrabar->text(), QStringLiteral("&Grabar cambios"));
}

void TestCompany::databaseErrorsInHandlers_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");      // the message's beginning
    QTest::addColumn<QString>("textAfter"); // the same handler once the lock is gone: its dialog, or none
    // \r separates the lines and the error number follows; only this beginning is compared.
    const QString dataError = QStringLiteral("Se ha producido un error de datos.\rError Nº: ");
    QTest::newRow("Borrar") << "Borrar" << "ERROR DE DATOS" << dataError << "¿Seguro que desea borrar esta empresa?";
    QTest::newRow("Si to No") << "Si to No" << "ERROR DE DATOS" << dataError
                              << "La empresa seleccionada tiene sucursales registradas.\r";
    // Empty textAfter: the check after the lock has nothing to compare, and the row's own check
    // shows the work.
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
    addBranch(company, 1, {.address = QStringLiteral("MITRE 1")});
    Global::EmpresaActual = company;
    frmEmpr w;
    std::unique_ptr<frmSucur2> branches;
    // Creates the branch list here so the Sucursales row can count its rows.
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
        // Switching between the two localities of 8324 runs the province lookup each time; the
        // province was cleared so its refill shows.
        trigger = [&] { w.cboLocal->setCurrentIndex(1 - w.cboLocal->currentIndex()); };
    } else if (handler == "Sucursales") {
        trigger = [&] { w.cmdSucursales->click(); };
    } else if (handler == "Grabar") {
        w.Modificar();
        trigger = [&] { w.cmdGrabar->click(); };
    } else if (handler == "company list") {
        // Alternates between rows 0 and 1 so each run changes the company.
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
        // A new code each run, since repeating one would be refused as a duplicate.
        int code = 7;
        trigger = [dialog, code]() mutable {
            dialog->txtCodigo->setText(QString::number(code++));
            dialog->cmdGrabar->click();
        };
    }
    // An unknown handler name leaves trigger empty and fails here.
    QVERIFY(trigger);
    dialogs_->calls.clear();

    // While it is held the handler's database work fails with a locked error.
    TestSupport::ExclusiveLock lock;
    QVERIFY(lock.locked());
    trigger();
    // Exactly one message: the handler reports the failure itself, once.
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, title);
    QVERIFY2(dialogs_->calls[0].text.startsWith(text), qPrintable(dialogs_->calls[0].text));
    QVERIFY2(dialogs_->calls[0].text.contains(QStringLiteral("locked")), qPrintable(dialogs_->calls[0].text));
    // Unable to check, a choice that depends on the check goes back.
    if (handler == "Si to No")
        QVERIFY(w.OptTieneSuc0->isChecked());
    // The box stays checked when the change could not be stored.
    if (handler == "branch Activa")
        QVERIFY(branches->chkActiva->isChecked());

    // The run goes on: with the lock gone the same handler does its work.
    lock.release();
    dialogs_->calls.clear();
    trigger();
    // Only the first textAfter.size() characters of the last message are compared; with an empty
    // textAfter any outcome passes here, and the checks below show the work.
    QCOMPARE(dialogs_->calls.isEmpty() ? QString() : dialogs_->calls.last().text.left(textAfter.size()), textAfter);
    if (handler == "province lookup")
        QCOMPARE(w.txtField10->text(), QStringLiteral("Río Negro"));
    // Two rows: the first row and MITRE 1.
    if (handler == "Sucursales")
        QVERIFY(branches && branches->Grid1->rowCount() == 2);
    if (handler == "Grabar")
        QCOMPARE(w.mode(), frmEmpr::Mode::Browse);
    if (handler == "company list")
        QCOMPARE(Global::EmpresaActual, w.currentId());
    // activa 0: the click went through and deactivated MITRE 1.
    if (handler == "branch Activa")
        QCOMPARE(countOf(QStringLiteral("select activa from sucursales where domicilio = 'MITRE 1'")), 0);
    // The second run's code 8 is saved beside branch 1.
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
    // Thirty entries overflow the list, so the scroll bar takes width from the viewport measured
    // below.
    QVERIFY(w->ListEmpresas->verticalScrollBar()->isVisible());

    const QModelIndex first = w->ListEmpresas->model()->index(0, 0);
    const QString entry = first.data().toString();
    QVERIFY(entry.startsWith(QStringLiteral("30-12345600-1 | COOPERATIVA")));
    // What must fit: the CUIT, the separator and the first 35 characters of the name.
    const QString shown = entry.left(entry.indexOf(QStringLiteral(" | ")) + 3 + 35);
    // The viewport width less the spacing on both sides and 6 pixels more.
    const int room = w->ListEmpresas->viewport()->width() - 2 * w->ListEmpresas->spacing() - 6;
    QVERIFY2(QFontMetrics(w->ListEmpresas->font()).horizontalAdvance(shown) <= room,
             qPrintable(QStringLiteral("%1 px needed, %2 px in the list")
                            .arg(QFontMetrics(w->ListEmpresas->font()).horizontalAdvance(shown))
                            .arg(room)));
    // The whole entry in the tool tip.
    QCOMPARE(first.data(Qt::ToolTipRole).toString(), entry);
    // The displayed fields show their texts from the beginning.
    QCOMPARE(w->txtField1->cursorPosition(), 0);
    // Cursor at 0 so long texts show from their start.
    QCOMPARE(w->txtField11->cursorPosition(), 0);
}

void TestCompany::choicesSetWithoutCompanies()
{
    frmEmpr w;
    w.Agregar();
    // With no company loaded, adding still sets both choices: Razón Social and no branches.
    QVERIFY(w.OptJoF0->isChecked());
    QVERIFY(w.OptTieneSuc1->isChecked());
    QCOMPARE(w.lblNombre->text(), QStringLiteral("Razón Social(*)"));
}

void TestCompany::fieldsStayInPlace_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("add") << QStringLiteral("add");
    // Persona Física changes the name label, which must not move any field.
    QTest::newRow("Persona Física") << QStringLiteral("natural person");
    QTest::newRow("modify") << QStringLiteral("modify");
}

void TestCompany::fieldsStayInPlace()
{
    QFETCH(QString, mode);
    addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    FixedCompanyWindow fixed;
    frmEmpr* w = fixed.window;
    // Each field whose place must not change between modes.
    const QList<QWidget*> fields{w->txtField0, w->OptJoF0,    w->OptJoF1,    w->txtField1,  w->txtField2,
                                 w->txtField3, w->txtField4,  w->txtField5,  w->txtField6,  w->txtField7,
                                 w->txtField12, w->txtField8, w->txtField10, w->txtField11, w->cboRubro,
                                 w->dtpInicio, w->ListEmpresas};
    // Every rectangle in the window's coordinates, so equal lists mean nothing moved.
    auto places = [&] {
        QList<QRect> rects;
        for (QWidget* f : fields)
            rects << QRect(f->mapTo(w, QPoint(0, 0)), f->size());
        // The locality: the read-only text in browse mode, the list in the others.
        QWidget* locality = w->txtField9->isVisible() ? static_cast<QWidget*>(w->txtField9) : w->cboLocal;
        rects << QRect(locality->mapTo(w, QPoint(0, 0)), locality->size());
        return rects;
    };
    // Browse positions, taken first, are the reference.
    const QList<QRect> browse = places();
    if (mode == QStringLiteral("modify")) {
        w->Modificar();
    } else {
        w->Agregar();
        if (mode == QStringLiteral("natural person")) {
            // A real mouse click, so the label changes through the same path as a user's.
            QTest::mouseClick(w->OptJoF1, Qt::LeftButton);
            QCOMPARE(w->lblNombre->text(), QStringLiteral("Apellido y Nombre(*)"));
        }
    }
    // Lets the layout settle before measuring again.
    fixed.settle();
    QCOMPARE(places(), browse);
    w->Cancelar();
}

TALVEN_TEST_MAIN(TestCompany)
#include "tst_company.moc"
