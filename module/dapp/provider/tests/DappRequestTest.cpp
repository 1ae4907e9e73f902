// The provider's request dispatch against a scripted wallet: which sheet each
// request opens (with the site's origin), what the page is answered, and the
// refusals this wallet adds (blind signing, other accounts and chains,
// unknown networks, unconnected sites); the reply scripts' escaping.
#include "dapp/provider/DAppFun.h"
#include "dapp/provider/DappReply.h"
#include "dapp/provider/InjectJs.h"
#include "harness/TestSupport.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using BigInt = DAppFun::BigInt;

std::shared_ptr<ChainBean> chain(qint64 cId, qint64 coin, qint64 networkId, const char* name, const char* symbol)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainId = coin;
    c->networkId = networkId;
    c->chainName = QLatin1String(name);
    c->symbol = QLatin1String(symbol);
    c->rpcUrl = QStringLiteral("http://127.0.0.1:85%1").arg(cId);
    return c;
}

// A wallet whose sheets answer from a script and whose services record their calls.
struct ScriptedWallet {
    QList<std::shared_ptr<ChainBean>> catalogue { chain(1, 60, 1, "Ethereum", "ETH"),
        chain(2, 60, 56, "BNB Smart Chain", "BNB"), chain(3, 501, 101, "Solana", "SOL") };
    QVariant answer = true; // what every sheet closes with
    QStringList sheets; // "kind origin chain value"
    QStringList calls;
    bool gasFails = false;
    int loadingOpen = 0;
    std::shared_ptr<ChainBean> changedTo;

    std::shared_ptr<DappWallet> ports()
    {
        auto w = std::make_shared<DappWallet>();
        w->chains = [this] { return catalogue; };
        w->findEVMChain = [this](qint64 id) -> std::shared_ptr<ChainBean> {
            for (const auto& c : catalogue)
                if (c->chainId == 60 && c->networkId == id)
                    return c;
            return nullptr;
        };
        w->changeChain = [this](std::shared_ptr<ChainBean> c) { changedTo = c; };
        w->privateKeyOf = [](qint64) -> QCoro::Task<PrivateKey> {
            co_return PrivateKey::fromHex(
                QStringLiteral("4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318"));
        };
        w->getGas = [this](qint64 cId, std::optional<BigInt> limit) -> QCoro::Task<BigInt> {
            calls << QStringLiteral("getGas %1 %2").arg(cId).arg(limit ? QString::fromStdString(limit->str()) : "none");
            if (gasFails)
                throw std::runtime_error("node down");
            co_return BigInt(21000) * BigInt(5000000000LL);
        };
        w->signPersonMessage = [this](qint64 coin, QString message, PrivateKey key) -> QCoro::Task<QString> {
            calls << QStringLiteral("personal %1 %2 %3").arg(coin).arg(message, key.isValid() ? "key" : "nokey");
            co_return QStringLiteral("abcd");
        };
        w->signMessage = [this](qint64 coin, QString message, PrivateKey) -> QCoro::Task<QString> {
            calls << QStringLiteral("message %1 %2").arg(coin).arg(message);
            co_return QStringLiteral("ef01");
        };
        w->signRawTransaction = [this](qint64 cId, QVariantMap, PrivateKey) -> QCoro::Task<QString> {
            calls << QStringLiteral("raw %1").arg(cId);
            co_return QStringLiteral("signedraw");
        };
        w->sendSignTransaction = [this](qint64 cId, PrivateKey, QVariantMap params) -> QCoro::Task<QString> {
            calls << QStringLiteral("send %1 %2").arg(cId).arg(params.value(QStringLiteral("to")).toString());
            co_return QStringLiteral("0xhash");
        };
        w->addToken = [this](qint64 cId, QString contract, QString decimals, qint64 order, QString symbol,
                          qint64 aaId) -> QCoro::Task<qint64> {
            calls << QStringLiteral("addToken %1 %2 %3 %4 %5 %6")
                         .arg(cId)
                         .arg(contract, decimals)
                         .arg(order)
                         .arg(symbol)
                         .arg(aaId);
            co_return 9;
        };
        auto sheet = [this](const QString& kind, const DappRequester& r, const QString& value) {
            sheets << QStringLiteral("%1 %2 %3 %4").arg(kind, r.origin, r.chainName, value);
            return answer;
        };
        w->showSign = [sheet](QWidget*, QString text, DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("sign"), r, text);
        };
        w->showSendTran = [sheet](QWidget*, QString symbol, BigInt fee, QVariantMap params,
                              DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("sendTran"), r,
                DappDialog::feeText(fee, symbol) + QLatin1Char(' ') + params.value(QStringLiteral("to")).toString());
        };
        w->showAddToken = [sheet](QWidget*, QVariantMap token, DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("addToken"), r,
                QStringList { token.value("contract").toString(), token.value("symbol").toString(),
                    token.value("decimals").toString() }
                    .join(QLatin1Char('/')));
        };
        w->showConnect = [sheet](QWidget*, QString address, DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("connect"), r, address);
        };
        w->showSwitchChain = [sheet](QWidget*, DappRequester r) -> QCoro::Task<QVariant> {
            co_return sheet(QStringLiteral("switchChain"), r, QString());
        };
        w->showLoading = [this](QWidget*) {
            ++loadingOpen;
            return std::function<void()>([this] { --loadingOpen; });
        };
        return w;
    }
};

QVariantMap request(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

QString run(ScriptedWallet& wallet, const QVariantMap& r, std::shared_ptr<DappSession> session,
    std::shared_ptr<ChainBean> current = nullptr, QWidget* context = nullptr)
{
    auto address = std::make_shared<AddressBean>();
    address->aaId = 7;
    address->cId = 2;
    address->address = QStringLiteral("0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1");
    DappRequestContext c { r, QStringLiteral("http://127.0.0.1:8080"), context, current ? current : wallet.catalogue[1],
        address };
    std::optional<QString> out;
    [](QCoro::Task<QString> t, std::optional<QString>* o) -> QCoro::Task<void> { *o = co_await std::move(t); }(
                                                              DAppFun::requestWallet(c, wallet.ports(), session), &out);
    EXPECT_TRUE(testsupport::runUntil([&] { return out.has_value(); }));
    return out.value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(DappRequest, AnswersEachRequestAfterTheSheetsItNeeds)
{
    const QString origin = QStringLiteral("http://127.0.0.1:8080");
    const QString accounts = QStringLiteral("[\"0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1\"]");
    struct Case {
        const char* what;
        const char* json;
        QVariant answer;
        QString reply;
        QString sheet; // "" for none
        QString call; // "" for none
    };
    const QList<Case> cases {
        { "chain id", R"({"id":1,"name":"eth_chainId","network":"ethereum","params":{}})", true,
            "window.ethereum.sendResponse(1, \"0x38\")", "", "" },
        { "Solana chain id", R"({"id":2,"name":"eth_chainId","network":"solana"})", true,
            "window.solana.sendResponse(2, \"0x65\")", "", "" },
        { "unknown method", R"({"id":3,"name":"eth_getBalance","network":"ethereum"})", true,
            "window.ethereum.sendError(3, \"error\")", "", "" },
        { "personal sign without data", R"({"id":4,"name":"personal_sign","network":"ethereum","params":{}})", true,
            "window.ethereum.sendError(4, \"error\")", "", "" },
        { "personal sign", R"({"id":5,"name":"signPersonalMessage","network":"ethereum","params":{"data":"0x6869"}})",
            true, "window.ethereum.sendResponse(5, \"0xabcd\")", "sign " + origin + " BNB Smart Chain 0x6869",
            "personal 60 0x6869 key" },
        { "personal sign refused", R"({"id":6,"name":"personal_sign","network":"ethereum","params":{"data":"0x6869"}})",
            false, "window.ethereum.sendError(6, \"error\")", "sign " + origin + " BNB Smart Chain 0x6869", "" },
        { "personal sign dismissed", R"({"id":7,"name":"personal_sign","network":"ethereum","params":{"data":"0x68"}})",
            QVariant(), "window.ethereum.sendError(7, \"error\")", "sign " + origin + " BNB Smart Chain 0x68", "" },
        { "blind signing", R"({"id":8,"name":"eth_sign","network":"ethereum","params":{"data":"0x1234"}})", true,
            "window.ethereum.sendError(8, \"error\")", "", "" },
        { "blind signing by its other name",
            R"({"id":9,"name":"signMessage","network":"ethereum","params":{"data":"0x1234"}})", true,
            "window.ethereum.sendError(9, \"error\")", "", "" },
        { "Solana message", R"({"id":10,"name":"signMessage","network":"solana","params":{"data":"0x1234"}})", true,
            "window.solana.sendResponse(10, \"0xef01\")", "sign " + origin + " Solana 0x1234", "message 501 0x1234" },
        { "token with defaults",
            R"({"id":11,"name":"wallet_watchAsset","network":"ethereum","params":{"type":"ERC20","options":{"address":"0xabc","symbol":"TK"}}})",
            true, "window.ethereum.sendResponse(11, true)", "addToken " + origin + " BNB Smart Chain 0xabc/TK/18",
            "addToken 2 0xabc 18 100 TK 7" },
        { "token refused",
            R"({"id":12,"name":"watchAsset","network":"ethereum","params":{"contract":"0xdef","decimals":6}})", false,
            "window.ethereum.sendResponse(12, false)", "addToken " + origin + " BNB Smart Chain 0xdef//6", "" },
        { "transaction",
            R"({"id":13,"name":"eth_sendTransaction","network":"ethereum","params":{"from":"0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1","to":"0x2222","gas":"0x5208","chainId":"0x38"}})",
            true, "window.ethereum.sendResponse(13, \"0xhash\")",
            "sendTran " + origin + " BNB Smart Chain 0.000105 BNB 0x2222", "getGas 2 21000;send 2 0x2222" },
        { "transaction refused", R"({"id":14,"name":"signTransaction","network":"ethereum","params":{"to":"0x3333"}})",
            false, "window.ethereum.sendError(14, \"error\")",
            "sendTran " + origin + " BNB Smart Chain 0.000105 BNB 0x3333", "getGas 2 none" },
        { "transaction from another account",
            R"({"id":15,"name":"eth_sendTransaction","network":"ethereum","params":{"from":"0x1111111111111111111111111111111111111111","to":"0x2"}})",
            true, "window.ethereum.sendError(15, \"error\")", "", "" },
        { "transaction for another chain",
            R"({"id":16,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2","chainId":"0x1"}})",
            true, "window.ethereum.sendError(16, \"error\")", "", "" },
        { "bad gas",
            R"({"id":17,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2","gas":"0xzz"}})", true,
            "window.ethereum.sendError(17, \"error\")", "", "" },
        { "raw transaction",
            R"({"id":18,"name":"signRawTransaction","network":"ethereum","params":{"data":"{\"message\":{\"a\":1}}"}})",
            true, "window.ethereum.sendResponse(18, \"signedraw\")", "sign " + origin + " BNB Smart Chain {\"a\":1}",
            "raw 2" },
        { "switch to a known chain",
            R"({"id":19,"name":"switchEthereumChain","network":"ethereum","params":[{"chainId":"0x1"}]})", true,
            "window.ethereum.setRPCUrl(\"http://127.0.0.1:851\"); window.ethereum.emitChainChanged(\"0x1\"); "
            "window.ethereum.sendResponse(19, null)",
            "switchChain " + origin + " Ethereum ", "" },
        { "switch refused", R"({"id":20,"name":"addEthereumChain","network":"ethereum","params":{"chainId":"0x1"}})",
            false, "window.ethereum.sendError(20, \"user cancel\")", "switchChain " + origin + " Ethereum ", "" },
        { "switch to an unknown chain",
            R"({"id":21,"name":"switchEthereumChain","network":"ethereum","params":[{"chainId":"0x89"}]})", true,
            "window.ethereum.sendError(21, \"error\")", "", "" },
        { "switch to the chain it is on",
            R"({"id":22,"name":"switchEthereumChain","network":"ethereum","params":[{"chainId":"0x38"}]})", true,
            "window.ethereum.setRPCUrl(\"http://127.0.0.1:852\"); window.ethereum.emitChainChanged(\"0x38\"); "
            "window.ethereum.sendResponse(22, null)",
            "", "" },
        { "a network no provider has", R"({"id":23,"name":"eth_chainId","network":"x);alert(1);(","params":{}})", true,
            "", "", "" },
        { "an id that is code", R"({"id":"1);alert(2);//","name":"eth_chainId","network":"ethereum"})", true,
            "window.ethereum.sendResponse(\"1);alert(2);//\", \"0x38\")", "", "" },
    };
    for (const Case& c : cases) {
        ScriptedWallet wallet;
        wallet.answer = c.answer;
        const QString reply = run(wallet, request(c.json), std::make_shared<DappSession>());
        EXPECT_EQ(reply, c.reply) << c.what;
        EXPECT_EQ(wallet.sheets.join(QLatin1Char('|')), c.sheet) << c.what;
        EXPECT_EQ(wallet.calls.join(QLatin1Char(';')), c.call) << c.what;
        EXPECT_EQ(wallet.loadingOpen, 0) << c.what;
        const bool switched = QLatin1String(c.what).startsWith(QLatin1String("switch to a known"));
        EXPECT_EQ(wallet.changedTo != nullptr, switched) << c.what;
    }
    (void)accounts;
}

TEST(DappRequest, GivesTheAddressOnlyToASiteTheUserConnected)
{
    ScriptedWallet wallet;
    auto session = std::make_shared<DappSession>();
    const QVariantMap accountsRequest = request(R"({"id":1,"name":"eth_accounts","network":"ethereum"})");
    const QVariantMap connect = request(R"({"id":2,"name":"eth_requestAccounts","network":"ethereum"})");
    const QString address = QStringLiteral("[\"0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1\"]");

    EXPECT_EQ(run(wallet, accountsRequest, session), QStringLiteral("window.ethereum.sendResponse(1, [])"));
    wallet.answer = false;
    EXPECT_EQ(run(wallet, connect, session), QStringLiteral("window.ethereum.sendError(2, \"user cancel\")"));
    EXPECT_EQ(run(wallet, accountsRequest, session), QStringLiteral("window.ethereum.sendResponse(1, [])"));
    wallet.answer = true;
    EXPECT_EQ(run(wallet, connect, session), QStringLiteral("window.ethereum.sendResponse(2, ") + address + ")");
    EXPECT_EQ(wallet.sheets.size(), 2);
    EXPECT_TRUE(wallet.sheets.last().startsWith(QLatin1String("connect http://127.0.0.1:8080 BNB Smart Chain 0x90F8")));
    // Connected: no second sheet, and the address for the plain question too.
    EXPECT_EQ(run(wallet, connect, session), QStringLiteral("window.ethereum.sendResponse(2, ") + address + ")");
    EXPECT_EQ(
        run(wallet, accountsRequest, session), QStringLiteral("window.ethereum.sendResponse(1, ") + address + ")");
    EXPECT_EQ(wallet.sheets.size(), 2);
}

TEST(DappRequest, AFailedFeeEstimateClosesTheLoadingAndShowsNoSheet)
{
    ScriptedWallet wallet;
    wallet.gasFails = true;
    QWidget view;
    const QString reply
        = run(wallet, request(R"({"id":5,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2"}})"),
            std::make_shared<DappSession>(), nullptr, &view);
    EXPECT_EQ(reply, QStringLiteral("window.ethereum.sendError(5, \"error\")"));
    EXPECT_TRUE(wallet.sheets.isEmpty());
    EXPECT_EQ(wallet.loadingOpen, 0);

    // No Solana chain in the catalogue: refused without a sheet.
    ScriptedWallet noSolana;
    noSolana.catalogue.removeLast();
    EXPECT_EQ(run(noSolana, request(R"({"id":6,"name":"signMessage","network":"solana","params":{"data":"0x12"}})"),
                  std::make_shared<DappSession>()),
        QStringLiteral("window.solana.sendError(6, \"error\")"));
    EXPECT_TRUE(noSolana.sheets.isEmpty());
}

TEST(DappReplyScripts, KeepEveryValueALiteral)
{
    EXPECT_EQ(InjectJs::chainIdOf(56), QStringLiteral("0x38"));
    EXPECT_EQ(InjectJs::chainIdOf(1), QStringLiteral("0x1"));
    EXPECT_EQ(DappReply::idLiteral(QVariant(7.0)), QStringLiteral("7"));
    EXPECT_EQ(DappReply::idLiteral(QVariant(QVariantMap())), QString());
    EXPECT_EQ(DappReply::quoted(QStringLiteral("a\"b</script>\u2028")), QStringLiteral("\"a\\\"b<\\/script>\\u2028\""));
    EXPECT_EQ(DappReply::forDocument(QString(), QStringLiteral("http://a"), QStringLiteral("d")), QString());

    // A node address with a quote stays inside the configuration's JSON.
    const QString config = InjectJs::init(
        QStringLiteral("0xab"), QStringLiteral("0x1"), QStringLiteral("http://n\"});alert(1);({\"a\":\""));
    EXPECT_FALSE(config.contains(QLatin1String("__NIMBO_CONFIG__")));
    EXPECT_TRUE(config.contains(QLatin1String("\"rpcUrl\":\"http://n\\\"});alert(1);({\\\"a\\\":\\\"\"")));
    const QList<veneer::WebSurface::UserScript> scripts = InjectJs::initialScripts({ QString(), "0x1", "http://n" });
    ASSERT_EQ(scripts.size(), DappJs::jsScripts().size() + 1);
    EXPECT_EQ(scripts.last().name, InjectJs::configScriptName());
}
