#include "mine/UpdateCheck.h"

namespace mine {

qint64 UpdateCheck::readInteger(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        break;
    }
    bool ok = false;
    const qint64 parsed = value.toString().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

UpdateCheck UpdateCheck::read(const QVariantMap& reply)
{
    UpdateCheck check;
    const auto text = [&](const char* key) { return reply.value(QLatin1String(key)).toString(); };
    check.localName = reply.contains(QStringLiteral("localName")) ? text("localName") : QStringLiteral("?");
    check.localCode = int(readInteger(reply.value(QStringLiteral("localCode"))));
    check.serverName = text("serverName");
    if (check.serverName.isEmpty() || check.serverName == QLatin1String("0"))
        check.serverName = check.localName;
    check.serverCode = int(readInteger(reply.value(QStringLiteral("serverCode"))));
    if (check.serverCode < 1)
        check.serverCode = check.localCode;
    check.description = text("description");
    check.updateUrl = text("updateUrl");
    check.fileSize = readInteger(reply.value(QStringLiteral("fileSize")));
    check.message = text("message");
    check.sha256 = text("sha256").trimmed().toLower();
    const QString status = text("status");
    if (status == QLatin1String("not_implemented"))
        check.outcome = Outcome::notImplemented;
    else if (status == QLatin1String("already_latest"))
        check.outcome = Outcome::alreadyLatest;
    else if (status == QLatin1String("need_update"))
        check.outcome = Outcome::needUpdate;
    else
        check.outcome = Outcome::failed; // "check_failed", another value or none
    if (status != QLatin1String("check_failed"))
        check.message.clear();
    return check;
}

QString UpdateCheck::formatFileSize(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0 B");
    static const char* units[] = { "B", "KB", "MB", "GB" };
    double value = double(bytes);
    int divisions = 0;
    while (value >= 1024 && divisions < 3) {
        value /= 1024;
        ++divisions;
    }
    const QString number = divisions == 0 ? QString::number(bytes) : QString::number(value, 'f', 1);
    return number + QLatin1Char(' ') + QLatin1String(units[divisions]);
}

QString UpdateCheck::installedLabel() const
{
    return QStringLiteral("v%1 (%2)").arg(localName).arg(localCode);
}

QString UpdateCheck::newestLabel() const
{
    return QStringLiteral("v%1 (%2)").arg(serverName).arg(serverCode);
}

bool UpdateCheck::trustedWithoutDigest(const QUrl& asked, const QUrl& answered, const QUrl& updateAddress)
{
    const QString host = updateAddress.host();
    if (host.isEmpty())
        return false;
    for (const QUrl& url : { asked, answered })
        if (url.scheme() != QLatin1String("https") || url.host().compare(host, Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace mine
