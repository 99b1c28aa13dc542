#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The barcode definition record handed to the drawing layer (96 bytes).
struct BarCodeDef {
    qint32 Symbology = -1;
    qint32 Rotation = 0;
    qint32 BarColor = 0;
    qint32 NarrowWidth = 0;
    qint32 BarHeight = 0;
    qint32 TextPosition = 0;
    QString FontFace = QStringLiteral("Arial");
    qint32 FontHeight = 0;
    qint32 FontStyle = 0;
    qint32 Supplement = 0;
    qint32 WideRatio = 30;
    qint32 ChecksumMode = 1;
    qint32 SecurityLevel = 0;

    QByteArray toBytes() const; // little-endian, font name blank-padded to 32
};

// The option lists of the hidden barcode window and their rules, without
// any window: selecting an entry runs that box's own handling.
class BarcodeOptions {
public:
    enum Box { Symbology, Rotation, Density, Height, TextWhere, Checksum, Any };

    BarcodeOptions(); // the window's own load

    // The one instance loaded, hidden, for the whole run.
    static BarcodeOptions& hidden();

    // Start-up preset: PDF417, density High, text Off, height Short,
    // option entry 7, no data.
    void presetAtStartup();

    const QStringList& entries(Box box) const { return lists_[box]; }
    int index(Box box) const { return selected_[box]; }
    bool select(Box box, int index);
    bool selectText(Box box, const QString& text);

    QString lblAny = QStringLiteral("SupRatSec");
    QString txtData;
    BarCodeDef record;
    int FontPoints = 12;

private:
    enum AnyKind { NoAny, SupplementAny, SecurityAny, RatioAny };

    void symbologyChanged();
    void exchangeTextWhere(bool shortList);
    void refillChecksum(int code);
    void exchangeAny(AnyKind kind);

    QStringList lists_[7];
    int selected_[7] = {-1, -1, -1, -1, -1, -1, -1};
    bool shortTextWhere_ = false;
    AnyKind anyKind_ = NoAny;
};
