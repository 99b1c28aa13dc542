/*
 * Tests BarcodeOptions: the defaults of a freshly built window, what presetAtStartup selects and
 * clears, how later selections replace the preset and fill the record, and the byte layout toBytes
 * writes. Selections go by list index through select or by entry text through selectText, and both
 * return false when the entry is not offered. The record values do not always equal the list
 * index: index 15 gives Symbology 16 and index 20 gives 21. The label and checksum list follow the
 * chosen symbology.
 */
#include "TestSupport.h"

#include "print/BarcodeOptions.h"

#include <QtEndian>

class TestBarcodeOptions : public QObject {
    Q_OBJECT
private slots:
    void windowLoad();
    void startupPreset();
    void slipSelectionsReplaceThePreset();
    void recordLayout();
};

void TestBarcodeOptions::windowLoad()
{
    BarcodeOptions window;
    QCOMPARE(window.record.Symbology, 1);
    QCOMPARE(window.entries(BarcodeOptions::TextWhere), (QStringList{"Off", "Below", "Above"}));
    QCOMPARE(window.record.TextPosition, 2);
    QCOMPARE(window.entries(BarcodeOptions::Checksum), QStringList{"Mod 10"});
    QCOMPARE(window.record.ChecksumMode, 1);
    QCOMPARE(window.lblAny, QStringLiteral("Supplement:"));
    QCOMPARE(window.index(BarcodeOptions::Density), 1);
    QCOMPARE(window.index(BarcodeOptions::Height), 1);
    QCOMPARE(window.FontPoints, 12);
}

void TestBarcodeOptions::startupPreset()
{
    BarcodeOptions window;
    window.txtData = QStringLiteral("123");
    // The preset empties txtData, so any data has to be set after calling it, as the next test
    // does.
    window.presetAtStartup();
    QCOMPARE(window.index(BarcodeOptions::Symbology), 15);
    QCOMPARE(window.entries(BarcodeOptions::Symbology).at(15), QStringLiteral("PDF417"));
    QCOMPARE(window.record.Symbology, 16);
    QCOMPARE(window.index(BarcodeOptions::Density), 0);
    QCOMPARE(window.index(BarcodeOptions::Height), 2);
    QCOMPARE(window.entries(BarcodeOptions::Height).at(2), QStringLiteral("Short (0.5 inch)"));
    QCOMPARE(window.record.TextPosition, 0);
    QCOMPARE(window.lblAny, QStringLiteral("Security:"));
    QCOMPARE(window.record.SecurityLevel, 7);
    QCOMPARE(window.entries(BarcodeOptions::Checksum), QStringList{"N/A"});
    QCOMPARE(window.record.ChecksumMode, 0);
    QVERIFY(window.txtData.isEmpty());
}

void TestBarcodeOptions::slipSelectionsReplaceThePreset()
{
    BarcodeOptions window;
    window.presetAtStartup();
    // Sixty digits set after the preset, which leaves them in place.
    window.txtData = QString(60, u'7');
    QVERIFY(window.select(BarcodeOptions::Rotation, 0));
    QVERIFY(window.select(BarcodeOptions::Density, 0));
    QVERIFY(window.select(BarcodeOptions::Height, 2));
    // Choosing the symbology by text leaves Mod 103 as the only checksum entry, with ChecksumMode
    // at 0 until that entry is selected below, which sets it to 1.
    QVERIFY(window.selectText(BarcodeOptions::Symbology, QStringLiteral("Code 128 Subset C")));
    QCOMPARE(window.index(BarcodeOptions::Symbology), 20);
    QCOMPARE(window.entries(BarcodeOptions::Checksum), QStringList{"Mod 103"});
    QCOMPARE(window.record.ChecksumMode, 0);
    QVERIFY(window.select(BarcodeOptions::TextWhere, 0));
    QVERIFY(window.select(BarcodeOptions::Checksum, 0));
    QVERIFY(window.select(BarcodeOptions::Any, 0));
    QCOMPARE(window.record.Symbology, 21);
    QCOMPARE(window.record.Rotation, 0);
    QCOMPARE(window.record.TextPosition, 0);
    QCOMPARE(window.record.WideRatio, 30);
    QCOMPARE(window.record.Supplement, 0);
    QCOMPARE(window.record.BarColor, 0);
    QCOMPARE(window.record.FontFace, QStringLiteral("Arial"));
    QCOMPARE(window.record.FontStyle, 0);
    QCOMPARE(window.record.ChecksumMode, 1);
    // SecurityLevel keeps the preset's 7 even though the Any field is now labelled "Ratio:".
    QCOMPARE(window.record.SecurityLevel, 7);
    QCOMPARE(window.lblAny, QStringLiteral("Ratio:"));
    // Text that is not in the symbology list, and an index past the Any list, are both refused.
    QVERIFY(!window.selectText(BarcodeOptions::Symbology, QStringLiteral("QR Code")));
    QVERIFY(!window.select(BarcodeOptions::Any, 3));
}

// toBytes writes 96 bytes, with 32-bit little-endian integers at fixed offsets. The font face is
// padded with blanks to 32 bytes at offset 24, and the last 16 bytes are zero. The values at 68
// and 72 come from fields this test leaves at their defaults.
void TestBarcodeOptions::recordLayout()
{
    BarCodeDef def;
    def.Symbology = 21;
    def.NarrowWidth = 4;
    def.BarHeight = 120;
    def.SecurityLevel = 7;
    const QByteArray bytes = def.toBytes();
    QCOMPARE(bytes.size(), 96);
    const auto at = [&](int offset) { return qFromLittleEndian<qint32>(bytes.constData() + offset); };
    QCOMPARE(at(0), 21);
    QCOMPARE(at(12), 4);
    QCOMPARE(at(16), 120);
    QCOMPARE(bytes.mid(24, 32), QByteArray("Arial").leftJustified(32, ' '));
    QCOMPARE(at(68), 30);
    QCOMPARE(at(72), 1);
    QCOMPARE(at(76), 7);
    QCOMPARE(bytes.mid(80), QByteArray(16, '\0'));
}

TALVEN_TEST_MAIN(TestBarcodeOptions)
#include "tst_barcodeoptions.moc"
