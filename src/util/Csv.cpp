/*
 * Turns file bytes into text, splits text into records of fields with double-quote rules, guesses
 * the separator, and writes fields and lines back. records is one pass over the characters with a
 * quoted flag; it counts physical lines so each record keeps the line it starts on.
 * detectSeparator runs records three times over a sample of up to 50 lines and keeps the candidate
 * that yields the most records wide enough. field, text and line go the other way: field quotes a
 * value when needed, line joins fields, and text marks values that look like formulas.
 */
#include "util/Csv.h"

#include <QStringDecoder>
#include <array>

namespace Csv {

Text decode(const QByteArray& bytes)
{
    // A UTF-8 byte-order mark: its three bytes are skipped, so the text does not start with
    // U+FEFF.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3), QStringLiteral("UTF-8")};
    // Either UTF-16 mark. FF FE means little-endian and FE FF big-endian, and the two mark bytes
    // are dropped before decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return {utf16.decode(bytes.mid(2)), QStringLiteral("UTF-16")};
    }
    // No mark: a strict UTF-8 pass. Any invalid sequence sets hasError, and the whole file is read
    // again as Latin-1, where every byte maps to one character, so this last step cannot fail.
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {text, QStringLiteral("UTF-8")};
    return {QString::fromLatin1(bytes), QStringLiteral("Latin-1")};
}

QList<Record> records(const QString& text, QChar separator)
{
    QList<Record> out;
    Record current;
    QString fieldText;
    int line = 1;
    bool quoted = false;      // inside a quoted field
    bool anything = false;    // the record has at least one character
    bool fieldStarted = false; // the field has a character other than leading blanks
    // The field is appended even when empty, so "a;;b" gives three fields and a trailing separator
    // gives an empty last field.
    const auto endField = [&] {
        current.fields << fieldText;
        fieldText.clear();
        fieldStarted = false;
    };
    // A record with no character at all is dropped, but one made only of separators is kept; for
    // example, ";;" gives three empty fields.
    const auto endRecord = [&] {
        endField();
        if (anything)
            out << current;
        current = Record();
        anything = false;
    };
    current.line = line;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const bool lineEnd = c == u'\n' || c == u'\r';
        if (quoted) {
            // Inside quotes a doubled quote is one quote and a lone quote closes the field.
            // Characters after it, up to the separator, join the same field, so "ab"c gives abc.
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    fieldText += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A line break inside quotes stays in the field, CR LF as both characters. It
                // still advances line, so later records keep their true line numbers.
                if (lineEnd) {
                    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
                        fieldText += u'\r';
                        ++i;
                        fieldText += u'\n';
                    } else {
                        fieldText += c;
                    }
                    ++line;
                    continue;
                }
                fieldText += c;
            }
            continue;
        }
        // CR LF is one break, and a lone CR or LF is one too, so "\r\r" ends two records; the
        // second is empty and dropped.
        if (lineEnd) {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
            ++line;
            current.line = line;
            continue;
        }
        anything = true;
        if (c == separator) {
            endField();
        } else if (c == u'"' && !fieldStarted) {
            // Blanks before the opening quote are not part of the field.
            fieldText.clear();
            quoted = true;
            fieldStarted = true;
        } else {
            // Once a non-blank character is seen, a later quote is literal, so ab"c stays ab"c.
            // Leading blanks are kept unless a quote follows them.
            fieldText += c;
            if (!c.isSpace())
                fieldStarted = true;
        }
    }
    // When the text ends inside quotes, the record is kept and flagged, so callers can report it
    // instead of taking a cut-off field.
    if (quoted) {
        current.openQuote = true;
        anything = true;
    }
    // This takes the last record of a text with no final line break; after a final break, anything
    // is false and nothing is added.
    if (anything || !fieldText.isEmpty())
        endRecord();
    return out;
}

QChar detectSeparator(const QString& text, int minFields)
{
    // The first lines are enough; a file of thousands need not be split three times.
    qsizetype end = 0;
    // This counts up to 50 line feeds. end becomes -1 when the text has fewer, and then the whole
    // text is the sample.
    for (int lines = 0; lines < 50 && end >= 0; ++lines) {
        end = text.indexOf(u'\n', end);
        if (end >= 0)
            ++end;
    }
    const QString sample = end < 0 ? text : text.left(end);
    const std::array<QChar, 3> candidates{u';', u'\t', u','};
    QChar best = candidates[0];
    int bestScore = -1;
    for (QChar candidate : candidates) {
        int score = 0;
        for (const Record& r : records(sample, candidate))
            score += r.fields.size() >= minFields;
        // A strict comparison keeps the earlier candidate on a tie. Because bestScore starts at
        // -1, ';' wins when every candidate scores 0.
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

QString field(const QString& value, QChar separator)
{
    const bool quote = value.contains(separator) || value.contains(u'"') || value.contains(u'\n') ||
                       value.contains(u'\r') || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote)
        return value;
    QString out = value;
    // Quotes inside are doubled before wrapping, so a"b is written "a""b".
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QString text(const QString& value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r\n");
    // For example, "-5" becomes "'-5"; an empty value comes back unchanged.
    return !value.isEmpty() && formulaStarts.contains(value.front()) ? u'\'' + value : value;
}

QString line(const QStringList& fields, QChar separator)
{
    QString out;
    // The separator goes only between fields, so an empty list gives just CR LF.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += separator;
        out += field(fields[i], separator);
    }
    return out + QStringLiteral("\r\n");
}

} // namespace Csv
