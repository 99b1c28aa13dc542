#include "print/PrintQueue.h"

#include "print/PrintError.h"

#include <cups/cups.h>
#include <memory>

namespace {

std::pair<QByteArray, QByteArray> nameAndInstance(const QString& queue)
{
    const qsizetype slash = queue.indexOf(u'/');
    if (slash < 0)
        return {queue.toLocal8Bit(), {}};
    return {queue.left(slash).toLocal8Bit(), queue.mid(slash + 1).toLocal8Bit()};
}

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

[[noreturn]] void fail(const QString& description)
{
    throw PrintError(PrintError::Printer, description);
}

} // namespace

namespace PrintQueue {

void verificar(const QString& queue)
{
    if (queue.isEmpty())
        fail(QStringLiteral("No hay ninguna impresora elegida."));
    // A connection of our own: through the default one an unreachable
    // service would read as a missing queue.
    const std::unique_ptr<http_t, void (*)(http_t*)> http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr), httpClose);
    if (!http)
        fail(QStringLiteral("No se pudo consultar la impresora \"%1\": el servicio de impresión no responde.").arg(queue));
    const auto [name, instance] = nameAndInstance(queue);
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest(
        cupsGetNamedDest(http.get(), name.constData(), instance.isEmpty() ? nullptr : instance.constData()),
        [](cups_dest_t* d) { cupsFreeDests(1, d); });
    if (!dest)
        fail(QStringLiteral("La impresora \"%1\" no existe.").arg(queue));
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (!accepting || qstrcmp(accepting, "false") != 0)
        return;
    // The reason given when the queue was made to refuse, if any.
    QString reason;
    if (const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options)) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
        if (ipp_t* response = cupsDoRequest(http.get(), request, "/")) {
            if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
                reason = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
            ippDelete(response);
        }
    }
    fail(reason.isEmpty() ? QStringLiteral("La impresora \"%1\" no acepta trabajos.").arg(queue)
                          : QStringLiteral("La impresora \"%1\" no acepta trabajos (%2).").arg(queue, reason));
}

int enviar(const QString& queue, const QString& file, const QString& title,
           const QList<std::pair<QByteArray, QByteArray>>& options)
{
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const auto& [key, value] : options)
        count = cupsAddOption(key.constData(), value.constData(), count, &cupsOptions);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, nameAndInstance(queue).first.constData(),
                                   file.toLocal8Bit().constData(), title.toUtf8().constData(), count, cupsOptions);
    cupsFreeOptions(count, cupsOptions);
    if (job == 0)
        fail(QStringLiteral("La impresora \"%1\" no recibió el documento (%2).").arg(queue, lastCupsError()));
    return job;
}

} // namespace PrintQueue
