#pragma once

#include <QString>

// Text assets of the wallet package (the chain configuration, the dapp
// scripts), looked up under the package's own prefix. The configuration key
// "wallet.assetDir" names a folder that replaces the packaged files; it holds
// them by their path inside the package ("assets/json/chain/chain.json").
struct PackagePrefixedAssetExtension {
    // "packages/nimbo_wallet/" + path: where the asset lies among all packages.
    static QString resolvePath(const QString& path);
    // The asset's text; throws WalletCoreError naming the path when there is none.
    static QString loadStringFromPackage(const QString& path);
};
