/*
 * Imports branch figures from a semicolon-separated payroll file into a period payment. Importar
 * asks the recorded dialogs for a path, reads the file, and shows a BranchImportDialog preview
 * before anything changes. Tests handle the modal preview through TestSupport::onNextModal. They
 * compare Shown snapshots of grid cells, branch objects and first-tab labels, taken before and
 * after, to prove that cancelling, unreadable files and out-of-range totals leave everything as it
 * was. Two tests skip the window and call readBranchFigures, BranchImport::plan and
 * BranchImport::apply on a Liquidacion built by addBranches.
 */
#include "PeriodScene.h"
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "data/Database.h"
#include "period/BranchGrid.h"
#include "period/BranchImport.h"
#include "period/frmNuevaLiquid.h"
#include "settlement/Liquidacion.h"
#include "settlement/Sucursal.h"
#include "ui/AppState.h"
#include "util/NumericText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeView>

namespace {

// L builds expected on-screen texts written with decimal commas; m builds a Money from a
// dot-decimal string.
constexpr auto L = &TestSupport::commaText;
constexpr auto m = &TestSupport::money;
using TestSupport::addBranch;

// Branches 1, 2 and 3; a code that is no branch (9); a line that cannot be
// read (5); branch 3 not named.
const char* const payroll = "Código;Empleados;Remuneración;Cuota sindical\r\n"
                            "1;4;1.000,00;12,50\r\n"
                            "2;3;2.500,50;7,25\r\n"
                            "9;1;10,00;1,00\r\n"
                            "2;x;1;1\r\n";

// A payment of branches 1, 2 and 3 with no figures yet.
void addBranches(Liquidacion& l)
{
    // Codes 1 to 3 get the same id and name, and each line points back to l; no figures are set,
    // so every branch starts at zero.
    l.setUsaSucurs(true);
    for (int code = 1; code <= 3; ++code) {
        auto line = std::make_unique<Sucursal>();
        line->setLiquidacionPadre(&l);
        line->setIdSuc(code);
        line->setSuc(QString::number(code));
        l.Sucursales().Add(line);
    }
}

// The defaulted == compares every field, so a single check proves that nothing seen or held
// changed.
struct Shown {
    QStringList cells; // every cell of the grid
    // Index i holds settlement item i+1, branches 1 to 3.
    int employees[3] = {};
    Money remuneration[3], cuota[3];
    QString total, cuotaInformada;
    bool operator==(const Shown&) const = default;
};

} // namespace

// Branch figures from a payroll file: what the preview says, what "Aplicar"
// changes, and that "Cancelar" changes nothing.
class TestPeriodImport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void applyFillsGridTotalsAndFirstTab();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void unreadableFileIsToldAndChangesNothing();
    void summarySaysWhatApplies_data();
    void summarySaysWhatApplies();
    void applyRecalculatesOnce();
    void totalsOutOfRangeApplyNothing();
    void fileTextIsNeverMarkup();

private:
    std::unique_ptr<frmNuevaLiquid> open(int id = 0);
    QString file(const QByteArray& bytes);
    Shown shown() const;
    // Types a branch's figures into the grid, as a user would.
    void typeRow(int row, const QString& employees, const QString& remuneration, const QString& cuota);

    std::unique_ptr<PeriodScene> scene_;
    std::unique_ptr<QTemporaryDir> files_;
    frmNuevaLiquid* w_ = nullptr;
    int company_ = 0;
};

void TestPeriodImport::init()
{
    scene_ = std::make_unique<PeriodScene>();
    // The temporary directory and the file written into it are removed when cleanup resets files_.
    files_ = std::make_unique<QTemporaryDir>();
    company_ = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"), true);
    for (int code = 1; code <= 3; ++code)
        addBranch(company_, code, {.address = QStringLiteral("MITRE %1").arg(code)});
    Global::EmpresaActual = company_;
    Global::NombreEmpresaActual = QStringLiteral("UNA");
}

void TestPeriodImport::cleanup()
{
    w_ = nullptr;
    files_.reset();
    scene_.reset();
}

std::unique_ptr<frmNuevaLiquid> TestPeriodImport::open(int id)
{
    // Id 0 opens a new payment; any other id opens that payment in consultation.
    auto w = openPeriodWindow(id == 0 ? PeriodMode::New : PeriodMode::Consult, id, 1);
    w_ = w.get();
    return w;
}

QString TestPeriodImport::file(const QByteArray& bytes)
{
    // Every call writes the same planilla.csv, so a later file replaces an earlier one.
    const QString path = files_->filePath(QStringLiteral("planilla.csv"));
    QFile out(path);
    // Aborts the whole run if the file cannot be opened or is written short, rather than testing
    // against a partial file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return path;
}

Shown TestPeriodImport::shown() const
{
    Shown s;
    const BranchGridModel* grid = w_->grid->model();
    // Eight columns for every row, the totals row included.
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < 8; ++c)
            s.cells << grid->cell(r, c);
    for (int i = 0; i < 3; ++i) {
        const Sucursal* b = w_->LiqActual->Sucursales().Item(i + 1);
        s.employees[i] = b->CantEmpleados();
        s.remuneration[i] = b->Remuneraciones();
        s.cuota[i] = b->TotCuotaSindical();
    }
    s.total = w_->lblTotal->text();
    s.cuotaInformada = w_->lblCalculadoCuotaSindical->text();
    return s;
}

void TestPeriodImport::typeRow(int row, const QString& employees, const QString& remuneration, const QString& cuota)
{
    // Selects the employees cell with clickCell; selectAll then lets the typed count replace the
    // cell's current text.
    w_->grid->clickCell(row, 2);
    QLineEdit* editor = w_->grid->txtEdit;
    editor->selectAll();
    QTest::keyClicks(editor, employees);
    QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClicks(editor, remuneration);
    QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClicks(editor, cuota);
}

void TestPeriodImport::applyFillsGridTotalsAndFirstTab()
{
    auto w = open();
    // Branch 3 is typed by hand and not named by the file: it keeps its figures.
    typeRow(2, QStringLiteral("2"), QStringLiteral("300"), QStringLiteral("4"));
    QVERIFY(w->cmdImportar->isVisible());

    scene_->dialogs.answers << file(QByteArray(payroll));
    QMap<QString, QStringList> groups; // caption -> "line:code" of its entries
    // The callback runs when the modal preview appears. It records each group and then applies,
    // and came() confirms that it ran.
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        auto* preview = qobject_cast<BranchImportDialog*>(dialog);
        QVERIFY(preview);
        const QAbstractItemModel* list = preview->lvwDetalle->model();
        // Each top-level row is an expanded group whose caption includes its count; children show
        // the line number in column 0 and the code in column 1.
        for (int g = 0; g < list->rowCount(); ++g) {
            const QModelIndex top = list->index(g, 0);
            QVERIFY(preview->lvwDetalle->isExpanded(top));
            QStringList entries;
            for (int c = 0; c < list->rowCount(top); ++c)
                entries << list->index(c, 0, top).data().toString() + u':' + list->index(c, 1, top).data().toString();
            groups.insert(top.data().toString(), entries);
        }
        // Nothing has changed while the preview shows.
        QCOMPARE(w_->LiqActual->Sucursales().Item(1)->CantEmpleados(), 0);
        QTest::mouseClick(preview->cmdAplicar, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
    QVERIFY(modal->came());

    QCOMPARE(groups.value(QStringLiteral("Sucursales que se actualizarán (2)")), (QStringList{"2:1", "3:2"}));
    QCOMPARE(groups.value(QStringLiteral("Códigos que no son sucursales de la liquidación (1)")), QStringList{"4:9"});
    QCOMPARE(groups.value(QStringLiteral("Líneas que no se pueden leer (1)")), QStringList{"5:"});
    // An unnamed branch has no line number, only its code.
    QCOMPARE(groups.value(QStringLiteral("Sucursales que el archivo no menciona (1)")), QStringList{":3"});
    QCOMPARE(groups.size(), 4);

    const BranchGridModel* grid = w->grid->model();
    QCOMPARE((QStringList{grid->cell(0, 2), grid->cell(0, 3), grid->cell(0, 4)}),
             (QStringList{"4", L("1000,00"), L("12,50")}));
    // 2 % of 2500,50 is 50,01 once rounded to cents.
    QCOMPARE((QStringList{grid->cell(1, 2), grid->cell(1, 3), grid->cell(1, 4), grid->cell(1, 6)}),
             (QStringList{"3", L("2500,50"), L("7,25"), L("50,01")}));
    QCOMPARE((QStringList{grid->cell(2, 2), grid->cell(2, 3), grid->cell(2, 4)}),
             (QStringList{"2", L("300,00"), L("4,00")}));
    // Totals: 4 + 3 + 2 employees; 1000 + 2500.50 + 300; 12.50 + 7.25 + 4;
    // 2 % of each: 20 + 50.01 + 6.
    QCOMPARE((QStringList{grid->cell(3, 2), grid->cell(3, 3), grid->cell(3, 4), grid->cell(3, 6)}),
             (QStringList{"9", L("3800,50"), L("23,75"), L("76,01")}));
    QCOMPARE(w->grid->lblTotCalcSuc05->text(), L("23,75"));
    QCOMPARE(w->grid->lblTotCalcSuc2->text(), L("76,01"));
    // The first tab: the 2 % and the cuota follow, the total is 76.01 + 23.75.
    QCOMPARE(w->lblAporteCalculado2->text(), L("76,01"));
    QCOMPARE(w->txtAPagar2->text(), L("76,01"));
    QCOMPARE(w->lblCalculadoCuotaSindical->text(), L("23,75"));
    QCOMPARE(w->txtAPagarCuotaSindical->text(), L("23,75"));
    QVERIFY2(w->lblTotal->text().endsWith(L("$99,76")), qPrintable(w->lblTotal->text()));
    QCOMPARE(scene_->dialogs.calls.size(), 1); // the file dialog, and no message

    // Saved and consulted, the figures are the imported ones; consultation
    // offers no import.
    QVERIFY(w->Grabar());
    const int saved = w->IdLiquid;
    auto consulted = open(saved);
    QVERIFY(consulted->cmdImportar->isHidden());
    QCOMPARE(consulted->grid->model()->cell(1, 3), L("2500,50"));
    QCOMPARE(consulted->grid->model()->cell(3, 4), L("23,75"));
}

void TestPeriodImport::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("escape");
    // Both ways of closing without applying: the Cancelar button and the Escape key.
    QTest::newRow("Cancelar") << false;
    QTest::newRow("Esc") << true;
}

void TestPeriodImport::cancelChangesNothing()
{
    QFETCH(bool, escape);
    auto w = open();
    typeRow(0, QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1"));
    const Shown before = shown();

    scene_->dialogs.answers << file(QByteArray(payroll));
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        auto* preview = qobject_cast<BranchImportDialog*>(dialog);
        QVERIFY(preview);
        if (escape)
            QTest::keyClick(preview, Qt::Key_Escape);
        else
            QTest::mouseClick(preview->cmdCancelar, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
    QVERIFY(modal->came());
    // The whole snapshot matches, so no cell, branch figure or label moved.
    QVERIFY(shown() == before);
    QCOMPARE(w->LiqActual->Sucursales().Item(1)->CantEmpleados(), 1);
    // The single recorded call is the file dialog; cancelling adds no message.
    QCOMPARE(scene_->dialogs.calls.size(), 1);
}

// A file that cannot be read says why and opens no preview.
void TestPeriodImport::unreadableFileIsToldAndChangesNothing()
{
    auto w = open();
    const Shown before = shown();
    // The header names no cuota sindical column, so the file is refused before any preview.
    scene_->dialogs.answers << file(QString::fromUtf8("Código;Empleados;Remuneración\n1;2;3\n").toUtf8());
    QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
    // Two calls: the file dialog, then the error.
    QCOMPARE(scene_->dialogs.calls.size(), 2);
    const RecordingDialogs::Call& told = scene_->dialogs.calls.last();
    QCOMPARE(told.icon, MessageIcon::Error);
    QCOMPARE(told.title, QStringLiteral("ERROR DE DATOS"));
    QVERIFY2(told.text.contains(QStringLiteral("cuota sindical")), qPrintable(told.text));
    QVERIFY(shown() == before);

    // A file that is gone.
    scene_->dialogs.answers << files_->filePath(QStringLiteral("no-existe.csv"));
    QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
    QCOMPARE(scene_->dialogs.calls.last().icon, MessageIcon::Error);
    QVERIFY(scene_->dialogs.calls.last().text.contains(QStringLiteral("no-existe.csv")));
    QVERIFY(shown() == before);
}

// The preview's last line counts the branches in good Spanish, and says
// plainly when there is nothing to apply; Enter then closes it.
void TestPeriodImport::summarySaysWhatApplies_data()
{
    // The file bytes, the expected last line of the summary, and whether Aplicar is enabled.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("applies");

    // These files have no header line and still match branches; only known codes on readable lines
    // count.
    QTest::newRow("two branches") << QByteArray("1;1;100;1\n2;2;200;2\n")
                                  << "Se actualizarán 2 sucursales. Nada cambia hasta que presione \"Aplicar\"." << true;
    QTest::newRow("one branch, besides an unknown code and a bad line")
        << QByteArray("1;1;100;1\n9;1;10;1\n2;x;1;1\n")
        << "Se actualizará 1 sucursal. Nada cambia hasta que presione \"Aplicar\"." << true;
    QTest::newRow("unknown codes and a bad line only")
        << QByteArray("9;1;10;1\n8;1;10;1\n2;x;1;1\n")
        << "El archivo no trae cifras para ninguna sucursal de esta liquidación: no hay nada que aplicar." << false;
}

void TestPeriodImport::summarySaysWhatApplies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, summary);
    QFETCH(bool, applies);

    Liquidacion l(Parametros{0.5, 2});
    addBranches(l);
    // The plan is built straight from the bytes and the settlement, with no window and no file on
    // disk.
    BranchImportDialog preview(BranchImport::plan(readBranchFigures(bytes), l), QStringLiteral("planilla.csv"));
    const QStringList lines = preview.lblResumen->text().split(u'\n');
    // The summary label has three lines, and the last one is checked.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.last(), summary);
    QCOMPARE(preview.cmdAplicar->isEnabled(), applies);

    preview.show();
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    // Return closes the dialog either way: accepted when there is something to apply, rejected
    // when Aplicar is disabled.
    QTest::keyClick(&preview, Qt::Key_Return);
    QVERIFY(preview.isHidden());
    QCOMPARE(preview.result(), applies ? QDialog::Accepted : QDialog::Rejected);
}

// The settlement recalculates once for the whole file, not once per line,
// and a lowered company amount stays spread as after a keystroke.
void TestPeriodImport::applyRecalculatesOnce()
{
    Liquidacion l(Parametros{0.5, 2});
    addBranches(l);
    const BranchImportPlan plan =
        BranchImport::plan(readBranchFigures("1;1;100;1\n2;2;200;2\n3;3;300;3\n"), l);
    QCOMPARE(plan.matched.size(), 3);
    // Counts CambioTotalGeneral emissions while the three lines are applied.
    QSignalSpy general(&l, &Liquidacion::CambioTotalGeneral);
    BranchImport::apply(plan, l);
    QCOMPARE(general.count(), 1);
    // 2 % of 100 + 200 + 300 = 600 is 12; the cuotas 1 + 2 + 3 make 6.
    QCOMPARE(l.TotCalc2(), m("12"));
    QCOMPARE(l.TotCuotaSindical(), m("6"));

    // The 2 % to pay lowered to half: a new file keeps it spread.
    l.setTotPagar2(m("6"));
    BranchImport::apply(BranchImport::plan(readBranchFigures("3;3;600;3\n"), l), l);
    // Branch 3 now has 600, so the remunerations sum to 900, and 2 % of 900 is 18; the amount to
    // pay stays 6.
    QCOMPARE(l.TotCalc2(), m("18"));
    QCOMPARE(l.TotPagar2(), m("6"));
    Money spread;
    for (const auto& line : l.Sucursales())
        spread += line->TotPagar2();
    // The branch amounts to pay still add up to the lowered 6.
    QCOMPARE(spread, m("6"));
}

void TestPeriodImport::totalsOutOfRangeApplyNothing()
{
    auto w = open();
    typeRow(0, QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("1"));
    const Shown before = shown();
    // Each line fits the money range; their sum does not.
    scene_->dialogs.answers << file(QByteArray("1;1;900000000000000;0\n2;1;900000000000000;0\n"));
    const auto modal = TestSupport::onNextModal([](QWidget* dialog) {
        auto* preview = qobject_cast<BranchImportDialog*>(dialog);
        QVERIFY(preview);
        QTest::mouseClick(preview->cmdAplicar, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
    QVERIFY(modal->came());
    const Shown after = shown();
    // Cells and total are compared one by one first, so a failure shows which of them moved.
    QCOMPARE(after.cells, before.cells);
    QCOMPARE(after.total, before.total);
    QVERIFY(after == before);
    QCOMPARE(scene_->dialogs.calls.size(), 2); // the file, then the error
    // The apply is refused as a whole, with this message and no change to any branch.
    QCOMPARE(scene_->dialogs.calls.last().text, QStringLiteral("Número no válido."));
}

void TestPeriodImport::fileTextIsNeverMarkup()
{
    auto w = open();
    // A reason quotes the bad cell: as markup its picture would be read
    // from any file it names.
    scene_->dialogs.answers << file(QByteArray("1;1;10;0\n2;1;<img src=/dev/zero>;0\n"));
    QString tip;
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        auto* preview = qobject_cast<BranchImportDialog*>(dialog);
        QVERIFY(preview);
        // The summary label must show plain text whatever the file contains.
        QCOMPARE(preview->lblResumen->textFormat(), Qt::PlainText);
        const QAbstractItemModel* list = preview->lvwDetalle->model();
        for (int g = 0; g < list->rowCount(); ++g) {
            const QModelIndex top = list->index(g, 0);
            if (top.data().toString().startsWith(QStringLiteral("Líneas que no se pueden leer")))
                tip = list->index(0, 6, top).data(Qt::ToolTipRole).toString();
        }
        QTest::mouseClick(preview->cmdCancelar, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdImportar, Qt::LeftButton);
    QVERIFY(modal->came());
    QVERIFY(!tip.isEmpty());
    QTextDocument shownTip;
    // Rendered as HTML, the tooltip must still read as the literal tag, so the cell text was
    // escaped and not run as markup.
    shownTip.setHtml(tip);
    QVERIFY2(shownTip.toPlainText().contains(QStringLiteral("<img src=/dev/zero>")), qPrintable(tip));
}

TALVEN_TEST_MAIN(TestPeriodImport)
#include "tst_periodimport.moc"

