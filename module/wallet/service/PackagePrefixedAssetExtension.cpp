#include "wallet/service/PackagePrefixedAssetExtension.h"

#include "chain_config_json.h"
#include "debug_chain_config_json.h"
#include "os/Config.h"
#include "wallet/core/WalletCoreError.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {
const QString kPackagePrefix = QStringLiteral("packages/nimbo_wallet/");
}

QString PackagePrefixedAssetExtension::resolvePath(const QString& path)
{
    return kPackagePrefix + path;
}

QString PackagePrefixedAssetExtension::loadStringFromPackage(const QString& path)
{
    const QString dir = Config::instance().string(QStringLiteral("wallet.assetDir"));
    if (!dir.isEmpty()) {
        QFile file(QDir(dir).filePath(path));
        if (!file.open(QIODevice::ReadOnly))
            throw WalletCoreError(QStringLiteral("Unable to load asset ") + path);
        return QString::fromUtf8(file.readAll());
    }
    // The packaged assets, by where they lie among all packages.
    static const QHash<QString, const char*> packaged {
        { resolvePath(QStringLiteral("assets/json/chain/chain.json")), kChainConfigJson },
        { resolvePath(QStringLiteral("assets/debug_json/chain/chain.json")), kDebugChainConfigJson },
    };
    const auto found = packaged.constFind(resolvePath(path));
    if (found == packaged.constEnd())
        throw WalletCoreError(QStringLiteral("Unable to load asset ") + path);
    return QString::fromUtf8(*found);
}
