// The percentages window over the parametros row.
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "app/frmParam.h"
#include "data/Database.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>

class TestPercentages : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row. Dropping the fixture and restoring the C locale keeps an es_AR
    // decimal comma from leaking into the next row or the next test.
    void cleanup()
    {
        folder_.reset();
        QLocale::setDefault(QLocale::c());
    }
    void percentagesDialog_data();
    void percentagesDialog();

private:
    // Creates the fixture before Database::open, so the database is opened with the fixture
    // already in place; cleanup drops it after each row.
    void openDatabase()
    {
        folder_ = std::make_unique<TestSupport::AppFolderFixture>();
        Database::open();
    }
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
};

// Both rows expect the same stored value, written with each locale's decimal separator: "0,50"
// under es_AR and "0.50" under en_US.
void TestPercentages::percentagesDialog_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("comma system") << "es_AR" << "0,50";
    QTest::newRow("point system") << "en_US" << "0.50";
}

void TestPercentages::percentagesDialog()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    openDatabase();
    // The locale is set before the dialog is built, because the dialog formats the stored
    // percentage as it is constructed and the next check reads it straight away.
    QLocale::setDefault(QLocale(locale));
    RecordingDialogs dialogs;
    frmParam dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Porcentaje de Aporte"));
    QCOMPARE(dialog.txtPorcentaje->text(), shown);
    QVERIFY(dialog.txtPorcentaje->isReadOnly());
    QVERIFY(dialog.txtPorcentaje2->isHidden());
    QVERIFY(dialog.cmdUpdate->isHidden());
    // The field is read-only, so typing "9" must leave the text exactly as it was shown.
    QTest::keyClicks(dialog.txtPorcentaje, QStringLiteral("9"));
    QCOMPARE(dialog.txtPorcentaje->text(), shown);

    // The hidden save: zero refused in either field, else both written.
    dialog.txtPorcentaje2->setText(QString());
    // An emptied field reads back as a locale-formatted zero, for example "0,00" under es_AR, so
    // Grabar sees zero and refuses.
    QCOMPARE(dialog.txtPorcentaje2->text(), QLocale().toString(0.0, 'f', 2));
    QVERIFY(!dialog.Grabar());
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE DATOS"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("El porcentaje no puede ser 0"));
    dialog.txtPorcentaje->setText(QLocale().toString(0.75, 'f', 2));
    dialog.txtPorcentaje2->setText(QLocale().toString(2.5, 'f', 2));
    QVERIFY(dialog.Grabar());
    // typeof proves the values went in as numbers: "0,75" typed under es_AR must be stored as the
    // real 0.75, not as text.
    QSqlQuery row = Database::query(QStringLiteral("select porcentaje, porcentaje2, typeof(porcentaje) from parametros"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toDouble(), 0.75);
    QCOMPARE(row.value(1).toDouble(), 2.5);
    QCOMPARE(row.value(2).toString(), QStringLiteral("real"));
}

TALVEN_TEST_MAIN(TestPercentages)
#include "tst_percentages.moc"
