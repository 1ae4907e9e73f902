#pragma once
// The provider scripts every dapp page gets at document start, and the
// configuration that tells the provider the wallet address it may show, the
// chain id and the chain's node. Values go into the scripts as JSON literals,
// so no address, node or id can break out into code of its own.
#include "veneer/WebSurface.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ChainBean;

struct DappJs {
    // The provider library's script texts, in the order they are injected.
    static const QStringList& jsScripts();
};

struct InjectJs {
    struct Config {
        QString address; // empty until the site is connected
        QString chainId; // "0x" and the lower-case hexadecimal network id
        QString rpcUrl;
    };

    // The configuration script for these values.
    static QString init(const Config& config);
    static QString init(const QString& address, const QString& chainId, const QString& rpcUrl)
    {
        return init(Config { address, chainId, rpcUrl });
    }
    // "0x" and the lower-case hexadecimal of a network id without leading zeros (56 gives "0x38").
    static QString chainIdOf(qint64 networkId);
    // The configuration of a chain for an address.
    static Config configOf(const QString& address, const ChainBean& chain);
    // Every provider script, then the configuration: a page's initial user scripts.
    static QList<veneer::WebSurface::UserScript> initialScripts(const Config& config);
    // The name of the configuration among them, replaced after a chain switch.
    static QString configScriptName();
};
