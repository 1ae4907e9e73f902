#pragma once
// The wallet's route table: the 38 route names, the screen each builds, and
// how each reads its arguments. The names and screens come from routes.json;
// the argument reading is here. A plain class: the root app builds pages
// from its plans, and tests read the plans without widgets.
#include "wallet/RouteArguments.h"
#include "wallet/core/TranBean.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/MutilChainAssetBean.h"
#include "wallet/service/TypeChain.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class WalletHandler;

struct WalletRoute {
    QString route;
    QString screen; // the page class the route builds
    QString provider; // the feature provider over it, empty when none
    QString title; // unavailable pages only: a key of the app's texts
    QString message; // unavailable pages only: a key of the app's texts
};

// What one push of a route builds, its arguments read by the table.
struct WalletRoutePlan {
    WalletRoute route;
    // False when the arguments are not of the table's shape: the route shows
    // an error view instead of its screen.
    bool ok = true;
    QString problem;

    std::shared_ptr<ChainBean> chain;
    std::optional<AssetBean> asset;
    std::shared_ptr<AddressBean> address;
    std::optional<AccountBean> account;
    // Shared with the opener: the detail page moves its status on in place.
    std::shared_ptr<TranBean> tran;
    QString text;
    std::shared_ptr<MutilChainAssetBean> multiAsset;
    QList<std::shared_ptr<MutilChainAssetBean>> multiAssets;
    QList<std::shared_ptr<AddressBean>> addresses;
    QList<qint64> integers;
    std::optional<qint64> integer;
    bool flag = false;
    int selectedIndex = -1;
    WalletHandler* walletHandler = nullptr;
    std::optional<TypeChain> typeChain;
    RouteArguments arguments; // as pushed, for the screens that read them whole
};

class WalletRoutes {
public:
    static constexpr const char* kWelcome = "/welcome";
    static constexpr const char* kHome = "/";

    // Every route of the table, in its order.
    static const QList<WalletRoute>& all();
    static const WalletRoute* find(const QString& route);
    // None for a name the table does not have (answered as a missing route).
    static std::optional<WalletRoutePlan> plan(const QString& route, const RouteArguments& arguments = {});
};
