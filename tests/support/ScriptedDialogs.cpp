/*
 * Stands in for the user: each call records what was asked and takes the next scripted answer, or
 * a fallback when the queue is empty. message() also counts repeats of the same text in a row, and
 * defaultAnswer() uses that count to break endless retry loops.
 */
#include "ScriptedDialogs.h"

#include <QTest>

namespace ostrilo::test {

MsgButton ScriptedDialogs::message(QWidget*, const Message& message)
{
    // Recorded before the hook runs, so the hook finds the message in the list and can still queue
    // the answer to it.
    messages.append(message);
    if (onMessage)
        onMessage(message);
    if (repeats_ > 0 && message.text == repeatedText_) {
        ++repeats_;
    } else {
        repeatedText_ = message.text;
        repeats_ = 1;
        repeatClock_.start();
    }
    return answers.isEmpty() ? defaultAnswer(message) : answers.dequeue();
}

MsgButton ScriptedDialogs::defaultAnswer(const Message& message)
{
    const bool tooMany = repeats_ > kMaxRepeats;
    // A first asking never counts as too long. By number, the 51st in a row is the first refused.
    const bool tooLong = repeats_ > 1 && std::chrono::milliseconds(repeatClock_.elapsed()) > kMaxRepeatTime;
    if (!tooMany && !tooLong)
        return message.defaultButton;
    // The failure is reported once per object; clear() leaves this flag set.
    if (!overran_) {
        overran_ = true;
        const QByteArray what = QStringLiteral("\"%1\" asked %2 times in %3 ms")
                                    .arg(message.text)
                                    .arg(repeats_)
                                    .arg(repeatClock_.elapsed())
                                    .toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
    }
    for (const MsgButton wayOut : {MsgButton::Cancel, MsgButton::No})
        if (message.buttons.contains(wayOut))
            return wayOut;
    return message.defaultButton;
}

QString ScriptedDialogs::openFile(QWidget*, const FileDialogRequest& request)
{
    fileAsks.append({false, request});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDialogs::saveFile(QWidget*, const FileDialogRequest& request)
{
    fileAsks.append({true, request});
    return files.isEmpty() ? QString() : files.dequeue();
}

void ScriptedDialogs::report(QWidget*, const Report& report)
{
    reports.append(report);
}

std::optional<CsvPlacement> ScriptedDialogs::importPlacement(QWidget*, const CsvPlacement& proposed,
                                                             const QString& why)
{
    placementAsks.append(proposed);
    placementReasons.append(why);
    return placements.isEmpty() ? std::optional<CsvPlacement>(proposed) : placements.dequeue();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList list;
    for (const auto& m : messages)
        list << m.text;
    return list;
}

} // namespace ostrilo::test
