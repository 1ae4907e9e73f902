#pragma once
// The wallet home's decisions, without widgets: the chain picker's list, the
// rows of the asset list under a search, what a scanned text is an address
// of, where a banner leads, and the total line. Any thread; pure functions.
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/BannerBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/MutilChainAssetBean.h"
#include "wallet/model/MutilChainUtils.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct HomePageLogic {
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;
    using AddressCheck = std::function<bool(const QString& text, int coinType)>;

    // Order value of a row id without a chain entry: last.
    static constexpr qint64 kUnknownOrder = 9999;
    // text-check: allow (a log text, not shown)
    static constexpr const char* kUnsupportedAddress = "不支持的地址";
    // text-check: allow (a log text, not shown)
    static constexpr const char* kNoNetworkAddress = "没有该网络地址";

    // The chain picker's row ids: the given ids (repeats dropped) sorted by
    // their chains' order values, unknown ids last or, with `dropUnknown`,
    // left out; -1 (all chains) first.
    static QList<qint64> pickerChainIds(const QList<qint64>& cIds, const ChainLookup& chainOf, bool dropUnknown);
    // The add-token sheet's networks: the wallet's chains that take tokens
    // (not Bitcoin, nor a chain the catalogue does not know), by their order.
    static QList<qint64> tokenChainIds(const QList<qint64>& cIds, const ChainLookup& chainOf);

    // The list's rows: the lines whose name contains the search (letter case
    // aside; all of them for an empty search), one row per coin.
    static QList<MutilChainAssetBean> rows(
        const QList<AssetBean>& lines, const QString& search, const ChainMap& chains);

    // The coin type a scanned text is an address of: the text after an
    // "ethereum:" prefix up to the first "?", tested against every chain
    // family of the catalogue in its order, the last that accepts it winning;
    // it must be a family the account has an address on. Throws
    // WalletCoreError with kUnsupportedAddress or kNoNetworkAddress.
    struct Scanned {
        QString address;
        qint64 coinType = 0;
    };
    static Scanned scanned(const QString& text, const QList<std::shared_ptr<ChainBean>>& chains,
        const QList<qint64>& accountChainIds, const AddressCheck& isValid);

    // Where a tap on a banner goes. Server-chosen pages get the wallet's
    // provider only over https: a plain "http" page opens in the system's
    // browser instead.
    enum class BannerTarget { None, ExternalBrowser, DappBrowser };
    static BannerTarget bannerTarget(const BannerBean& banner);
    static QString bannerUrl(const BannerBean& banner);
    static QString bannerImage(const BannerBean& banner);

    // The dapp page's chain and address for a banner: the EVM network 56,
    // else the Solana network 101, on a chain the account has an address on.
    struct DappTarget {
        std::shared_ptr<ChainBean> chain;
        std::shared_ptr<AddressBean> address;
    };
    // The first EVM chain of network firstNetwork, else Solana, on which the account has an address.
    static std::optional<DappTarget> dappTarget(const QList<std::shared_ptr<ChainBean>>& chains,
        const std::optional<AccountBean>& account, qint64 firstNetwork = 56);

    // A WalletConnect connection text: "wc:" first, an "@" somewhere.
    static bool isWalletConnectUri(const QString& text);
    // Where a WalletConnect session is served: the current chain when it is
    // an EVM chain the account has an address on, else the dapp default.
    static std::optional<DappTarget> walletConnectTarget(const QList<std::shared_ptr<ChainBean>>& chains,
        const std::optional<AccountBean>& account, const std::shared_ptr<ChainBean>& current);

    // The total line: the currency mark, a blank, the total or "0.00".
    static QString totalText(const QString& mark, const std::optional<QString>& total);

    // The account's first address on a chain, none when it has none there.
    static std::shared_ptr<AddressBean> addressOn(const std::optional<AccountBean>& account, qint64 cId);
    static std::shared_ptr<AddressBean> addressById(const std::optional<AccountBean>& account, qint64 aaId);
};
