#include "DappReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

QString call(const QString& network, const char* function, const QString& arguments)
{
    return QStringLiteral("window.") + network + QLatin1Char('.') + QLatin1String(function) + QLatin1Char('(')
        + arguments + QLatin1Char(')');
}

} // namespace

bool DappReply::isKnownNetwork(const QString& network)
{
    return network == QLatin1String("ethereum") || network == QLatin1String("solana")
        || network == QLatin1String("cosmos") || network == QLatin1String("ton");
}

QString DappReply::idLiteral(const QVariant& id)
{
    switch (id.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(id.toLongLong());
    case QMetaType::Double: {
        const double v = id.toDouble();
        if (!std::isfinite(v))
            return {};
        if (v == std::floor(v) && std::abs(v) < 9007199254740992.0)
            return QString::number(qint64(v));
        return QString::number(v, 'g', 17);
    }
    case QMetaType::QString:
        return quoted(id.toString());
    default:
        return {};
    }
}

QString DappReply::quoted(const QString& text)
{
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    literal.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return literal;
}

QString DappReply::response(const QString& network, const QVariant& id, const QString& value)
{
    const QString idText = idLiteral(id);
    if (!isKnownNetwork(network) || idText.isEmpty())
        return {};
    return call(network, "sendResponse", idText + QStringLiteral(", ") + value);
}

QString DappReply::error(const QString& network, const QVariant& id, const QString& message, int code)
{
    const QString idText = idLiteral(id);
    if (!isKnownNetwork(network) || idText.isEmpty())
        return {};
    return call(network, "sendError",
        idText + QStringLiteral(", ") + quoted(message) + QStringLiteral(", ") + QString::number(code));
}

QString DappReply::chainSwitch(
    const QString& network, const QVariant& id, const QString& rpcUrl, const QString& chainId, const QString& value)
{
    const QString answer = response(network, id, value);
    if (answer.isEmpty())
        return {};
    return call(network, "setRPCUrl", quoted(rpcUrl)) + QStringLiteral("; ")
        + call(network, "emitChainChanged", quoted(chainId)) + QStringLiteral("; ") + answer;
}

QString DappReply::forDocument(const QString& reply, const QString& origin, const QString& documentId)
{
    if (reply.isEmpty())
        return {};
    // The reply names the provider by its network ("window.cosmos..."); it is
    // run with `window` standing for the library's own providers, so that it
    // reaches them whether or not the page has them under that name (the
    // cosmos provider is published as window.keplr) or has replaced one.
    return QStringLiteral("(function () { var lib = window.nimbowallet; if (window.location.origin !== ")
        + quoted(origin) + QStringLiteral(" || !lib || lib.documentId !== ") + quoted(documentId)
        + QStringLiteral(") return; (function (window) { ") + reply
        + QStringLiteral("; })({ ethereum: lib.ethereum, solana: lib.solana, cosmos: lib.cosmos, ton: lib.ton }); "
                         "})();");
}
