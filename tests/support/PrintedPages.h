#pragma once
#include <QDateTime>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Reading printed documents back with the outside tools (poppler, zbar,
// the CUPS client programs) and the loopback SMTP server of the mail tests.
namespace PrintedPages {

struct Word {
    int page = 0;  // from 1
    QString text;
    double xMm = 0, yMm = 0; // top-left of the word's box, from the sheet's corner
};

// Every word of the document, page by page (pdftotext -bbox).
QList<Word> words(const QString& pdf);
// The occurrence-th word whose text is text; nullptr when there is none.
const Word* find(const QList<Word>& words, const QString& text, int occurrence = 0);
// "Pages" and "Page size" as pdfinfo reports them.
int pageCount(const QString& pdf);
QString pageSize(const QString& pdf);
// The codes zbarimg reads in a band of a page rendered at 300 dpi (pixels
// from the sheet's top), one a line.
QString barcodes(const QString& pdf, int page, int top, int height);
// The codes read in each copy of a two-copy slip on the first page, cut at
// 134 mm below the printable area's top (in mm from the sheet's edge).
QStringList slipCopies(const QString& pdf, double printableTopMm);
// The document's text laid out as on the page (pdftotext -layout).
QString text(const QString& pdf);

// Jobs the CUPS queue has had, finished or not (lpstat).
int jobsOf(const QString& queue);
// Their numbers, in order.
QList<int> jobIds(const QString& queue);
// Removes the files cups-pdf writes for the queue's jobs after the first
// `from` ones, once written (not before since): the jobs of a test leave nothing behind.
void discardOutputs(const QString& queue, int from, const QDateTime& since);
// The document the queue received for its last job, kept in the private
// daemon's spool; empty when there is none.
QString lastReceived();
// The last `count` documents the queue received, oldest first.
QStringList lastReceived(int count);

} // namespace PrintedPages

// aiosmtpd sink on loopback that keeps every message's bytes.
class SmtpSink {
public:
    SmtpSink();
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;
    // The first message received; empty when none came.
    QByteArray message() const;
    // Messages received so far.
    int messages() const;

    quint16 port = 0;
    bool up = false;
    QTemporaryDir folder;
    QProcess server;
};
