/*
 * Opens several program windows in a set state and checks two things for each data row. First, the
 * listed buttons must be visible and carry an access key. Second, no key may be claimed by two
 * captions in that window. accessKeys walks the window's visible children and gathers each
 * caption's key into a multimap, so a clash shows up as a key with several owners. open builds the
 * window for a row's name and relies on init having stored a company with a branch and a payment
 * and set the current-company globals.
 */
#include "TestSupport.h"

#include "PeriodScene.h"
#include "app/frmSelecLiquid.h"
#include "period/BranchImport.h"
#include "period/frmNuevaLiquid.h"
#include "settlement/Liquidacion.h"
#include "settlement/Sucursal.h"
#include "ui/PrintOutput.h"
#include "ui/frmSelImpr.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMultiMap>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Every access key the window shows, with the captions that carry it: the
// captions of buttons and check boxes, tabs, group boxes and labels that
// lead to a field.
QMultiMap<QString, QString> accessKeys(QWidget* window)
{
    // A multimap because a clash is exactly two captions under one key; the test later counts the
    // entries per key.
    QMultiMap<QString, QString> keys;
    const auto add = [&](const QString& caption, const QString& owner) {
        // mnemonic gives an empty sequence for a caption without an ampersand marker, so such
        // captions are left out instead of being recorded under an empty key.
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            keys.insert(key.toString(), owner + QStringLiteral(" \"") + caption + u'"');
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo judges visibility relative to the window, so controls on another tab page or
        // otherwise hidden are skipped, and a key shared with them is not reported.
        if (!w->isVisibleTo(window))
            continue;
        // The chain stops at the first match, so each widget is counted as one kind only. Labels
        // count only when they have a buddy, since only then does their key move focus.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text(), button->objectName());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            add(box->title(), box->objectName());
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(label->text(), label->objectName());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int t = 0; t < tabs->count(); ++t)
                if (tabs->isTabVisible(t))
                    add(tabs->tabText(t), QStringLiteral("tab"));
    }
    return keys;
}

} // namespace

// Every control a user reaches by keyboard has an access key, and no two
// controls of one window share one.
class TestAccessKeys : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row and gives it a fresh scene with one company, its branch 1 and one
    // payment, set as the current company so the forms have data to load.
    void init();
    void cleanup();
    void distinctPerWindow_data();
    void distinctPerWindow();

private:
    std::unique_ptr<QWidget> open(const QString& window);

    std::unique_ptr<PeriodScene> scene_;
    std::unique_ptr<Liquidacion> payment_;
};

void TestAccessKeys::init()
{
    scene_ = std::make_unique<PeriodScene>();
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"), true);
    TestSupport::addBranch(company, 1, {.address = QStringLiteral("MITRE 1")});
    TestSupport::addPayment(company, 5, 2007, 0, 1);
    Global::EmpresaActual = company;
    Global::NombreEmpresaActual = QStringLiteral("UNA");
}

void TestAccessKeys::cleanup()
{
    // payment_ is dropped before scene_, the reverse of the order in which init and open create
    // them.
    payment_.reset();
    scene_.reset();
}

// Maps a row's window name to a built widget. Names starting with "period" share the new-period
// form, and a trailing "branches" selects its second tab page. Any unmatched name, here "preview",
// falls through to the print preview.
std::unique_ptr<QWidget> TestAccessKeys::open(const QString& window)
{
    if (window.startsWith(QStringLiteral("period"))) {
        auto w = std::make_unique<frmNuevaLiquid>();
        w->ModoAltaNueva = true;
        w->load();
        w->show();
        w->SSTab1->setCurrentIndex(window.endsWith(QStringLiteral("branches")) ? 1 : 0);
        return w;
    }
    if (window == QStringLiteral("import")) {
        // Kept in the member rather than a local so that the payment outlives this call while the
        // dialog built from its plan is being checked.
        payment_ = std::make_unique<Liquidacion>(Parametros{0.5, 2});
        payment_->setUsaSucurs(true);
        auto line = std::make_unique<Sucursal>();
        line->setLiquidacionPadre(payment_.get());
        line->setSuc(QStringLiteral("1"));
        payment_->Sucursales().Add(line);
        const BranchImportPlan plan = BranchImport::plan(readBranchFigures("1;1;100;1\n9;1;1;1\n"), *payment_);
        return std::make_unique<BranchImportDialog>(plan, QStringLiteral("planilla.csv"));
    }
    if (window == QStringLiteral("payments")) {
        auto w = std::make_unique<frmSelecLiquid>();
        w->Modo = 3;
        return w;
    }
    if (window == QStringLiteral("printer"))
        return std::make_unique<frmSelImpr>();
    // The print callback does nothing, because the test only inspects the preview's controls and
    // never prints.
    return std::make_unique<frmVistaPrevia>(true, [](QPrinter&) {});
}

void TestAccessKeys::distinctPerWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("keyed"); // controls that must have a key

    QTest::newRow("period payment, first tab") << "period" << QStringList{"cmdGrabar", "cmdImprimir", "cmdCancelar"};
    QTest::newRow("period payment, branch tab")
        << "period branches" << QStringList{"cmdImportar", "cmdSucursales", "cmdResumen"};
    QTest::newRow("import preview") << "import" << QStringList{"cmdAplicar", "cmdCancelar"};
    QTest::newRow("payment selection") << "payments" << QStringList{"cmdExportar", "cmdAceptar", "cmdCancelar"};
    QTest::newRow("printer selection") << "printer" << QStringList{"chkVistaPrevia", "cmdGrabar", "cmdCancelar"};
    QTest::newRow("print preview") << "preview" << QStringList{"cmdImprimir", "cmdCancelar"};
}

void TestAccessKeys::distinctPerWindow()
{
    QFETCH(QString, window);
    QFETCH(QStringList, keyed);

    const std::unique_ptr<QWidget> w = open(window);
    // Showing a window that open already showed is a no-op. processEvents then lets layouts and
    // tab visibility settle before isVisible is read.
    w->show();
    QCoreApplication::processEvents();
    for (const QString& name : keyed) {
        auto* control = w->findChild<QAbstractButton*>(name);
        // A missing control and a hidden one fail the same way, with the object name as the
        // message.
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        QVERIFY2(!QKeySequence::mnemonic(control->text()).isEmpty(), qPrintable(name + u' ' + control->text()));
    }
    const QMultiMap<QString, QString> keys = accessKeys(w.get());
    // uniqueKeys lists each key once, so a key held by three captions fails once and the message
    // names all three owners.
    for (const QString& key : keys.uniqueKeys())
        QVERIFY2(keys.count(key) == 1, qPrintable(key + QStringLiteral(": ") + keys.values(key).join(QStringLiteral(", "))));
}

TALVEN_TEST_MAIN(TestAccessKeys)
#include "tst_accesskeys.moc"
