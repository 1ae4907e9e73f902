#pragma once
// What a sign sheet shows of a message to sign: a personal message given as
// hex that is UTF-8 text reads as that text; anything else as it came.
#include <QString>

struct SignText {
    static QString readable(const QString& message);
};
