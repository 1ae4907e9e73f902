// The provider's request dispatch against a scripted wallet: which sheet each
// request opens (with the site's origin), what the page is answered, and the
// refusals this wallet adds (blind signing, other accounts and chains,
// unknown networks, unconnected sites); the reply scripts' escaping.
#include "ScriptedWallet.h"
#include "dapp/provider/DappReply.h"
#include "dapp/provider/InjectJs.h"

namespace {

using namespace dapptest;
using BigInt = DAppFun::BigInt;

QString run(ScriptedWallet& wallet, const QVariantMap& r, std::shared_ptr<DappSession> session,
    std::shared_ptr<ChainBean> current = nullptr, QWidget* context = nullptr,
    std::shared_ptr<ChainBean> evmChain = nullptr, QStringList* told = nullptr)
{
    DappRequestContext c { r, kOrigin, context, current ? current : wallet.catalogue[1], walletAddress(),
        [told](const QString& chainId) {
            if (told)
                *told << chainId;
        },
        evmChain };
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
            "window.ethereum.sendError(3, \"unsupported method\", 4200)", "", "" },
        { "personal sign without data", R"({"id":4,"name":"personal_sign","network":"ethereum","params":{}})", true,
            "window.ethereum.sendError(4, \"invalid params\", -32602)", "", "" },
        { "personal sign", R"({"id":5,"name":"signPersonalMessage","network":"ethereum","params":{"data":"0x6869"}})",
            true, "window.ethereum.sendResponse(5, \"0xabcd\")", "sign " + origin + " BNB Smart Chain hi",
            "personal 60 0x6869 key" },
        { "personal sign refused", R"({"id":6,"name":"personal_sign","network":"ethereum","params":{"data":"0x6869"}})",
            false, "window.ethereum.sendError(6, \"user cancel\", 4001)", "sign " + origin + " BNB Smart Chain hi",
            "" },
        { "personal sign dismissed", R"({"id":7,"name":"personal_sign","network":"ethereum","params":{"data":"0x68"}})",
            QVariant(), "window.ethereum.sendError(7, \"user cancel\", 4001)", "sign " + origin + " BNB Smart Chain h",
            "" },
        { "blind signing", R"({"id":8,"name":"eth_sign","network":"ethereum","params":{"data":"0x1234"}})", true,
            "window.ethereum.sendError(8, \"unsupported method\", 4200)", "", "" },
        { "blind signing by its other name",
            R"({"id":9,"name":"signMessage","network":"ethereum","params":{"data":"0x1234"}})", true,
            "window.ethereum.sendError(9, \"unsupported method\", 4200)", "", "" },
        { "Solana message", R"({"id":10,"name":"signMessage","network":"solana","params":{"data":"0x1234"}})", true,
            "window.solana.sendResponse(10, \"0xef01\")", "sign " + origin + " Solana 0x1234", "message 501 0x1234" },
        { "token with defaults",
            R"({"id":11,"name":"wallet_watchAsset","network":"ethereum","params":{"type":"ERC20","options":{"address":"0xabc","symbol":"TK"}}})",
            true, "window.ethereum.sendResponse(11, true)", "addToken " + origin + " BNB Smart Chain 0xabc/TK/18",
            "addToken 2 0xabc 18 100 TK 7" },
        { "token with decimals as text",
            R"({"id":44,"name":"wallet_watchAsset","network":"ethereum","params":{"type":"ERC20","options":{"address":"0xabc","symbol":"TK","decimals":"255"}}})",
            true, "window.ethereum.sendResponse(44, true)", "addToken " + origin + " BNB Smart Chain 0xabc/TK/255",
            "addToken 2 0xabc 255 100 TK 7" },
        { "token with no decimals",
            R"({"id":45,"name":"wallet_watchAsset","network":"ethereum","params":{"type":"ERC20","options":{"address":"0xabc","symbol":"TK","decimals":0}}})",
            true, "window.ethereum.sendResponse(45, true)", "addToken " + origin + " BNB Smart Chain 0xabc/TK/0",
            "addToken 2 0xabc 0 100 TK 7" },
        { "token refused",
            R"({"id":12,"name":"watchAsset","network":"ethereum","params":{"contract":"0xdef","decimals":6}})", false,
            "window.ethereum.sendResponse(12, false)", "addToken " + origin + " BNB Smart Chain 0xdef//6", "" },
        { "transaction",
            R"({"id":13,"name":"eth_sendTransaction","network":"ethereum","params":{"from":"0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1","to":"0x2222222222222222222222222222222222222222","gas":"0x5208","chainId":"0x38"}})",
            true, "window.ethereum.sendResponse(13, \"0xhash\")",
            "sendTran " + origin + " BNB Smart Chain 0.000105 BNB 0x2222222222222222222222222222222222222222",
            "getGas 2 21000;send 2 0x2222222222222222222222222222222222222222" },
        { "transaction refused",
            R"({"id":14,"name":"signTransaction","network":"ethereum","params":{"to":"0x3333333333333333333333333333333333333333"}})",
            false, "window.ethereum.sendError(14, \"user cancel\", 4001)",
            "sendTran " + origin + " BNB Smart Chain 0.000105 BNB 0x3333333333333333333333333333333333333333",
            "getGas 2 none" },
        { "transaction from another account",
            R"({"id":15,"name":"eth_sendTransaction","network":"ethereum","params":{"from":"0x1111111111111111111111111111111111111111","to":"0x2222222222222222222222222222222222222222"}})",
            true, "window.ethereum.sendError(15, \"the sender is not this wallet's account\", 4100)", "", "" },
        { "transaction for another chain",
            R"({"id":16,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2222222222222222222222222222222222222222","chainId":"0x1"}})",
            true,
            "window.ethereum.sendError(16, \"invalid params: \\\"chainId\\\" is not the chain the request is served "
            "on\", "
            "-32602)",
            "", "" },
        { "bad gas",
            R"({"id":17,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2222222222222222222222222222222222222222","gas":"0xzz"}})",
            true,
            "window.ethereum.sendError(17, \"invalid params: \\\"gas\\\" must be a hex quantity below 2^256\", -32602)",
            "", "" },
        // A gas limit no transaction runs on is refused before the sheet shows a fee for it.
        { "gas limit of nothing",
            R"({"id":40,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2222222222222222222222222222222222222222","gas":"0x0"}})",
            true,
            "window.ethereum.sendError(40, \"invalid params: \\\"gas\\\" is below the 21000 a transfer needs\", "
            "-32602)",
            "", "" },
        { "gas limit below a transfer's",
            R"({"id":41,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2222222222222222222222222222222222222222","gas":"20999"}})",
            true,
            "window.ethereum.sendError(41, \"invalid params: \\\"gas\\\" is below the 21000 a transfer needs\", "
            "-32602)",
            "", "" },
        { "gas limit of every bit",
            R"({"id":42,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2222222222222222222222222222222222222222","gas":"0xffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"}})",
            true, "window.ethereum.sendError(42, \"invalid params: \\\"gas\\\" is more than a block holds\", -32602)",
            "", "" },
        { "gas limit just past a block",
            R"({"id":43,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2222222222222222222222222222222222222222","gas":"0x40000001"}})",
            true, "window.ethereum.sendError(43, \"invalid params: \\\"gas\\\" is more than a block holds\", -32602)",
            "", "" },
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
            false, "window.ethereum.sendError(20, \"user cancel\", 4001)", "switchChain " + origin + " Ethereum ", "" },
        { "switch to an unknown chain",
            R"({"id":21,"name":"switchEthereumChain","network":"ethereum","params":[{"chainId":"0x89"}]})", true,
            "window.ethereum.sendError(21, \"unrecognized chain id\", 4902)", "", "" },
        { "switch to the chain it is on",
            R"({"id":22,"name":"switchEthereumChain","network":"ethereum","params":[{"chainId":"0x38"}]})", true,
            "window.ethereum.setRPCUrl(\"http://127.0.0.1:852\"); window.ethereum.emitChainChanged(\"0x38\"); "
            "window.ethereum.sendResponse(22, null)",
            "", "" },
        { "personal sign of a number", R"({"id":24,"name":"personal_sign","network":"ethereum","params":{"data":123}})",
            true, R"(window.ethereum.sendError(24, "invalid params: \"data\" must be a hex text", -32602))", "", "" },
        { "personal sign of an object",
            R"({"id":25,"name":"personal_sign","network":"ethereum","params":{"data":{"a":1}}})", true,
            R"(window.ethereum.sendError(25, "invalid params: \"data\" must be a hex text", -32602))", "", "" },
        { "personal sign of a number beyond 64 bits",
            R"({"id":26,"name":"personal_sign","network":"ethereum","params":{"data":1e30}})", true,
            R"(window.ethereum.sendError(26, "invalid params: \"data\" must be a hex text", -32602))", "", "" },
        { "personal sign of a text the signer cannot read",
            R"({"id":27,"name":"personal_sign","network":"ethereum","params":{"data":"0x6g"}})", true,
            R"(window.ethereum.sendError(27, "invalid params: \"data\" must be a hex text", -32602))", "", "" },
        { "a Solana message of a number", R"({"id":28,"name":"signMessage","network":"solana","params":{"data":12}})",
            true, R"(window.solana.sendError(28, "invalid params: \"data\" must be a hex text", -32602))", "", "" },
        { "token decimals beyond 64 bits",
            R"({"id":29,"name":"wallet_watchAsset","network":"ethereum","params":{"options":{"address":"0xabc","symbol":"TK","decimals":1e30}}})",
            true,
            R"(window.ethereum.sendError(29, "invalid params: \"decimals\" must be a whole number from 0 to 255", -32602))",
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

// A token's decimals a page gives are a whole number of one byte, checked
// before the sheet: none of these is shown, stored, or made an amount of.
TEST(DappRequest, RefusesTokenDecimalsNoTokenHasBeforeTheSheet)
{
    int id = 60;
    for (const char* decimals : { "\"2147483647\"", "2147483647", "4294967314", "\"0x12\"", "-1", "\"abc\"", "1.5",
             "256", "\"\"", "true", "1e300" }) {
        ScriptedWallet wallet;
        wallet.answer = true;
        const QByteArray json
            = QStringLiteral(R"({"id":%1,"name":"wallet_watchAsset","network":"ethereum","params":)"
                             R"({"type":"ERC20","options":{"address":"0xabc","symbol":"TK","decimals":%2}}})")
                  .arg(++id)
                  .arg(QLatin1String(decimals))
                  .toUtf8();
        EXPECT_EQ(run(wallet, request(json.constData()), std::make_shared<DappSession>()),
            QStringLiteral(
                R"(window.ethereum.sendError(%1, "invalid params: \"decimals\" must be a whole number from 0 to 255", -32602))")
                .arg(id))
            << decimals;
        EXPECT_TRUE(wallet.sheets.isEmpty()) << decimals;
        EXPECT_TRUE(wallet.calls.isEmpty()) << decimals;
    }
}

// A recipient in mixed case is its EIP-55 checksum: one whose case does not
// match (a mistyped letter) is refused before the sheet, and so is such a
// "from"; one case throughout carries no checksum and passes. The checksummed
// vectors are EIP-55's own and the well-known burn address.
TEST(DappRequest, RefusesAnAddressWhoseCaseBreaksItsChecksumBeforeTheSheet)
{
    struct Case {
        const char* from;
        const char* to;
        const char* refused; // the field refused, or null
    };
    const char* const own = "0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1";
    const Case cases[] = {
        { own, "0x000000000000000000000000000000000000dEaD", nullptr },
        { own, "0x000000000000000000000000000000000000DEAd", "to" },
        { own, "0x000000000000000000000000000000000000dead", nullptr },
        { own, "0x000000000000000000000000000000000000DEAD", nullptr },
        { own, "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", nullptr },
        { own, "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAeD", "to" },
        { own, "0x5AAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "to" },
        { own, "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359", nullptr },
        { own, "0xfb6916095ca1df60bB79Ce92cE3Ea74c37c5d359", "to" },
        { own, "0xdbF03B407c01E7cD3CBea99509d93f8DDDC8C6FB", nullptr },
        { own, "0xD1220A0cf47c7B9Be7A2E6BA89F429762e7b9aDb", nullptr },
        { own, "0xd1220a0cf47c7b9be7a2e6ba89f429762e7b9adB", "to" },
        { own, "0x52908400098527886E0F7030069857D2E4169EE7", nullptr },
        { own, "0xde709f2102306220921060314715629080e2fb77", nullptr },
        { "0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1", "0x2222222222222222222222222222222222222222", nullptr },
        { "0x90f8bf6A479f320ead074411a4B0e7944Ea8c9C1", "0x2222222222222222222222222222222222222222", "from" },
    };
    int id = 80;
    for (const Case& c : cases) {
        ScriptedWallet wallet;
        wallet.answer = false;
        ++id;
        const QByteArray json = QStringLiteral(R"({"id":%1,"name":"eth_sendTransaction","network":"ethereum",)"
                                               R"("params":{"from":"%2","to":"%3"}})")
                                    .arg(id)
                                    .arg(QLatin1String(c.from), QLatin1String(c.to))
                                    .toUtf8();
        const QString reply = run(wallet, request(json.constData()), std::make_shared<DappSession>());
        if (!c.refused) {
            EXPECT_EQ(reply, QStringLiteral(R"(window.ethereum.sendError(%1, "user cancel", 4001))").arg(id))
                << c.from << " " << c.to;
            EXPECT_EQ(wallet.sheets.size(), 1) << c.from << " " << c.to;
        } else {
            EXPECT_EQ(reply,
                QStringLiteral(R"(window.ethereum.sendError(%1, "invalid params: \"%2\" must be an address", -32602))")
                    .arg(id)
                    .arg(QLatin1String(c.refused)))
                << c.from << " " << c.to;
            EXPECT_TRUE(wallet.sheets.isEmpty()) << c.from << " " << c.to;
            EXPECT_TRUE(wallet.calls.isEmpty()) << c.from << " " << c.to;
        }
    }
}

TEST(DappRequest, SignsTypedDataAndRecoversSignersThroughTheWalletCore)
{
    // The typed-data standard's "Mail" example; the answers are those of the published
    // ethers library (6.16: Wallet.signTypedData, signingKey.sign of the version 1 digest,
    // Wallet.signMessage) for the scripted wallet's key and the local node's first test key.
    const QString mail = QStringLiteral(
        R"({"types":{"EIP712Domain":[{"name":"name","type":"string"},{"name":"version","type":"string"},{"name":"chainId","type":"uint256"},{"name":"verifyingContract","type":"address"}],"Person":[{"name":"name","type":"string"},{"name":"wallet","type":"address"}],"Mail":[{"name":"from","type":"Person"},{"name":"to","type":"Person"},{"name":"contents","type":"string"}]},"primaryType":"Mail","domain":{"name":"Ether Mail","version":"1","chainId":1,"verifyingContract":"0xCcCCccccCCCCcCCCCCCcCcCccCcCCCcCcccccccC"},"message":{"from":{"name":"Cow","wallet":"0xCD2a3d9F938E13CD947Ec05AbC7FE734Df8DD826"},"to":{"name":"Bob","wallet":"0xbBbBBBBbbBBBbbbBbbBbbbbBBbBbbbbBbBbbBBbB"},"contents":"Hello, Bob!"}})");
    const QString legacy = QStringLiteral(R"([{"type":"string","name":"message","value":"Hi, Alice!"}])");
    // The example's domain is on chain 1: the page is on Ethereum.
    const QString sheet = QStringLiteral("sign http://127.0.0.1:8080 Ethereum ");
    auto typed = [](int id, const QString& raw, const char* version) {
        QVariantMap params { { QStringLiteral("raw"), raw } };
        if (version)
            params.insert(QStringLiteral("version"), QLatin1String(version));
        return QVariantMap { { "id", id }, { "name", "signTypedMessage" }, { "network", "ethereum" },
            { "params", params } };
    };
    auto recover = [](int id, const QVariantMap& params) {
        return QVariantMap { { "id", id }, { "name", "ecRecover" }, { "network", "ethereum" }, { "params", params } };
    };
    const QString message = QStringLiteral("0x48656c6c6f2c20646170702e"); // "Hello, dapp."
    const QString signature = QStringLiteral("0x2ef77e8f75a70aa3d3ffbe5ba9e2e415441c2e4909c4e1532d9f8b5cb7b29b5c2ef5bb"
                                             "bb477e21c289ccb30fee00895b06ccdfb14814b04ebc2c0faeafdbec311c");
    struct Case {
        const char* what;
        QVariantMap request;
        QVariant answer;
        QString reply;
        QString sheet;
    };
    const QList<Case> cases {
        { "version 4 by default", typed(1, mail, nullptr), true,
            "window.ethereum.sendResponse(1, "
            "\"0x19e4c5dcf77c10f4b30df3d4cb5822a99a69ec18e6f5d7b9a889a5a4815740732656ebdc"
            "c5a9c8eee63e684a5ed282d6b59ffe2914076b025a77df76559403111c\")",
            sheet + mail },
        { "version 3 by the same rules", typed(2, mail, "V3"), true,
            "window.ethereum.sendResponse(2, "
            "\"0x19e4c5dcf77c10f4b30df3d4cb5822a99a69ec18e6f5d7b9a889a5a4815740732656ebdc"
            "c5a9c8eee63e684a5ed282d6b59ffe2914076b025a77df76559403111c\")",
            sheet + mail },
        { "version 1", typed(3, legacy, "V1"), true,
            "window.ethereum.sendResponse(3, "
            "\"0x314361838d97f957d73e8ac46b8a05f9fbd2722ff8ef4a631359b5d376fbe09b0f6cc0b9"
            "cd9643b169a63bb5b3bd030acd4b4fac56dfa0ce6df485e676c9defb1b\")",
            sheet + legacy },
        { "refused", typed(4, mail, "V4"), false, "window.ethereum.sendError(4, \"user cancel\", 4001)", sheet + mail },
        { "without raw", { { "id", 5 }, { "name", "signTypedMessage" }, { "network", "ethereum" } }, true,
            "window.ethereum.sendError(5, \"invalid params\", -32602)", "" },
        { "a version 1 list read as version 4", typed(6, legacy, "V4"), true,
            "window.ethereum.sendError(6, \"invalid params: typed data payload is invalid\", -32602)", "" },
        { "the signer of a personal message", recover(7, { { "message", message }, { "signature", signature } }), true,
            "window.ethereum.sendResponse(7, \"0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266\")", "" },
        { "no signature", recover(8, { { "message", message } }), true,
            "window.ethereum.sendError(8, \"invalid params\", -32602)", "" },
        { "a signature that is not hexadecimal", recover(9, { { "message", message }, { "signature", "0xnothex" } }),
            true, "window.ethereum.sendError(9, \"ecRecover failed\", -32602)", "" },
        { "a signature of 64 bytes", recover(10, { { "message", message }, { "signature", signature.left(130) } }),
            true, "window.ethereum.sendError(10, \"ecRecover failed\", -32602)", "" },
    };
    for (const Case& c : cases) {
        ScriptedWallet wallet;
        wallet.answer = c.answer;
        EXPECT_EQ(run(wallet, c.request, std::make_shared<DappSession>(), wallet.catalogue[0]), c.reply) << c.what;
        EXPECT_EQ(wallet.sheets.join(QLatin1Char('|')), c.sheet) << c.what;
    }
}

// What is not the wallet's to sign, or not the EVM provider's to answer, is
// refused before any sheet, with the provider error code that says why.
TEST(DappRequest, RefusesBeforeAnySheetWhatIsNotTheWalletsToSign)
{
    const QString own = QStringLiteral("0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1");
    const QString other = QStringLiteral("0x1111111111111111111111111111111111111111");
    const auto typedData = [](const QString& domain, const QString& type, const QString& value) {
        return QStringLiteral(
            R"({"types":{"EIP712Domain":[%1],"M":[{"name":"x","type":"%2"}]},"domain":{%3},"primaryType":"M","message":{"x":%4}})")
            .arg(domain.isEmpty() ? QString() : QStringLiteral(R"({"name":"chainId","type":"uint256"})"), type, domain,
                value);
    };
    const auto typed = [](const QString& raw, const QString& address) {
        QVariantMap params { { QStringLiteral("raw"), raw }, { QStringLiteral("version"), QStringLiteral("V4") } };
        if (!address.isEmpty())
            params.insert(QStringLiteral("address"), address);
        return QVariantMap { { "id", 1 }, { "name", "signTypedMessage" }, { "network", "ethereum" },
            { "params", params } };
    };
    const auto personal = [](const QString& address) {
        return QVariantMap { { "id", 1 }, { "name", "signPersonalMessage" }, { "network", "ethereum" },
            { "params", QVariantMap { { "data", "0x6869" }, { "address", address } } } };
    };
    const auto switchTo = [](const QVariant& chainId) {
        return QVariantMap { { "id", 1 }, { "name", "switchEthereumChain" }, { "network", "ethereum" },
            { "params", QVariantList { QVariantMap { { "chainId", chainId } } } } };
    };
    struct Case {
        const char* what;
        QVariantMap request;
        qint64 page; // the browser's chain: an index of the catalogue
        QString reply; // "" for a signature or a switch
        bool sheet;
    };
    const QString onChain56 = QStringLiteral(R"("chainId":56)");
    const QList<Case> cases {
        { "personal sign for the wallet's account", personal(own), 1, "", true },
        { "personal sign for another account", personal(other), 1,
            R"(window.ethereum.sendError(1, "the account is not this wallet's", 4100))", false },
        { "typed data for another account", typed(typedData(onChain56, "uint8", "1"), other), 1,
            R"(window.ethereum.sendError(1, "the account is not this wallet's", 4100))", false },
        { "typed data on the page's chain", typed(typedData(onChain56, "uint8", "255"), own), 1, "", true },
        { "typed data whose chain id is a hex text", typed(typedData(R"("chainId":"0x38")", "uint8", "1"), own), 1, "",
            true },
        { "typed data on another chain", typed(typedData(QStringLiteral(R"("chainId":1)"), "uint8", "1"), own), 1,
            R"(window.ethereum.sendError(1, "invalid params: the domain's \"chainId\" is not the chain the request is served on", -32602))",
            false },
        { "typed data with a uint8 of 300", typed(typedData(onChain56, "uint8", "300"), own), 1,
            R"(window.ethereum.sendError(1, "invalid params: value out of range for uint8: 300", -32602))", false },
        { "a chain id as a number", switchTo(56), 1,
            R"(window.ethereum.sendError(1, "invalid params: \"chainId\" must be a hex text", -32602))", false },
        { "a chain id as decimal text", switchTo(QStringLiteral("1")), 1,
            R"(window.ethereum.sendError(1, "invalid params: \"chainId\" must be a hex text", -32602))", false },
        { "accounts asked on Solana", request(R"({"id":1,"name":"eth_requestAccounts","network":"ethereum"})"), 2,
            R"(window.ethereum.sendError(1, "the browser is not on an EVM network", 4900))", false },
        { "the connected accounts on Solana", request(R"({"id":1,"name":"eth_accounts","network":"ethereum"})"), 2,
            R"(window.ethereum.sendError(1, "the browser is not on an EVM network", 4900))", false },
        { "a personal sign on Solana", personal(own), 2,
            R"(window.ethereum.sendError(1, "the browser is not on an EVM network", 4900))", false },
        { "a switch from Solana to an EVM chain", switchTo(QStringLiteral("0x1")), 2, "", true },
    };
    for (const Case& c : cases) {
        ScriptedWallet wallet;
        auto session = std::make_shared<DappSession>();
        session->connectedOrigins.insert(kOrigin);
        const QString reply = run(wallet, c.request, session, wallet.catalogue[c.page]);
        if (c.reply.isEmpty())
            EXPECT_FALSE(reply.contains(QLatin1String("sendError"))) << c.what << " " << reply.toStdString();
        else
            EXPECT_EQ(reply.toStdString(), c.reply.toStdString()) << c.what;
        EXPECT_EQ(!wallet.sheets.isEmpty(), c.sheet) << c.what;
    }
}

// On a network of another family (Solana) a page's connect offers the
// wallet's EVM address on the EVM chain the browser then moves to, in one
// sheet; everything else the EVM provider asks there is still refused.
TEST(DappRequest, AConnectOnAnotherNetworkOffersTheEvmAddressAndMovesTheBrowser)
{
    const QString address = QStringLiteral("[\"0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1\"]");
    struct Case {
        const char* what;
        const char* json;
        QVariant answer;
        QString reply;
        QString sheet;
        bool moved;
    };
    const QList<Case> cases {
        { "connect, agreed", R"({"id":1,"name":"eth_requestAccounts","network":"ethereum"})", true,
            "window.ethereum.setRPCUrl(\"http://127.0.0.1:851\"); window.ethereum.emitChainChanged(\"0x1\"); "
            "window.ethereum.sendResponse(1, "
                + address + ")",
            "connect " + kOrigin + " Ethereum 0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1", true },
        { "connect by the provider's other name, refused", R"({"id":2,"name":"requestAccounts","network":"ethereum"})",
            false, R"(window.ethereum.sendError(2, "user cancel", 4001))",
            "connect " + kOrigin + " Ethereum 0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1", false },
        { "a signature", R"({"id":3,"name":"personal_sign","network":"ethereum","params":{"data":"0x68"}})", true,
            R"(window.ethereum.sendError(3, "the browser is not on an EVM network", 4900))", "", false },
        { "the connected accounts", R"({"id":4,"name":"eth_accounts","network":"ethereum"})", true,
            R"(window.ethereum.sendError(4, "the browser is not on an EVM network", 4900))", "", false },
    };
    for (const Case& c : cases) {
        ScriptedWallet wallet;
        wallet.answer = c.answer;
        auto session = std::make_shared<DappSession>();
        QStringList told;
        EXPECT_EQ(run(wallet, request(c.json), session, wallet.catalogue[2], nullptr, wallet.catalogue[0], &told)
                      .toStdString(),
            c.reply.toStdString())
            << c.what;
        EXPECT_EQ(wallet.sheets.join(QLatin1Char('|')), c.sheet) << c.what;
        EXPECT_EQ(wallet.changedTo, c.moved ? wallet.catalogue[0] : nullptr) << c.what;
        EXPECT_EQ(told, c.moved ? QStringList { QStringLiteral("0x1") } : QStringList()) << c.what;
        EXPECT_EQ(session->connectedOrigins.contains(kOrigin), c.moved) << c.what;
    }
    // Without an EVM address in the wallet there is nothing to offer.
    ScriptedWallet wallet;
    EXPECT_EQ(run(wallet, request(R"({"id":5,"name":"eth_requestAccounts","network":"ethereum"})"),
                  std::make_shared<DappSession>(), wallet.catalogue[2]),
        QStringLiteral(R"(window.ethereum.sendError(5, "the browser is not on an EVM network", 4900))"));
    EXPECT_TRUE(wallet.sheets.isEmpty());
}

TEST(DappRequest, TheCosmosAndTonProvidersGetTheChainAndTheAccountsOnly)
{
    ScriptedWallet wallet;
    auto session = std::make_shared<DappSession>();
    EXPECT_EQ(run(wallet, request(R"({"id":1,"name":"requestAccounts","network":"cosmos","params":{"chainId":"x"}})"),
                  session),
        QStringLiteral("window.cosmos.sendResponse(1, [\"0x90F8bf6A479f320ead074411a4B0e7944Ea8c9C1\"])"));
    EXPECT_EQ(wallet.sheets.size(), 1);
    EXPECT_EQ(run(wallet, request(R"({"id":2,"name":"eth_chainId","network":"ton"})"), session),
        QStringLiteral("window.ton.sendResponse(2, \"0x38\")"));
    // Every flow that signs, sends, adds or switches is the EVM chain's: refused before any sheet.
    for (const char* name : { "signTransaction", "signMessage", "signPersonalMessage", "signRawTransaction",
             "watchAsset", "switchEthereumChain", "signTypedMessage", "tonConnect_connect" }) {
        for (const char* network : { "cosmos", "ton" }) {
            const QVariantMap r { { "id", 3 }, { "name", name }, { "network", network },
                { "params", QVariantMap { { "data", "0x6869" }, { "raw", "{}" }, { "to", "0x2" } } } };
            EXPECT_EQ(run(wallet, r, session),
                QStringLiteral("window.%1.sendError(3, \"unsupported method\", 4200)").arg(network))
                << name << " " << network;
        }
    }
    EXPECT_EQ(wallet.sheets.size(), 1);
    EXPECT_TRUE(wallet.calls.isEmpty());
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
    EXPECT_EQ(run(wallet, connect, session), QStringLiteral("window.ethereum.sendError(2, \"user cancel\", 4001)"));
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
    const QString reply = run(wallet,
        request(
            R"({"id":5,"name":"eth_sendTransaction","network":"ethereum","params":{"to":"0x2222222222222222222222222222222222222222"}})"),
        std::make_shared<DappSession>(), nullptr, &view);
    EXPECT_EQ(reply, QStringLiteral("window.ethereum.sendError(5, \"error\", -32603)"));
    EXPECT_TRUE(wallet.sheets.isEmpty());
    EXPECT_EQ(wallet.loadingOpen, 0);

    // No Solana chain in the catalogue: refused without a sheet.
    ScriptedWallet noSolana;
    noSolana.catalogue.removeLast();
    EXPECT_EQ(run(noSolana, request(R"({"id":6,"name":"signMessage","network":"solana","params":{"data":"0x12"}})"),
                  std::make_shared<DappSession>()),
        QStringLiteral("window.solana.sendError(6, \"error\", -32603)"));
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
    const QList<InjectJs::Script> scripts = InjectJs::initialScripts({ QString(), "0x1", "http://n" });
    ASSERT_EQ(scripts.size(), DappJs::jsScripts().size() + 1);
    EXPECT_EQ(scripts.last().name, InjectJs::configScriptName());
}
