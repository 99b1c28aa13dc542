/*
 * Checks and submits print jobs on CUPS queues through libcups, which is loaded with QLibrary at
 * the first call rather than linked. cups() resolves every function named in the X-macro list into
 * one table, once per run, and throws PrintError when the library or any of those functions is
 * missing, so callers get either a complete table or an exception. verificar opens its own
 * connection, looks up the destination and, when it refuses jobs, asks the printer for its state
 * message to put in the error. enviar turns option pairs into CUPS options and submits one file as
 * a job. Both report failure only by throwing PrintError with number PrintError::Printer.
 */
#include "print/PrintQueue.h"

#include "print/PrintError.h"

#include <QLibrary>
#include <cups/cups.h>
#include <memory>

namespace {

// libcups (with the TLS, Kerberos and Avahi libraries it draws in) is loaded
// at the first print, not at start-up.
#define TALVEN_CUPS_FUNCTIONS(X)                                                                    \
    X(cupsAddOption) X(cupsDoRequest) X(cupsEncryption) X(cupsFreeDests) X(cupsFreeOptions)        \
    X(cupsGetNamedDest) X(cupsGetOption) X(cupsLastErrorString) X(cupsPrintFile2) X(cupsServer)     \
    X(httpClose) X(httpConnect2) X(ippAddString) X(ippDelete) X(ippFindAttribute) X(ippGetString)    \
    X(ippNewRequest) X(ippPort)

// One pointer per listed function, typed with decltype from the cups.h declaration, so calls
// through the table are checked like direct calls; ready is true only when the load and every
// lookup succeeded.
struct CupsLibrary {
#define TALVEN_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    TALVEN_CUPS_FUNCTIONS(TALVEN_CUPS_POINTER)
#undef TALVEN_CUPS_POINTER
    bool ready = false;
};

const CupsLibrary& cups()
{
    // The lambda runs once for the whole run, so a failed load is kept too and every later call
    // throws without trying again.
    static const CupsLibrary loaded = [] {
        CupsLibrary c;
        // With version 2, QLibrary looks for libcups.so.2 on Unix; the library stays loaded after
        // this QLibrary object is destroyed, since its destructor does not unload it, which keeps
        // the resolved pointers valid.
        QLibrary library(QStringLiteral("cups"), 2);
        if (!library.load())
            return c;
        c.ready = true;
// ready starts true and is ANDed with each resolved pointer, so a single missing symbol leaves it
// false.
#define TALVEN_CUPS_RESOLVE(name)                                            \
    c.name = reinterpret_cast<decltype(c.name)>(library.resolve(#name)); \
    c.ready = c.ready && c.name != nullptr;
        TALVEN_CUPS_FUNCTIONS(TALVEN_CUPS_RESOLVE)
#undef TALVEN_CUPS_RESOLVE
        return c;
    }();
    if (!loaded.ready)
        throw PrintError(PrintError::Printer,
                         QStringLiteral("No se pudo cargar la biblioteca del servicio de impresión (libcups)."));
    return loaded;
}

// Splits at the first slash only: "Office/duplex" gives {"Office", "duplex"}, "Office" gives
// {"Office", empty} and "a/b/c" gives {"a", "b/c"}; both parts use the local 8-bit encoding.
std::pair<QByteArray, QByteArray> nameAndInstance(const QString& queue)
{
    const qsizetype slash = queue.indexOf(u'/');
    if (slash < 0)
        return {queue.toLocal8Bit(), {}};
    return {queue.left(slash).toLocal8Bit(), queue.mid(slash + 1).toLocal8Bit()};
}

QString lastCupsError()
{
    return QString::fromUtf8(cups().cupsLastErrorString());
}

[[noreturn]] void fail(const QString& description)
{
    throw PrintError(PrintError::Printer, description);
}

} // namespace

namespace PrintQueue {

void verificar(const QString& queue)
{
    // An empty name is rejected before libcups is loaded.
    if (queue.isEmpty())
        fail(QStringLiteral("No hay ninguna impresora elegida."));
    const CupsLibrary& lib = cups();
    // A connection of our own: through the default one an unreachable
    // service would read as a missing queue.
    const std::unique_ptr<http_t, void (*)(http_t*)> http(
        lib.httpConnect2(lib.cupsServer(), lib.ippPort(), nullptr, AF_UNSPEC, lib.cupsEncryption(), 1, 30000, nullptr),
        lib.httpClose);
    // The unique_ptr closes the connection on every exit, including those through fail(); the
    // 30000 passed to httpConnect2 is its connect timeout in milliseconds.
    if (!http)
        fail(QStringLiteral("No se pudo consultar la impresora \"%1\": el servicio de impresión no responde.").arg(queue));
    const auto [name, instance] = nameAndInstance(queue);
    // The deleter frees the one destination; calling cups() there only returns the table that is
    // already cached.
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest(
        lib.cupsGetNamedDest(http.get(), name.constData(), instance.isEmpty() ? nullptr : instance.constData()),
        [](cups_dest_t* d) { cups().cupsFreeDests(1, d); });
    // A null destination means the server answered but knows no such queue or instance.
    if (!dest)
        fail(QStringLiteral("La impresora \"%1\" no existe.").arg(queue));
    const char* accepting = lib.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // Only an explicit "false" stops the job: a missing option or any other value counts as
    // accepting.
    if (!accepting || qstrcmp(accepting, "false") != 0)
        return;
    // The reason given when the queue was made to refuse, if any.
    QString reason;
    // The state message is asked for only when the destination carries its URI; a failed request
    // leaves reason empty and the shorter message is used.
    if (const char* uri = lib.cupsGetOption("printer-uri-supported", dest->num_options, dest->options)) {
        ipp_t* request = lib.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        lib.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        lib.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
        // cupsDoRequest frees the request itself, so only the response is deleted here.
        if (ipp_t* response = lib.cupsDoRequest(http.get(), request, "/")) {
            if (ipp_attribute_t* message = lib.ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
                reason = QString::fromUtf8(lib.ippGetString(message, 0, nullptr)).trimmed();
            lib.ippDelete(response);
        }
    }
    fail(reason.isEmpty() ? QStringLiteral("La impresora \"%1\" no acepta trabajos.").arg(queue)
                          : QStringLiteral("La impresora \"%1\" no acepta trabajos (%2).").arg(queue, reason));
}

// Unlike verificar, submission goes through the default CUPS connection, and only the queue name
// before a slash is passed, so the instance part is not sent.
int enviar(const QString& queue, const QString& file, const QString& title,
           const QList<std::pair<QByteArray, QByteArray>>& options)
{
    const CupsLibrary& lib = cups();
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const auto& [key, value] : options)
        count = lib.cupsAddOption(key.constData(), value.constData(), count, &cupsOptions);
    const int job = lib.cupsPrintFile2(CUPS_HTTP_DEFAULT, nameAndInstance(queue).first.constData(),
                                       file.toLocal8Bit().constData(), title.toUtf8().constData(), count, cupsOptions);
    // The options are freed before the result is checked, so fail() below does not leak them.
    lib.cupsFreeOptions(count, cupsOptions);
    // A job id of 0 is libcups' failure value; its last error text goes into the description.
    if (job == 0)
        fail(QStringLiteral("La impresora \"%1\" no recibió el documento (%2).").arg(queue, lastCupsError()));
    return job;
}

} // namespace PrintQueue
