#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// The CUPS queue a print job goes to. Both calls throw PrintError (number
// PrintError::Printer and a Spanish description) instead of letting a job
// vanish.
namespace PrintQueue {

// The queue exists and accepts jobs ("queue" or "queue/instance").
void verificar(const QString& queue);

// Submits a finished document file as one job; the job id.
int enviar(const QString& queue, const QString& file, const QString& title,
           const QList<std::pair<QByteArray, QByteArray>>& options);

} // namespace PrintQueue
