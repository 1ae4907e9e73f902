#include "InjectJs.h"

#include "dapp/provider/generated/config_js.h"
#include "dapp/provider/generated/provider_js.h"
#include "wallet/model/ChainBean.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The public node of the Solana main network the Solana provider names.
constexpr char kSolanaCluster[] = "https://api.mainnet-beta.solana.com";
constexpr char kConfigMarker[] = "__NIMBO_CONFIG__";

} // namespace

const QStringList& DappJs::jsScripts()
{
    static const QStringList scripts { QString::fromUtf8(kProviderJs) };
    return scripts;
}

QString InjectJs::init(const Config& config)
{
    QJsonObject values;
    values.insert(QStringLiteral("address"), config.address);
    values.insert(QStringLiteral("chainId"), config.chainId);
    values.insert(QStringLiteral("rpcUrl"), config.rpcUrl);
    values.insert(QStringLiteral("cluster"), QLatin1String(kSolanaCluster));
    // The JSON text is a JavaScript expression; "</" and the two line
    // separators are escaped so that it stays one inside any page.
    QString literal = QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
    literal.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    QString script = QString::fromUtf8(kConfigJs);
    script.replace(QLatin1String(kConfigMarker), literal);
    return script;
}

QString InjectJs::chainIdOf(qint64 networkId)
{
    return QStringLiteral("0x") + QString::number(networkId, 16);
}

InjectJs::Config InjectJs::configOf(const QString& address, const ChainBean& chain)
{
    return Config { address, chainIdOf(chain.networkId), chain.rpcUrl };
}

QList<veneer::WebSurface::UserScript> InjectJs::initialScripts(const Config& config)
{
    QList<veneer::WebSurface::UserScript> scripts;
    int i = 0;
    for (const QString& text : DappJs::jsScripts())
        scripts.append({ QStringLiteral("dapp.provider.%1").arg(i++), text });
    scripts.append({ configScriptName(), init(config) });
    return scripts;
}

QString InjectJs::configScriptName()
{
    return QStringLiteral("dapp.provider.config");
}
