#include "im/base/md5.h"

#include <QCryptographicHash>

QString md5::md5HashOfData(const QByteArray& data)
{
    if (data.isNull())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}
