#pragma once
// What a sign sheet shows of a message to sign: a personal message given as
// hex that is UTF-8 text reads as that text; anything else as it came.
#include <QCoroTask>
#include <QString>

struct SignText {
    static QString readable(const QString& message);
    // The same, read on a worker thread: decoding a message of the size the
    // signer takes would stop the main thread for longer than a frame.
    static QCoro::Task<QString> readableAsync(QString message);
};
