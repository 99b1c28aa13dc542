/*
 * Logs each dialog request as a Call and answers it from the front of the scripted answers list.
 * Every override builds a Call and passes it to record, which appends it to calls and then runs
 * onCall; the kinds that return a value then take one answer through nextAnswer. Construction
 * installs the object with setDialogs and keeps the handler it displaced, and destruction puts
 * that handler back, so recorders nest in stack order.
 */
#include "RecordingDialogs.h"

RecordingDialogs::RecordingDialogs()
{
    previous_ = setDialogs(this);
}

RecordingDialogs::~RecordingDialogs()
{
    setDialogs(previous_);
}

QVariant RecordingDialogs::nextAnswer()
{
    // When the script runs out, the result is an invalid QVariant, which toBool turns into false
    // and toString into an empty string.
    return answers.isEmpty() ? QVariant() : answers.takeFirst();
}

void RecordingDialogs::record(const Call& call)
{
    calls << call;
    // The callback runs after the call is appended, so it already finds it in calls.
    if (onCall)
        onCall(call);
}

void RecordingDialogs::message(MessageIcon icon, const QString& title, const QString& text)
{
    // A message returns nothing, so it takes no scripted answer and leaves the queue for the next
    // question.
    record({QStringLiteral("message"), icon, title, text, {}, {}});
}

bool RecordingDialogs::question(const QString& title, const QString& text, DefaultAnswer preset)
{
    record({QStringLiteral("question"), MessageIcon::Question, title, text, {}, {}, preset});
    return nextAnswer().toBool();
}

QString RecordingDialogs::input(const QString& title, const QString& prompt, const QString& defaultText,
                                const QPoint& position)
{
    record({QStringLiteral("input"), MessageIcon::Question, title, prompt, defaultText, position});
    return nextAnswer().toString();
}

QString RecordingDialogs::fileBox(const QString& kind, const QString& title, const QString& folder,
                                  const QString& filter, const QString& initialName, const QString& defaultSuffix)
{
    // Filter and initial name share the text field, joined by '|': a filter "*.pdf" and a name
    // "a.pdf" are logged as "*.pdf|a.pdf", and the folder goes in defaultText.
    Call call{kind, MessageIcon::Question, title, filter + u'|' + initialName, folder, {}};
    call.suffix = defaultSuffix;
    record(call);
    return nextAnswer().toString();
}

QString RecordingDialogs::openFile(const QString& title, const QString& folder, const QString& filter,
                                   const QString& initialName, const QString& defaultSuffix)
{
    return fileBox(QStringLiteral("openFile"), title, folder, filter, initialName, defaultSuffix);
}

QString RecordingDialogs::chooseFolder(const QString& title, const QString& folder)
{
    record(Call{QStringLiteral("folder"), MessageIcon::Question, title, QString(), folder, {}});
    return nextAnswer().toString();
}

QString RecordingDialogs::saveFile(const QString& title, const QString& folder, const QString& filter,
                                   const QString& initialName, const QString& defaultSuffix)
{
    return fileBox(QStringLiteral("saveFile"), title, folder, filter, initialName, defaultSuffix);
}
