/*
 * Inspects printed output through command-line tools: text and word positions come from pdftotext,
 * page count and size from pdfinfo, barcodes from a band rasterized by pdftoppm and read by
 * zbarimg, and print jobs from lpstat and a spool folder beside CUPS_SERVER. Every tool runs
 * through output, which waits up to 60 s, warns on failure and still returns whatever standard
 * output arrived. SmtpSink runs a Python script on a free loopback port and reads the messages it
 * stores.
 */
#include "PrintedPages.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString output(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfinfoField(const QString& pdf, const QString& field)
{
    // An absent field captures nothing, so pageCount gives 0 and pageSize gives an empty string.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    return line.match(output(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

QFileInfoList received()
{
    // The spool folder is a sibling of the path in CUPS_SERVER: its parent folder plus /spool.
    const QString spool = QFileInfo(qEnvironmentVariable("CUPS_SERVER")).absolutePath() + QStringLiteral("/spool");
    // d<job>-001 sorts by job number.
    return QDir(spool).entryInfoList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name);
}

} // namespace

namespace PrintedPages {

QList<Word> words(const QString& pdf)
{
    const QString html = output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The alternation matches page tags and words in document order, so each "<page " raises the
    // page number before that page's words. Pages start at 1.
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Word> list;
    int page = 0;
    auto it = item.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0) == QStringLiteral("<page ")) {
            ++page;
            continue;
        }
        // Converts points to millimetres: 72 points is 25.4 mm, so an xMin of 144 becomes 50.8.
        list << Word{page, m.captured(3), m.captured(1).toDouble() * 25.4 / 72.0, m.captured(2).toDouble() * 25.4 / 72.0};
    }
    return list;
}

const Word* find(const QList<Word>& words, const QString& text, int occurrence)
{
    // occurrence counts down, so 0 finds the first match and 1 the second. The returned pointer
    // refers into words.
    for (const Word& w : words)
        if (w.text == text && occurrence-- == 0)
            return &w;
    return nullptr;
}

int pageCount(const QString& pdf)
{
    return pdfinfoField(pdf, QStringLiteral("Pages")).toInt();
}

QString pageSize(const QString& pdf)
{
    return pdfinfoField(pdf, QStringLiteral("Page size"));
}

QString barcodes(const QString& pdf, int page, int top, int height)
{
    QTemporaryDir work;
    const QString png = work.filePath(QStringLiteral("banda"));
    // Renders a band of the page at 300 dpi from x 0, 2480 pixels wide, with top and height in
    // pixels. -singlefile writes the given name plus .png.
    output(QStringLiteral("pdftoppm"),
           {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QString::number(page),
            QStringLiteral("-l"), QString::number(page), QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"),
            QString::number(top), QStringLiteral("-W"), QStringLiteral("2480"), QStringLiteral("-H"), QString::number(height),
            QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png});
    return output(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral(".png")}).trimmed();
}

int jobsOf(const QString& queue)
{
    return int(jobIds(queue).size());
}

QList<int> jobIds(const QString& queue)
{
    const QString listed = output(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
    // Matches lines that start with the escaped queue name, a dash, the job number and whitespace.
    const QRegularExpression job(QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(queue)), QRegularExpression::MultilineOption);
    QList<int> ids;
    auto it = job.globalMatch(listed);
    while (it.hasNext())
        ids << it.next().captured(1).toInt();
    // Sorted ascending, so the from index in discardOutputs counts jobs in submission number
    // order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void discardOutputs(const QString& queue, int from, const QDateTime& since)
{
    const QList<int> ids = jobIds(queue);
    // Skips the first from jobs. For each later job, the PDF written after since is awaited and
    // deleted if it appeared.
    for (qsizetype i = from; i < ids.size(); ++i) {
        const QString written = TestSupport::waitForPdf(QStringLiteral("-job_%1.pdf").arg(ids[i]), 60, since);
        if (!written.isEmpty())
            QFile::remove(written);
    }
}

QStringList slipCopies(const QString& pdf, double printableTopMm)
{
    // Each copy rendered on its own: a reader reports a code once per picture.
    const int cut = int((printableTopMm + 134.0) / 25.4 * 300.0);
    constexpr int sheetHeight = 3508; // A4 at 300 dpi
    return {barcodes(pdf, 1, 0, cut), barcodes(pdf, 1, cut, sheetHeight - cut)};
}

QString text(const QString& pdf)
{
    return output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString lastReceived()
{
    const QStringList last = lastReceived(1);
    return last.isEmpty() ? QString() : last.first();
}

QStringList lastReceived(int count)
{
    const QFileInfoList all = received();
    QStringList out;
    // Takes the last count names in sorted order, fewer if fewer exist.
    for (qsizetype i = std::max<qsizetype>(0, all.size() - count); i < all.size(); ++i)
        out << all[i].absoluteFilePath();
    return out;
}

} // namespace PrintedPages

SmtpSink::SmtpSink()
{
    // A free loopback port, asked of the system.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding with a zeroed port lets the system choose; getsockname then reads the chosen port
    // back. If any step fails, port keeps its prior value.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TALVEN_SOURCE_DIR "/tests/send/smtp_sink.py"), folder.path(), QString::number(port)});
    QByteArray said;
    // Reads until the script prints "listo" or a read waits 10 s in vain. up records whether it
    // did.
    while (!said.contains("listo") && server.waitForReadyRead(10000))
        said += server.readAllStandardOutput();
    up = said.contains("listo");
}

SmtpSink::~SmtpSink()
{
    server.kill();
    server.waitForFinished(3000);
}

QByteArray SmtpSink::message() const
{
    // Reads only the file named 0001.eml, so it serves tests that expect a single message.
    QFile f(folder.filePath(QStringLiteral("0001.eml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int SmtpSink::messages() const
{
    return int(QDir(folder.path()).entryList({QStringLiteral("*.eml")}, QDir::Files).size());
}
