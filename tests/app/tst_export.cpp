/*
 * Drives the payment-selection window's export button against a fresh database. Every file and
 * message dialog goes through RecordingDialogs, which answers them from a queue filled before the
 * click. One test stores mixed payments and branch lines under a comma locale and a point locale,
 * reads both CSV files back through an external Python script and compares every field with the
 * stored rows. Another covers a missing folder and keeping or replacing an existing file, and the
 * last checks which key closes the window after exporting. init opens the database in a temporary
 * app folder and sets the current company the window lists.
 */
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "app/frmSelecLiquid.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/Payments.h"
#include "ui/AppState.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Short alias for building amounts from text such as "1500".
constexpr auto m = &TestSupport::money;
using TestSupport::addBranch;

// The rows of a CSV file as Python's csv module reads them.
QList<QStringList> readWithPython(const QString& path, QChar separator)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(TALVEN_SOURCE_DIR "/tests/app/read_export.py"), path,
                                             QString(separator)});
    // The script gets up to 30000 ms, that is 30 seconds.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qWarning().noquote() << python.readAllStandardError();
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& f : row.toArray())
            fields << f.toString();
        rows << fields;
    }
    return rows;
}

// A missing or unreadable file gives an empty array, so callers can compare contents before and
// after without checking that the file exists.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An amount as the export writes it, read back in the system's form; a
// blank field is no amount.
std::optional<Money> amountIn(const QString& text)
{
    return Money::fromText(text);
}

// Returns its argument unchanged. It only marks that the expected value is the stored optional as
// it is, so a field never stored must export as a blank.
std::optional<Money> same(const std::optional<Money>& stored)
{
    return stored;
}

} // namespace

// "Exportar Pagos...": the payments listed, and their branch lines, as files
// a spreadsheet reads back to the stored figures.
class TestExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readBackAsStored_data();
    void readBackAsStored();
    void refusedOrFailedWritesNothing_data();
    void refusedOrFailedWritesNothing();
    void enterAcceptsAfterExport_data();
    void enterAcceptsAfterExport();

private:
    // Owns the temporary application folder that holds the database; cleanup destroys it only
    // after dialogs_.
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
    std::unique_ptr<RecordingDialogs> dialogs_;
};

void TestExport::init()
{
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    Global::ActualizarEstructura();
    dialogs_ = std::make_unique<RecordingDialogs>();
    // The company name holds a slash and non-ASCII letters, which the suggested file name checked
    // later must carry through.
    Global::EmpresaActual = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("LA ÑANDÚ S/A"), true);
}

void TestExport::cleanup()
{
    // Undoes the locale a data row set, so the next test starts from the C locale.
    QLocale::setDefault(QLocale::c());
    dialogs_.reset();
    folder_.reset();
    Global::EmpresaActual = 0;
}

void TestExport::readBackAsStored_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    // Each locale is paired with the field separator the export is expected to use: a semicolon
    // where the decimal mark is a comma, and a comma where it is a point.
    QTest::newRow("decimal comma") << "es_AR" << ";";
    QTest::newRow("decimal point") << "en_US" << ",";
}

void TestExport::readBackAsStored()
{
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    // The row cannot read the files back without python3 on the path.
    TALVEN_NEED_PEER(!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(), "python3");
    QLocale::setDefault(QLocale(locale));
    const int company = Global::EmpresaActual;

    TestSupport::addPayment(company, 5, 2007, 0, 1);
    TestSupport::addPayment(company, 5, 2007, 1, 2, false, 12.5);
    // An extraordinary payment whose concept text holds a semicolon and quotes, which the CSV must
    // quote. It also has a coefficient and a surcharge of 75.
    PaymentRow acts;
    acts.idmatriz = company;
    acts.extraord = true;
    acts.acta_nro = QStringLiteral("A-17");
    acts.acta_cuota = QStringLiteral("3");
    acts.importeacta = m("1500");
    acts.otros_conceptos = QStringLiteral("Intereses; \"punitorios\"");
    acts.otros_importeapagar = m("100");
    acts.otros_conceptos_credito = QStringLiteral("Pago a cuenta");
    acts.otros_importeapagar_credito = m("50");
    acts.coef = 1.05;
    acts.pagadocoef = 75.0;
    Payments::insert(acts);
    // A June 2007 period payment with two branch lines. pagadocoef 0 gives it no surcharge.
    PaymentRow branches;
    branches.idmatriz = company;
    branches.mes = 6;
    branches.anio = 2007;
    branches.totalempleados = 7;
    branches.porcentaje = 0.5;
    branches.porcentaje2 = 2;
    branches.total_remuneracion = m("3500.50");
    branches.importeapagar05 = branches.importepagado05 = m("17.50");
    branches.importeapagar2 = m("70.01");
    branches.importepagado2 = m("60");
    branches.otros_importeapagar = m("23.75");
    branches.otros_importeapagar_credito = m("23.75");
    branches.otros_conceptos = branches.otros_conceptos_credito = QStringLiteral("0");
    branches.coef = 0;
    branches.pagadocoef = 0;
    // Each branch line takes its branch from addBranch. The first address carries a semicolon and
    // quotes, and the first locality carries a non-ASCII letter.
    const QList<PaymentLine> lines{
        {addBranch(company, 1, {.address = QStringLiteral("MITRE; \"10\""), .locality = QStringLiteral("Güemes")}), {}, {}, {}, 4, m("1000"),
         m("12.50"), m("5"), m("20"), m("17.14")},
        {addBranch(company, 2, {.address = QStringLiteral("BELGRANO 5")}), {}, {}, {}, 3, m("2500.50"),
         m("11.25"), m("12.50"), m("50.01"), m("42.86")}};
    // The id of the new payment, used later to fetch its stored row and lines.
    const int withLines = Payments::insert(branches, lines);

    frmSelecLiquid dialog;
    dialog.Modo = 3;
    dialog.Activar();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("pagos.csv"));
    const QString linesPath = out.filePath(QStringLiteral("pagos - Sucursales.csv"));
    // The only queued answer is the path for the save box. The branch file is never asked for,
    // because its name is derived from this path.
    dialogs_->answers << path;
    dialog.cmdExportar->click();

    // Exactly two dialogs are expected: the save box, then an information message that names both
    // files.
    QCOMPARE(dialogs_->calls.size(), 2);
    QCOMPARE(dialogs_->calls[0].kind, QStringLiteral("saveFile"));
    // The suggested name replaces the slash of "S/A" with a dash.
    QVERIFY(dialogs_->calls[0].text.endsWith(QStringLiteral("Pagos LA ÑANDÚ S-A.csv")));
    const RecordingDialogs::Call& done = dialogs_->calls[1];
    QCOMPARE(done.icon, MessageIcon::Information);
    QVERIFY2(done.text.contains(path) && done.text.contains(linesPath), qPrintable(done.text));
    // Both files must begin with the same fixed three-byte prefix.
    for (const QString& file : {path, linesPath})
        QVERIFY2(bytesOf(file).startsWith("\xEF\xBB\xBF"), qPrintable(file));

    const QChar sep = separator.at(0);
    const QList<QStringList> rows = readWithPython(path, sep);
    // One header row plus one row per listed payment, in list order.
    QCOMPARE(rows.size(), 1 + dialog.ListLiquid->count());
    const QStringList header = rows[0];
    // Looks a column up by its header name, so column order does not matter. A missing column logs
    // a warning and yields "(falta)", which then fails the comparison.
    const auto at = [&](const QStringList& row, const char* name) {
        const qsizetype c = header.indexOf(QString::fromUtf8(name));
        if (c < 0 || c >= row.size())
            qWarning("no column %s", name);
        return c < 0 || c >= row.size() ? QStringLiteral("(falta)") : row[c];
    };
    for (int i = 0; i < dialog.ListLiquid->count(); ++i) {
        const QStringList& row = rows[i + 1];
        QCOMPARE(row.size(), header.size());
        // Each list item holds its payment id under UserRole, so the expected values come from the
        // database rather than from the figures above.
        const PaymentRow stored = *Payments::row(dialog.ListLiquid->item(i)->data(Qt::UserRole).toInt());
        // A surcharge that was never stored counts as zero.
        const Money surcharge = Money::fromDoubleOrZero(stored.pagadocoef.value_or(0));
        QCOMPARE(at(row, "Número"), QString::number(stored.numerador));
        QCOMPARE(amountIn(at(row, "Importe acta")), stored.importeacta);
        QCOMPARE(amountIn(at(row, "Recargo")).value_or(Money()), surcharge); // blank when never stored
        if (stored.extraord) {
            QCOMPARE(at(row, "Tipo"), QStringLiteral("Actas"));
            QCOMPARE(at(row, "Período"), QString());
            QCOMPARE(at(row, "Acta Nº"), stored.acta_nro);
            QCOMPARE(at(row, "Otros conceptos"), stored.otros_conceptos);
            QCOMPARE(amountIn(at(row, "Importe otros conceptos")), same(stored.otros_importeapagar));
            QCOMPARE(at(row, "Créditos"), stored.otros_conceptos_credito);
            QCOMPARE(amountIn(at(row, "Importe créditos")), same(stored.otros_importeapagar_credito));
            // The coefficient is parsed with this row's default locale, so it must have been
            // written with that locale's decimal mark.
            QCOMPARE(QLocale().toDouble(at(row, "Coeficiente")), *stored.coef);
            // For the extraordinary payment above: 1500 + 100 - 50 + 75 = 1625.
            QCOMPARE(amountIn(at(row, "Total")), same(*stored.importeacta + *stored.otros_importeapagar - stored.otros_importeapagar_credito + surcharge));
            continue;
        }
        QCOMPARE(at(row, "Tipo"), QStringLiteral("Período"));
        // The month is padded to two digits, so month 6 of 2007 gives "06/2007".
        QCOMPARE(at(row, "Período"), QStringLiteral("%1/%2").arg(stored.mes, 2, 10, QChar(u'0')).arg(stored.anio));
        QCOMPARE(at(row, "Rectificación"), stored.orig_rect == 0 ? QStringLiteral("Original")
                                                                 : QStringLiteral("Rectificativa Nº %1").arg(stored.orig_rect));
        QCOMPARE(at(row, "Empleados"), QString::number(stored.totalempleados));
        QCOMPARE(amountIn(at(row, "Remuneraciones")), same(stored.total_remuneracion));
        QCOMPARE(amountIn(at(row, "Aporte 0,5% calculado")), same(stored.importeapagar05));
        QCOMPARE(amountIn(at(row, "Aporte 0,5% pagado")), same(stored.importepagado05));
        QCOMPARE(amountIn(at(row, "Aporte 2% calculado")), same(stored.importeapagar2));
        QCOMPARE(amountIn(at(row, "Aporte 2% pagado")), same(stored.importepagado2));
        QCOMPARE(amountIn(at(row, "Cuota sindical informada")).value_or(Money()),
                 stored.otros_importeapagar.value_or(Money()));
        QCOMPARE(amountIn(at(row, "Cuota sindical pagada")), same(stored.otros_importeapagar_credito));
        // What the saved-payments list shows as the total.
        QCOMPARE(amountIn(at(row, "Total")), same(stored.importepagado05 + stored.importeacta.value_or(Money()) +
                                                 stored.otros_importeapagar_credito + surcharge + stored.importepagado2));
    }

    const QList<QStringList> lineRows = readWithPython(linesPath, sep);
    const QList<PaymentLine> storedLines = Payments::lines(withLines);
    // One header row plus one row per stored line of that payment.
    QCOMPARE(lineRows.size(), 1 + storedLines.size());
    const QStringList lineHeader = lineRows[0];
    // Unlike at, a row that is too short gives an empty string through value rather than
    // "(falta)".
    const auto cell = [&](int line, const char* name) {
        const qsizetype c = lineHeader.indexOf(QString::fromUtf8(name));
        return c < 0 ? QStringLiteral("(falta)") : lineRows[line + 1].value(c);
    };
    const PaymentRow owner = *Payments::row(withLines);
    for (int i = 0; i < storedLines.size(); ++i) {
        const PaymentLine& l = storedLines[i];
        QCOMPARE(cell(i, "Número"), QString::number(owner.numerador));
        QCOMPARE(cell(i, "Período"), QStringLiteral("06/2007"));
        QCOMPARE(cell(i, "Código"), l.suc);
        QCOMPARE(cell(i, "Domicilio"), l.domicilio);
        QCOMPARE(cell(i, "Localidad"), l.localidad);
        QCOMPARE(cell(i, "Empleados"), QString::number(l.totalempleados));
        QCOMPARE(amountIn(cell(i, "Remuneraciones")), same(l.totalremuneraciones));
        QCOMPARE(amountIn(cell(i, "Cuota sindical")), same(l.importeapagar05));
        QCOMPARE(amountIn(cell(i, "Aporte 0,5% pagado")), same(l.importepagado05));
        QCOMPARE(amountIn(cell(i, "Aporte 2% calculado")), same(l.importeapagar2));
        QCOMPARE(amountIn(cell(i, "Aporte 2% pagado")), same(l.importepagado2));
    }
}

// A failure is told and followed by no success; a "No" to replacing keeps
// the old file; without branch lines there is no second file.
void TestExport::refusedOrFailedWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("outcome"); // the last dialog: "error", "info" or "question"
    QTest::newRow("missing folder") << "no-existe/pagos.csv" << false << false << "error";
    QTest::newRow("existing, kept") << "pagos.csv" << true << false << "question";
    QTest::newRow("existing, replaced") << "pagos.csv" << true << true << "info";
}

void TestExport::refusedOrFailedWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QFETCH(bool, replace);
    QFETCH(QString, outcome);
    TestSupport::addPayment(Global::EmpresaActual, 5, 2007, 0, 1);
    QTemporaryDir out;
    const QString path = out.filePath(name);
    if (existing) {
        QFile old(path);
        // Writes a five-byte marker, so a kept file and a replaced file can be told apart.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("viejo") == 5);
    }
    // Stays empty when no file existed beforehand.
    const QByteArray before = bytesOf(path);

    frmSelecLiquid dialog;
    dialog.Modo = 3;
    dialog.Activar();
    // Two queued answers: the path for the save box, then the reply to the replace question. A row
    // that is never asked leaves the second answer unused.
    dialogs_->answers << path << replace;
    dialog.cmdExportar->click();

    const RecordingDialogs::Call& last = dialogs_->calls.last();
    QCOMPARE(dialogs_->calls.first().kind, QStringLiteral("saveFile"));
    if (outcome == QStringLiteral("question")) {
        QCOMPARE(last.kind, QStringLiteral("question"));
        // The question must default to No, so pressing Enter alone keeps the old file.
        QCOMPARE(last.preset, DefaultAnswer::No);
        QCOMPARE(bytesOf(path), before);
    } else if (outcome == QStringLiteral("error")) {
        QCOMPARE(last.icon, MessageIcon::Error);
        QVERIFY2(last.text.contains(QStringLiteral("no-existe")), qPrintable(last.text));
        QVERIFY(!QFile::exists(path));
    } else {
        QCOMPARE(last.icon, MessageIcon::Information);
        // The replaced file now starts with the export's byte prefix instead of the old marker.
        QVERIFY(bytesOf(path).startsWith("\xEF\xBB\xBF"));
        // The single payment has no branch lines, so the message names no branch file.
        QVERIFY(!last.text.contains(QStringLiteral("Sucursales")));
    }
    // In the failing rows no dialog at all may carry the information icon, so no success message
    // follows an error or a refusal.
    for (const RecordingDialogs::Call& c : dialogs_->calls)
        if (outcome != QStringLiteral("info"))
            QVERIFY2(c.icon != MessageIcon::Information, qPrintable(c.text));
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("pagos - Sucursales.csv"))));
    // Nothing half-written is left behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("copiando")), QStringList());
}

// However the export was started, Enter afterwards accepts the chosen
// payment instead of exporting again.
void TestExport::enterAcceptsAfterExport_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("space on the button") << "space";
    QTest::newRow("access key") << "key";
}

void TestExport::enterAcceptsAfterExport()
{
    QFETCH(QString, how);
    TestSupport::addPayment(Global::EmpresaActual, 5, 2007, 0, 1);
    const int second = TestSupport::addPayment(Global::EmpresaActual, 6, 2007, 0, 2);
    QTemporaryDir out;
    dialogs_->answers << out.filePath(QStringLiteral("pagos.csv"));

    frmSelecLiquid dialog;
    dialog.Modo = 3;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Selects the June 2007 item, which is the payment stored second.
    const int row = dialog.ListLiquid->row(
        dialog.ListLiquid->findItems(QStringLiteral("06 - 2007"), Qt::MatchStartsWith).value(0));
    dialog.ListLiquid->setCurrentRow(row);
    if (how == QStringLiteral("mouse")) {
        QTest::mouseClick(dialog.cmdExportar, Qt::LeftButton);
    } else if (how == QStringLiteral("space")) {
        dialog.cmdExportar->setFocus();
        QTest::keyClick(dialog.cmdExportar, Qt::Key_Space);
    } else {
        // Alt+E reaches the export button through its access key; the three rows trigger the same
        // export in three ways.
        QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
    }
    QTRY_COMPARE(dialogs_->calls.size(), 2); // the file box and the message
    QCOMPARE(dialogs_->calls.last().icon, MessageIcon::Information);

    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Return is sent to whichever widget holds focus after the message closes, as a user's key
    // press would be.
    QTest::keyClick(focus, Qt::Key_Return);
    QCOMPARE(dialogs_->calls.size(), 2); // no second export
    // Accepting leaves Salida at 1 and IdLiquid at the chosen payment, with the window hidden.
    QCOMPARE(dialog.Salida, 1);
    QCOMPARE(dialog.IdLiquid, second);
    QVERIFY(dialog.isHidden());
}

TALVEN_TEST_MAIN(TestExport)
#include "tst_export.moc"
