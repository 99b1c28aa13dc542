#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text as spreadsheets read and write it: the encodings they
// use, fields in double quotes (a doubled quote inside is one quote), a
// separator that may be ";", "," or a tab.
namespace Csv {

// The file's text and the name of the encoding it was read in.
struct Text {
    QString text;
    QString encoding; // "UTF-8", "UTF-16" or "Latin-1"
};

// A byte-order mark decides; otherwise text that is valid UTF-8 is UTF-8 and
// any other text Latin-1 (what older spreadsheets write).
Text decode(const QByteArray& bytes);

// One record: the number of the line it starts on (from 1) and its fields.
// A quoted field may run over several lines.
struct Record {
    int line = 0;
    QStringList fields;
    bool openQuote = false; // the file ended inside a quoted field
};

// The records of the text; lines without a single character are left out.
QList<Record> records(const QString& text, QChar separator);

// ";", "," or a tab: the one that splits most of the first lines into at
// least minFields fields (";" before tab before "," when they tie).
QChar detectSeparator(const QString& text, int minFields);

// One field as written: quoted when it holds the separator, a quote or a
// line break, or starts or ends with a blank.
QString field(const QString& value, QChar separator);
// A field of free text typed by a user: one a spreadsheet would take for a
// formula (starting with "=", "+", "-", "@", a tab or a line break) gets a
// leading apostrophe, which spreadsheets show as text. Never for amounts.
QString text(const QString& value);
// A whole line, ended by CR LF.
QString line(const QStringList& fields, QChar separator);

} // namespace Csv
