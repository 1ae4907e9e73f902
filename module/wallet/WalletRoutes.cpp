#include "WalletRoutes.h"

#include "wallet/generated/routes_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using AddressPtr = std::shared_ptr<AddressBean>;
using ChainPtr = std::shared_ptr<ChainBean>;
using MultiPtr = std::shared_ptr<MutilChainAssetBean>;

QList<WalletRoute> loadTable()
{
    QList<WalletRoute> routes;
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray(kWalletRoutesJson)).array();
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        routes << WalletRoute { row.value(QLatin1String("route")).toString(),
            row.value(QLatin1String("screen")).toString(), row.value(QLatin1String("provider")).toString(),
            row.value(QLatin1String("title")).toString(), row.value(QLatin1String("message")).toString() };
    }
    return routes;
}

// Reads the arguments into the plan; each reader notes what is missing.
class Reader {
public:
    Reader(const RouteArguments& args, WalletRoutePlan& plan)
        : args_(args)
        , plan_(plan)
    {
    }

    template <class T> std::optional<T> need(int i, const char* what)
    {
        std::optional<T> v = args_.at<T>(i);
        if (!v)
            fail(QStringLiteral("[%1] must be %2").arg(i).arg(QLatin1String(what)));
        return v;
    }
    template <class T> std::optional<T> needSingle(const char* what)
    {
        std::optional<T> v = args_.value<T>();
        if (!v)
            fail(QStringLiteral("the argument must be %1").arg(QLatin1String(what)));
        return v;
    }
    // An item that may be missing or none, but not of another kind.
    template <class T> std::optional<T> optional(int i, const char* what)
    {
        if (i >= args_.size())
            return std::nullopt;
        std::optional<T> v = args_.at<T>(i);
        if (!v && !args_.at<std::nullptr_t>(i))
            fail(QStringLiteral("[%1] must be %2 or none").arg(i).arg(QLatin1String(what)));
        return v;
    }
    void needList()
    {
        if (!args_.isList())
            fail(QStringLiteral("the arguments must be a list"));
    }
    void fail(const QString& problem)
    {
        if (plan_.ok)
            plan_.problem = problem;
        plan_.ok = false;
    }

private:
    const RouteArguments& args_;
    WalletRoutePlan& plan_;
};

template <class T> void take(std::optional<T>&& from, T& to)
{
    if (from)
        to = std::move(*from);
}

// chain, account and address at 1, 2 and 3 after a text at 0 (the browser
// pages and the connection page).
void readPageFour(Reader& r, WalletRoutePlan& p)
{
    r.needList();
    take(r.need<QString>(0, "a text"), p.text);
    take(r.need<ChainPtr>(1, "a ChainBean"), p.chain);
    p.account = r.need<AccountBean>(2, "an AccountBean");
    take(r.need<AddressPtr>(3, "an AddressBean"), p.address);
}

// The text form of a single argument: texts as they are, numbers and flags
// written out; none (or a value without a text form) gives "".
QString textForm(const RouteArguments& a)
{
    if (const auto text = a.value<QString>())
        return *text;
    if (const auto n = a.value<qint64>())
        return QString::number(*n);
    if (const auto n = a.value<int>())
        return QString::number(*n);
    if (const auto d = a.value<double>())
        return QString::number(*d);
    if (const auto b = a.value<bool>())
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

void read(const QString& route, const RouteArguments& a, WalletRoutePlan& p)
{
    Reader r(a, p);
    if (route == QLatin1String("/create")) {
        p.account = a.value<AccountBean>();
    } else if (route == QLatin1String("/transfer")) {
        r.needList();
        take(r.need<ChainPtr>(0, "a ChainBean"), p.chain);
        p.asset = r.optional<AssetBean>(1, "an AssetBean");
        take(r.need<AddressPtr>(2, "an AddressBean"), p.address);
        if (a.size() > 3) {
            take(a.at<QString>(3), p.text);
            take(a.at<MultiPtr>(a.size() - 1), p.multiAsset);
        }
    } else if (route == QLatin1String("/receive_select")) {
        take(r.need<QList<AddressPtr>>(0, "a list of AddressBean"), p.addresses);
    } else if (route == QLatin1String("/coin_info_new")) {
        p.account = r.need<AccountBean>(0, "an AccountBean");
        take(r.need<MultiPtr>(1, "a MutilChainAssetBean"), p.multiAsset);
    } else if (route == QLatin1String("/coin_info")) {
        p.account = r.need<AccountBean>(0, "an AccountBean");
        p.asset = r.optional<AssetBean>(1, "an AssetBean");
        take(r.need<AddressPtr>(2, "an AddressBean"), p.address);
    } else if (route == QLatin1String("/tran_info")) {
        p.asset = r.optional<AssetBean>(0, "an AssetBean");
        // The opener shares the transaction to see the page's changes; a
        // plain copy is taken too, and then only the page sees them.
        if (std::optional<std::shared_ptr<TranBean>> shared = a.at<std::shared_ptr<TranBean>>(1); shared && *shared)
            p.tran = *shared;
        else if (std::optional<TranBean> tran = r.need<TranBean>(1, "a TranBean"))
            p.tran = std::make_shared<TranBean>(std::move(*tran));
        take(r.need<ChainPtr>(2, "a ChainBean"), p.chain);
    } else if (route == QLatin1String("/address_book")) {
        take(r.need<ChainPtr>(0, "a ChainBean"), p.chain);
        p.account = r.need<AccountBean>(1, "an AccountBean");
        take(r.need<bool>(2, "a flag"), p.flag);
    } else if (route == QLatin1String("/add_chain")) {
        take(a.value<ChainPtr>(), p.chain);
    } else if (route == QLatin1String("/chain_node")) {
        take(r.needSingle<ChainPtr>("a ChainBean"), p.chain);
    } else if (route == QLatin1String("/token_list")) {
        r.needList();
        take(r.need<ChainPtr>(0, "a ChainBean"), p.chain);
        p.account = r.need<AccountBean>(1, "an AccountBean");
    } else if (route == QLatin1String("/select_chain")) {
        take(r.need<QList<qint64>>(0, "a list of integers"), p.integers);
        p.integer = r.optional<qint64>(1, "an integer");
    } else if (route == QLatin1String("/wallet_manager")) {
        p.account = r.need<AccountBean>(0, "an AccountBean");
        take(a.at<bool>(1), p.flag);
        take(a.at<ChainPtr>(2), p.chain);
    } else if (route == QLatin1String("/account_manager")) {
        p.account = r.need<AccountBean>(0, "an AccountBean");
        take(a.at<ChainPtr>(1), p.chain);
    } else if (route == QLatin1String("/dapp_browser") || route == QLatin1String("/global_browser")
        || route == QLatin1String("/wallet_connect")) {
        readPageFour(r, p);
    } else if (route == QLatin1String("/bridge")) {
        take(r.needSingle<WalletHandler*>("the WalletHandler"), p.walletHandler);
    } else if (route == QLatin1String("/bridge_history")) {
        // Anything but the bridge page's handler counts as none.
        take(a.value<WalletHandler*>(), p.walletHandler);
    } else if (route == QLatin1String("/setting") || route == QLatin1String("/preference")) {
        take(a.value<WalletHandler*>(), p.walletHandler);
    } else if (route == QLatin1String("/security")) {
        p.account = r.needSingle<AccountBean>("an AccountBean");
    } else if (route == QLatin1String("/wallet_create_success")) {
        p.text = textForm(a);
    } else if (route == QLatin1String("/select_type_chain")) {
        p.typeChain = a.value<TypeChain>();
    } else if (route == QLatin1String("/select_coin")) {
        take(r.need<QList<qint64>>(0, "a list of integers"), p.integers);
        take(r.need<QList<MultiPtr>>(1, "a list of MutilChainAssetBean"), p.multiAssets);
        const std::optional<qint64> selected = a.at<qint64>(2);
        p.selectedIndex = selected ? int(p.integers.indexOf(*selected)) : -1;
    } else if (route == QLatin1String("/receive_select_coin_chain")) {
        take(r.need<QList<MultiPtr>>(0, "a list of MutilChainAssetBean"), p.multiAssets);
        p.account = r.need<AccountBean>(1, "an AccountBean");
    }
}

} // namespace

const QList<WalletRoute>& WalletRoutes::all()
{
    static const QList<WalletRoute> table = loadTable();
    return table;
}

const WalletRoute* WalletRoutes::find(const QString& route)
{
    for (const WalletRoute& r : all()) {
        if (r.route == route)
            return &r;
    }
    return nullptr;
}

std::optional<WalletRoutePlan> WalletRoutes::plan(const QString& route, const RouteArguments& arguments)
{
    const WalletRoute* found = find(route);
    if (!found)
        return std::nullopt;
    WalletRoutePlan plan;
    plan.route = *found;
    plan.arguments = arguments;
    read(route, arguments, plan);
    return plan;
}
