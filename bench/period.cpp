// The period payment window: a keystroke in the remuneration of a company
// without branches, from the key event to the first tab redrawn, beside a
// bare window of plain line edits whose change handler writes as many texts;
// and the save of one payment beside the same row inserted by one prepared
// statement in a transaction; and the import of a payroll file of 2,000
// branch lines into that payment, from the file chosen to the grid redrawn,
// beside reading the same file alone. Timed in turns, medians.
//   period [runs]   (default 200)
#include "TestSupport.h"
#include "base/AppFolder.h"
#include "base/UserDialogs.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "period/BranchGrid.h"
#include "period/BranchImport.h"
#include "period/frmNuevaLiquid.h"
#include "settlement/Liquidacion.h"
#include "settlement/Sucursal.h"
#include "util/BranchFiguresFile.h"
#include "ui/AppState.h"

#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "Timing.h"

namespace {

// Messages are not shown: the save's confirmation would wait for a person.
class SilentDialogs : public UserDialogs {
public:
    void message(MessageIcon, const QString&, const QString&) override {}
    bool question(const QString&, const QString&, DefaultAnswer) override { return false; }
    QString input(const QString&, const QString&, const QString&, const QPoint&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&, const QString&, const QString&) override { return file; }
    QString file; // what the open-file dialog answers
};

// Every text the window shows, to count what a keystroke changes.
QStringList texts(const QWidget* w)
{
    QStringList out;
    for (const QLineEdit* e : w->findChildren<QLineEdit*>())
        out << e->text();
    for (const QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}

// A key press and its release, then the repaint it asked for.
void keystroke(QWidget* field, int& turn)
{
    if (turn++ % 2 == 0)
        QTest::keyClick(field, Qt::Key_5);
    else
        QTest::keyClick(field, Qt::Key_Backspace);
    QCoreApplication::processEvents();
}

void row(const char* what, double talven, double floor, const char* goal, const char* floorName)
{
    std::printf("%-40s %10.0f %10.0f %7.2f %6s   %s\n", what, talven, floor, talven / floor, goal, floorName);
}

// A company with that many active branches, its window open on the grid,
// the editor on the first branch's remuneration.
std::unique_ptr<frmNuevaLiquid> branchWindow(int branches)
{
    {
        Transaction t;
        Global::EmpresaActual = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("SUCURSALES SA"), true);
        QSqlQuery add(Database::handle());
        add.prepare(QStringLiteral("insert into sucursales (idmatriz, suc, domicilio, codpost, localidad, activa) "
                                   "values (?, ?, 'MITRE 10', '4400', 'Salta', -1)"));
        for (int i = 1; i <= branches; ++i) {
            add.bindValue(0, Global::EmpresaActual);
            add.bindValue(1, i);
            add.exec();
        }
        t.commit();
    }
    auto w = std::make_unique<frmNuevaLiquid>();
    w->ModoAltaNueva = true;
    w->load();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        std::printf("la ventana de sucursales no quedó activa\n");
    w->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    w->grid->clickCell(0, 2);
    QTest::keyClicks(w->grid->txtEdit, QStringLiteral("3"));
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Right);
    QTest::keyClicks(w->grid->txtEdit, QStringLiteral("123456"));
    QCoreApplication::processEvents();
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    SilentDialogs silent;
    setDialogs(&silent);
    TestSupport::AppFolderFixture folder;
    Database::open();
    Global::ActualizarEstructura();
    Global::EmpresaActual = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("LA ESQUINA SA"));
    Global::NombreEmpresaActual = QStringLiteral("LA ESQUINA SA");

    frmNuevaLiquid w;
    w.ModoAltaNueva = true;
    w.load();
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        std::printf("la ventana no quedó activa\n");
    w.txtEmpleados->setFocus();
    QTest::keyClicks(w.txtEmpleados, QStringLiteral("12"));
    w.txtRemun->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(w.txtRemun, QStringLiteral("123456"));
    QCoreApplication::processEvents();

    // How many texts one keystroke changes.
    int turn = 0, changed = 0;
    for (int i = 0; i < 4; ++i) {
        const QStringList before = texts(&w);
        keystroke(w.txtRemun, turn);
        const QStringList after = texts(&w);
        int n = 0;
        for (qsizetype k = 0; k < before.size(); ++k)
            n += before[k] != after[k];
        changed = std::max(changed, n - 1); // the typed field itself is not written by the handler
    }

    // The floor: plain line edits, the same number of texts written.
    QWidget bare;
    auto* layout = new QVBoxLayout(&bare);
    auto* typed = new QLineEdit(&bare);
    layout->addWidget(typed);
    std::vector<QLineEdit*> written;
    typed->setFixedSize(w.txtRemun->size());
    for (int i = 0; i < changed; ++i) {
        written.push_back(new QLineEdit(&bare));
        written.back()->setFixedSize(w.txtRemun->size());
        layout->addWidget(written.back());
    }
    int flip = 0;
    QObject::connect(typed, &QLineEdit::textChanged, &bare, [&] {
        const QString text = (flip++ % 2) ? QStringLiteral("1234,56") : QStringLiteral("6543,21");
        for (QLineEdit* e : written)
            e->setText(text);
    });
    bare.resize(w.size());
    bare.show();
    bare.activateWindow();
    if (!QTest::qWaitForWindowActive(&bare))
        std::printf("la ventana simple no quedó activa\n");
    typed->setText(QStringLiteral("1234567,8"));
    int bareTurn = 0;
    typed->setFocus();
    struct Paints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override { n += e->type() == QEvent::Paint; return false; }
    } paints;
    w.lblTotal->installEventFilter(&paints);
    // Each field keeps the focus of its window; the keys go to it directly.
    const auto [key, keyFloor] = beside(runs, [&] { keystroke(w.txtRemun, turn); }, [&] { keystroke(typed, bareTurn); });

    // The save: a new rectifying payment each time.
    QSqlQuery prepared(Database::handle());
    prepared.prepare(QStringLiteral(
        "insert into liquidaciones (idmatriz, mes, anio, tipoboleta, totalempleados, porcentaje, importeapagar05, "
        "importepagado05, acta_nro, acta_cuota, importeacta, otros_conceptos, otros_importeapagar, porcentaje2, "
        "total_remuneracion, importeapagar2, importepagado2, orig_rect, otros_conceptos_credito, "
        "OTROS_IMPORTEAPAGAR_CREDITO, numerador, SAC_REMUNERACION, Coef, PagadoCoef) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int serial = 100000;
    // The payment row as the window saves it, by the prepared statement.
    const auto insertPayment = [&] {
        const QVariantList values{Global::EmpresaActual, 4, 2006, 1, 12, 0.5, 6172.84, 6172.84, QString(), QString(),
                                  0.0, QStringLiteral("0"), 0.0, 2.0, 1234567.8, 0.0, 0.0, 0, QStringLiteral("0"), 0.0,
                                  ++serial, 1, 0.0, 0.0};
        for (int i = 0; i < values.size(); ++i)
            prepared.bindValue(i, values[i]);
        prepared.exec();
    };
    const int saveRuns = std::max(1, runs / 4);
    const auto [save, saveFloor] = beside(saveRuns, [&] {
        w.cboRectif->setCurrentIndex(w.cboRectif->count() - 1);
        w.Grabar();
    }, [&] {
        Transaction t;
        insertPayment();
        t.commit();
    });

    // A branch cell: 2,000 branches beside 20, the windows in turns.
    const int keyRuns = std::max(1, runs / 2);
    auto many = branchWindow(2000);
    auto few = branchWindow(20);
    int manyTurn = 0, fewTurn = 0;
    const auto [branchKey, branchKeyFew] = beside(keyRuns, [&] { keystroke(many->grid->txtEdit, manyTurn); },
                                                  [&] { keystroke(few->grid->txtEdit, fewTurn); });
    const Sucursal* first = many->LiqActual->Sucursales().Item(1);
    std::printf("(primera sucursal de 2.000: %s de remuneración, %d empleados)\n",
                qPrintable(first->Remuneraciones().format(QStringLiteral("0.00"))), first->CantEmpleados());

    // Saving the 2,000-branch payment beside the same rows by one prepared
    // statement each in one transaction; opening it for consultation beside
    // the two queries and a bare table view over the same texts.
    QSqlQuery line(Database::handle());
    line.prepare(QStringLiteral("insert into liquidaciones_suc (idliquidacion, idsucursal, totalempleados, "
                                "totalremuneraciones, importeapagar05, importepagado05, importeapagar2, importepagado2) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?)"));
    const QList<PeriodPayment::BranchCells> cells = many->branchCells();
    const auto [bigSave, bigSaveFloor] = beside(saveRuns, [&] {
        many->cboRectif->setCurrentIndex(many->cboRectif->count() - 1);
        many->Grabar();
    }, [&] {
        Transaction t;
        insertPayment();
        const QVariant id = prepared.lastInsertId();
        for (const PeriodPayment::BranchCells& c : cells) {
            const QVariantList v{id, c.idSuc, c.empleados.toInt(), 1234.56, 0.0, 0.0, 24.69, 24.69};
            for (int i = 0; i < v.size(); ++i)
                line.bindValue(i, v[i]);
            line.exec();
        }
        t.commit();
    });
    const int saved = many->IdLiquid;
    const auto [bigOpen, bigOpenFloor] = beside(saveRuns, [&] {
        frmNuevaLiquid consulted;
        consulted.ModoConsulta = true;
        consulted.IdLiquid = saved;
        consulted.IdOldLiquid = saved;
        consulted.load();
        consulted.show();
        consulted.SSTab1->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }, [&] {
        QSqlQuery head = Database::query(QStringLiteral("select * from liquidaciones where id = ?"), {saved});
        head.next();
        QSqlQuery lines = Database::query(QStringLiteral("select * from liquidsuctot where idliquid = ?"), {saved});
        QStandardItemModel texts(0, 8);
        while (lines.next()) {
            QList<QStandardItem*> row;
            for (int c = 0; c < 8; ++c)
                row << new QStandardItem(lines.value(c).toString());
            texts.appendRow(row);
        }
        QTableView view;
        view.setModel(&texts);
        view.resize(many->grid->Grid1->size());
        view.show();
        QCoreApplication::processEvents();
    });

    // A payroll file of 2,000 branches, in two versions so that each import
    // changes every line: the window's own command, the preview accepted at once.
    QString files[2];
    for (int v = 0; v < 2; ++v) {
        files[v] = folder.file(QStringLiteral("planilla%1.csv").arg(v));
        QFile out(files[v]);
        out.open(QIODevice::WriteOnly);
        QByteArray text = "Código;Empleados;Remuneración;Cuota sindical\r\n";
        for (int i = 1; i <= 2000; ++i)
            text += QStringLiteral("%1;%2;%3.%4,%5;%6,50\r\n")
                        .arg(i)
                        .arg(3 + v + i % 7)
                        .arg(1 + i % 90)
                        .arg(100 + i % 900)
                        .arg(10 + v * 5 + i % 80)
                        .arg(20 + i % 30 + v)
                        .toUtf8();
        out.write(text);
    }
    // The import proper, the preview aside: read, set against the branches,
    // applied, redrawn. Beside it, reading the same file alone.
    int importTurn = 0, readTurn = 0, commandTurn = 0;
    int taken = 0;
    const auto [import, importFloor] = beside(saveRuns, [&] {
        QFile in(files[importTurn++ % 2]);
        in.open(QIODevice::ReadOnly);
        const BranchImportPlan plan = BranchImport::plan(readBranchFigures(in.readAll()), *many->LiqActual);
        BranchImport::apply(plan, *many->LiqActual);
        QCoreApplication::processEvents();
    }, [&] {
        QFile in(files[readTurn++ % 2]);
        in.open(QIODevice::ReadOnly);
        taken = int(readBranchFigures(in.readAll()).lines.size());
    });
    // The window's command, the preview opened and accepted at once.
    std::vector<double> commandTimes;
    for (int i = 0; i < saveRuns; ++i)
        commandTimes.push_back(timeUs([&] {
            silent.file = files[commandTurn++ % 2];
            QTimer::singleShot(0, [] {
                if (auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    preview->accept();
            });
            many->importarSuc();
            QCoreApplication::processEvents();
        }));
    const double command = median(commandTimes);
    std::printf("(importación: %d líneas leídas; primera sucursal: %d empleados, %s de remuneración)\n", taken,
                many->LiqActual->Sucursales().Item(1)->CantEmpleados(),
                qPrintable(many->LiqActual->Sucursales().Item(1)->Remuneraciones().format(QStringLiteral("0.00"))));

    std::printf("pago de período (%d corridas, %d grabaciones; mediana, microsegundos)\n", runs, saveRuns);
    std::printf("%-40s %10s %10s %7s %6s   %s\n", "", "talven", "piso", "razón", "meta", "piso");
    row("tecla en Remuneraciones, redibujada", key, keyFloor, "3",
        qPrintable(QStringLiteral("ventana de %1 campos simples; el cambio escribe %2 textos fijos")
                       .arg(changed + 1)
                       .arg(changed)));
    row("grabar una liquidación nueva", save, saveFloor, "2",
        "la misma fila por una sentencia preparada en una transacción");
    row("tecla en Remuneraciones, contra un cuadro", key, 16000, "1", "un cuadro de 16 ms");
    row("tecla en una celda, 2.000 sucursales", branchKey, branchKeyFew, "5", "la misma tecla con 20 sucursales");
    row("tecla en una celda, 2.000 sucursales", branchKey, 16000, "1", "un cuadro de 16 ms");
    row("grabar una liquidación de 2.000 sucursales", bigSave, bigSaveFloor, "2",
        "las mismas filas por sentencias preparadas en una transacción");
    row("abrir esa liquidación para consulta", bigOpen, bigOpenFloor, "2",
        "las dos consultas y una tabla simple con los mismos textos");
    row("importar 2.000 líneas de sucursales", import, importFloor, "3",
        "leer el mismo archivo solo (sin cotejar ni aplicar)");
    row("Importar... con la vista previa aceptada", command, 1000000, "1", "un segundo (referencia)");
    std::printf("(el cartel del total se redibujó %d veces en %d teclas)\n", paints.n, runs);
    return 0;
}
