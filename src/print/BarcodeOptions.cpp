/*
 * Keeps the barcode window's option lists and selections without any widget, and turns each
 * selection into fields of the BarCodeDef record. Every change goes through select. Choosing a
 * symbology may swap the text-position list between its long and short forms, refills the checksum
 * list, and swaps the extra "Any" list between supplement, security level and wide ratio. Each
 * swap reselects an entry that matches the record's current value. The lists for Checksum and Any
 * stay empty until a symbology has been selected. toBytes packs the record into its fixed 96-byte
 * little-endian layout.
 */
#include "print/BarcodeOptions.h"

#include <QtEndian>

namespace {

const QStringList symbologies = {
    QStringLiteral("UPC-A"), QStringLiteral("UPC-E"), QStringLiteral("EAN/JAN-13"), QStringLiteral("EAN/JAN-8"),
    QStringLiteral("Code 3 of 9"), QStringLiteral("Extended Code 3 of 9"), QStringLiteral("Interleave 2 of 5"),
    QStringLiteral("Code 128-Auto"), QStringLiteral("Codabar"), QStringLiteral("ZIP"), QStringLiteral("MSI Plessey"),
    QStringLiteral("Code 93"), QStringLiteral("Extended Code 93"), QStringLiteral("UCC-128"), QStringLiteral("HIBC"),
    QStringLiteral("PDF417"), QStringLiteral("UPC-E0"), QStringLiteral("UPC-E1"), QStringLiteral("Code 128 Subset A"),
    QStringLiteral("Code 128 Subset B"), QStringLiteral("Code 128 Subset C")};

const QStringList longTextWhere = {QStringLiteral("Off"), QStringLiteral("Below Centered"),
                                   QStringLiteral("Below Left Justified"), QStringLiteral("Below Right Justified"),
                                   QStringLiteral("Above Centered"), QStringLiteral("Above Left Justified"),
                                   QStringLiteral("Above Right Justified")};
// Record values for each long-list entry in list order. For example, "Below Left Justified" (entry
// 2) stores 1 and "Above Centered" (entry 4) stores 5.
const int longTextValues[] = {0, 2, 1, 3, 5, 4, 6};
const QStringList shortTextWhere = {QStringLiteral("Off"), QStringLiteral("Below"), QStringLiteral("Above")};
// The short list stores the same values as the long list's centered entries, so a position
// survives a swap between the lists.
const int shortTextValues[] = {0, 2, 5};

const int supplementValues[] = {0, 2, 5};
const int ratioValues[] = {30, 25, 20};

bool upcFamily(int code)
{
    // UPC-A, UPC-E, EAN-13, EAN-8, UPC-E0 and UPC-E1 by their list codes. This family has the
    // short text list, the single Mod 10 checksum and the supplement list.
    return (code >= 1 && code <= 4) || code == 17 || code == 18;
}

void put(QByteArray& bytes, int offset, qint32 value)
{
    // Writes four bytes at the offset. The buffer must already be at least offset plus 4 long.
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

QByteArray BarCodeDef::toBytes() const
{
    // Offsets 80 to 95 are never written and stay zero.
    QByteArray bytes(96, '\0');
    put(bytes, 0, Symbology);
    put(bytes, 4, Rotation);
    put(bytes, 8, BarColor);
    put(bytes, 12, NarrowWidth);
    put(bytes, 16, BarHeight);
    put(bytes, 20, TextPosition);
    // The font name is cut to 32 Latin-1 bytes and padded with spaces. "Arial", for example,
    // becomes 5 letters and 27 blanks.
    const QByteArray face = FontFace.toLatin1().left(32).leftJustified(32, ' ');
    bytes.replace(24, 32, face);
    put(bytes, 56, FontHeight);
    put(bytes, 60, FontStyle);
    put(bytes, 64, Supplement);
    put(bytes, 68, WideRatio);
    put(bytes, 72, ChecksumMode);
    put(bytes, 76, SecurityLevel);
    return bytes;
}

BarcodeOptions::BarcodeOptions()
{
    lists_[Symbology] = symbologies;
    lists_[Rotation] = {QStringLiteral("0 Degrees"), QStringLiteral("90 Degrees"), QStringLiteral("180 Degrees"),
                        QStringLiteral("270 Degrees")};
    lists_[Density] = {QStringLiteral("High"), QStringLiteral("Medium"), QStringLiteral("Low")};
    lists_[Height] = {QStringLiteral("Tall (2 inches)"), QStringLiteral("Medium (1 inch)"),
                      QStringLiteral("Short (0.5 inch)")};
    lists_[TextWhere] = longTextWhere;
    // Symbology is selected last. By then the text list is in place for symbologyChanged to
    // exchange, and that call fills the empty Checksum and Any lists for UPC-A.
    select(Rotation, 0);
    select(TextWhere, 1);
    select(Density, 1);
    select(Height, 1);
    select(Symbology, 0);
}

BarcodeOptions& BarcodeOptions::hidden()
{
    // Created on first use and kept until the program ends, so every caller shares one set of
    // selections and one record.
    static BarcodeOptions window;
    return window;
}

void BarcodeOptions::presetAtStartup()
{
    // Symbology must come before the Any entry. Code 16 (PDF417) installs the nine-entry security
    // list, so entry 7 then means "Level 7" and sets SecurityLevel to 7. Entry 0 of either text
    // list is "Off".
    select(Symbology, 15);
    select(Density, 0);
    select(TextWhere, 0);
    select(Height, 2);
    select(Any, 7);
    txtData.clear();
}

bool BarcodeOptions::selectText(Box box, const QString& text)
{
    // Only an exact entry text matches. An unknown text returns false and changes nothing.
    const int at = lists_[box].indexOf(text);
    return at >= 0 && select(box, at);
}

bool BarcodeOptions::select(Box box, int at)
{
    // An out-of-range index leaves both the selection and the record unchanged, including for a
    // Checksum or Any list that is still empty.
    if (at < 0 || at >= lists_[box].size())
        return false;
    selected_[box] = at;
    switch (box) {
    case Symbology:
        // The stored code is the list position plus one, which is the numbering used by the
        // drawing code and symbologyChanged.
        record.Symbology = at + 1;
        symbologyChanged();
        break;
    case Rotation:
        record.Rotation = at;
        break;
    case Density:
    case Height:
        break;
    case TextWhere:
        // shortTextWhere_ decides which table the index reads. exchangeTextWhere therefore sets it
        // before it reselects.
        record.TextPosition = shortTextWhere_ ? shortTextValues[at] : longTextValues[at];
        break;
    case Checksum:
        // A one-entry list has no second entry reading "None" or "N/A".
        record.ChecksumMode = lists_[Checksum].size() >= 2 ? at : 1;
        break;
    case Any:
        // With no Any kind chosen yet, the selection is stored but no record field changes.
        if (anyKind_ == SupplementAny)
            record.Supplement = supplementValues[at];
        else if (anyKind_ == SecurityAny)
            record.SecurityLevel = at;
        else if (anyKind_ == RatioAny)
            record.WideRatio = ratioValues[at];
        break;
    }
    return true;
}

void BarcodeOptions::symbologyChanged()
{
    const int code = record.Symbology;
    // ZIP (10) and PDF417 (16) keep whichever text list is already showing, and ZIP also keeps the
    // current Any list.
    if (upcFamily(code) && !shortTextWhere_)
        exchangeTextWhere(true);
    else if (!upcFamily(code) && code != 10 && code != 16 && shortTextWhere_)
        exchangeTextWhere(false);
    refillChecksum(code);
    if (upcFamily(code))
        exchangeAny(SupplementAny);
    else if (code == 16)
        exchangeAny(SecurityAny);
    else if (code != 10)
        exchangeAny(RatioAny);
}

void BarcodeOptions::exchangeTextWhere(bool shortList)
{
    shortTextWhere_ = shortList;
    const int position = record.TextPosition;
    int entry = 0;
    if (shortList) {
        lists_[TextWhere] = shortTextWhere;
        // Moving to the short list: position 0 stays Off, 1 to 3 (the Below forms) become "Below",
        // and anything else becomes "Above".
        entry = position == 0 ? 0 : (position <= 3 ? 1 : 2);
    } else {
        lists_[TextWhere] = longTextWhere;
        // Moving back to the long list: 0 stays Off, 2 becomes "Below Centered", and every other
        // value lands on "Above Centered". A left- or right-justified choice is lost in a round
        // trip.
        entry = position == 0 ? 0 : (position == 2 ? 1 : 4);
    }
    select(TextWhere, entry);
}

void BarcodeOptions::refillChecksum(int code)
{
    QStringList& list = lists_[Checksum];
    const int mode = record.ChecksumMode;
    int entry = 0;
    if (upcFamily(code)) {
        list = {QStringLiteral("Mod 10")};
        record.ChecksumMode = 1;
    } else if (code == 5 || code == 6 || code == 7) {
        list = {QStringLiteral("None"), code == 7 ? QStringLiteral("Mod 10") : QStringLiteral("Mod 43")};
        // With these codes, any earlier non-zero mode keeps the checksum on, and the mode is
        // reduced to 0 or 1.
        entry = mode > 0 ? 1 : 0;
        record.ChecksumMode = entry;
    } else if (code == 8 || code >= 19) {
        list = {QStringLiteral("Mod 103")};
        record.ChecksumMode = 0;
    } else if (code == 9) {
        list = {QStringLiteral("None"), QStringLiteral("Mod 16"), QStringLiteral("Mod 10")};
        // Codabar and MSI Plessey keep the previous mode as the entry. For example, after UCC-128
        // with mode 2, Codabar shows "Mod 10".
        entry = mode;
    } else if (code == 10 || code == 16) {
        list = {QStringLiteral("N/A")};
        record.ChecksumMode = 0;
    } else if (code == 11) {
        list = {QStringLiteral("Mod 10 (IBM)"), QStringLiteral("2 Mod 10 (IBM)"), QStringLiteral("Mod 11 & 10 (IBM)")};
        entry = mode;
    } else if (code == 12 || code == 13) {
        list = {QStringLiteral("2 Mod 47")};
        record.ChecksumMode = 1;
    } else if (code == 14) {
        list = {QStringLiteral("Mod 103"), QStringLiteral("Mod 10 & 103")};
        entry = mode > 0 ? 1 : 0;
        // UCC-128 stores 1 or 2, one more than its entry.
        record.ChecksumMode = entry + 1;
    } else if (code == 15) {
        list = {QStringLiteral("Mod 43")};
        record.ChecksumMode = 1;
    }
    // The selection is stored directly and not through select, so the mode values set above are
    // not overwritten by select's Checksum rule. A mode outside the new list leaves no entry
    // selected (-1).
    selected_[Checksum] = (entry >= 0 && entry < list.size()) ? entry : -1;
}

void BarcodeOptions::exchangeAny(AnyKind kind)
{
    // Keeping the same kind keeps the current list and its selection. Changing between two codes
    // of one family therefore does not reset the supplement, level or ratio.
    if (kind == anyKind_)
        return;
    anyKind_ = kind;
    int entry = 0;
    if (kind == SupplementAny) {
        lblAny = QStringLiteral("Supplement:");
        lists_[Any] = {QStringLiteral("None"), QStringLiteral("2 Digit"), QStringLiteral("5 Digit")};
        entry = record.Supplement == 5 ? 2 : (record.Supplement == 2 ? 1 : 0);
    } else if (kind == SecurityAny) {
        lblAny = QStringLiteral("Security:");
        lists_[Any] = {QStringLiteral("None")};
        for (int level = 1; level <= 8; ++level)
            lists_[Any] << QStringLiteral("Level %1").arg(level);
        // The nine entries are None and Levels 1 to 8, so the level number is also the entry
        // index.
        entry = qBound(0, record.SecurityLevel, 8);
    } else {
        lblAny = QStringLiteral("Ratio:");
        lists_[Any] = {QStringLiteral("3:1"), QStringLiteral("2.5:1"), QStringLiteral("2:1")};
        // Any other stored ratio falls back to entry 0, "3:1", which stores 30.
        entry = record.WideRatio == 20 ? 2 : (record.WideRatio == 25 ? 1 : 0);
    }
    select(Any, entry);
}
