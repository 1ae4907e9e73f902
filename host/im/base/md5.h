#pragma once
// MD5 (RFC 1321) of bytes, as 32 lower-case hexadecimal digits.
#include <QByteArray>
#include <QString>

class md5 {
public:
    // A null text for null bytes.
    static QString md5HashOfData(const QByteArray& data);
};
