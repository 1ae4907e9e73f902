// The WalletConnect page's request handling with a recording client and
// scripted prompts and signers, and the typed-data digests.
#include "dapp/walletconnect/WalletConnectRequests.h"

#include "dapp/walletconnect/WalletConnectPrompts.h"
#include "dapp/walletconnect/WalletConnectRequestParser.h"
#include "harness/TestSupport.h"
#include "wallet/model/AccountBean.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// What the client was asked to send.
struct Answer {
    QString kind; // "result", "dynamic", "reject", "approve", "kill"
    QVariant value;
    std::optional<qint64> id;
    int code = 0; // a refusal's error code
};

class RecordingClient : public WalletConnectClient {
public:
    QList<Answer> answers;
    QCoro::Task<void> approveSession(bool approved, QStringList accounts, qint64 chainId) override
    {
        answers << Answer { QStringLiteral("approve"), QVariantList { approved, accounts, chainId }, std::nullopt };
        co_return;
    }
    QCoro::Task<void> request(QString result, RequestId id) override
    {
        answers << Answer { QStringLiteral("result"), result, id };
        co_return;
    }
    QCoro::Task<void> requestDynamic(QJsonValue result, RequestId id) override
    {
        answers << Answer { QStringLiteral("dynamic"), result.isNull() ? QVariant() : result.toVariant(), id };
        co_return;
    }
    QCoro::Task<void> rejectRequest(std::optional<QString> message, RequestId id, int code) override
    {
        answers << Answer { QStringLiteral("reject"), message ? QVariant(*message) : QVariant(), id, code };
        co_return;
    }
    QCoro::Task<void> killSession() override
    {
        answers << Answer { QStringLiteral("kill"), {}, std::nullopt };
        co_return;
    }
    QCoro::Task<void> disconnect() override { co_return; }
};

struct Script {
    bool confirm = true;
    int prompts = 0; // sign sheets shown
    QList<std::optional<WalletConnectRequests::BigInt>> gasAsked;
    QStringList signedWith;
};

WalletConnectRequests::Ports ports(Script& script)
{
    WalletConnectRequests::Ports p;
    p.confirmSession = [&script](QVariantMap) -> QCoro::Task<bool> { co_return script.confirm; };
    p.confirmSign = [&script](QString) -> QCoro::Task<bool> {
        ++script.prompts;
        co_return script.confirm;
    };
    p.confirmSend
        = [&script](WalletConnectRequests::BigInt, QVariantMap) -> QCoro::Task<bool> { co_return script.confirm; };
    p.fee = [&script](std::optional<WalletConnectRequests::BigInt> gas) -> QCoro::Task<WalletConnectRequests::BigInt> {
        script.gasAsked << gas;
        co_return 21000;
    };
    p.send = [](QVariantMap tx) -> QCoro::Task<QString> {
        if (tx.value("data") == QStringLiteral("0xfa11"))
            throw std::runtime_error("node refused");
        co_return QStringLiteral("0xhash");
    };
    p.sign = [&script](QString method, QString content) -> QCoro::Task<QString> {
        script.signedWith << method + QLatin1Char(':') + content;
        if (method == QLatin1String("eth_sign"))
            throw std::runtime_error("blind signing refused");
        co_return QStringLiteral("5151");
    };
    p.signTypedData = [](QString method, QString content) -> QCoro::Task<QString> {
        WalletConnectPrompts::typedDataDigest(method, content);
        co_return QStringLiteral("7171");
    };
    p.showLoading = [] { };
    p.hideLoading = [] { };
    return p;
}

QVariantMap request(qint64 id, const QString& method, const QByteArray& paramsJson)
{
    return { { "id", id }, { "method", method },
        { "params", QJsonDocument::fromJson(paramsJson).array().toVariantList() } };
}

TEST(WalletConnectRequests, AnswersEachMethodAsTheWalletServesIt)
{
    struct Case {
        const char* method;
        QByteArray params;
        bool confirm;
        const char* kind;
        QVariant value;
        int code = 0; // for a refusal: 4001 only after the person refused
    };
    const QList<Case> cases = {
        { "personal_sign", R"(["0x68656c6c6f", "0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])", true, "result",
            QStringLiteral("0x5151") },
        { "personal_sign", R"(["0x68656c6c6f", "0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])", false, "reject",
            QVariant(), 4001 },
        { "personal_sign", R"(["0x68656c6c6f", "0x2222222222222222222222222222222222222222"])", true, "reject",
            QStringLiteral("the account is not this wallet's"), 4100 },
        { "personal_sign", R"([])", true, "reject", QStringLiteral("invalid sign params"), -32602 },
        // What the signer cannot read is refused before the sheet, not after the person confirmed.
        { "personal_sign", R"([123, "0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])", true, "reject",
            QStringLiteral("invalid params: \"message\" must be a hex text"), -32602 },
        { "personal_sign", R"([{"a":1}, "0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])", true, "reject",
            QStringLiteral("invalid params: \"message\" must be a hex text"), -32602 },
        { "personal_sign", R"([1e30, "0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])", true, "reject",
            QStringLiteral("invalid params: \"message\" must be a hex text"), -32602 },
        { "personal_sign", R"(["hello", "0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])", true, "reject",
            QStringLiteral("invalid params: \"message\" must be a hex text"), -32602 },
        { "personal_sign",
            "[\"0x" + QByteArray(2 * 128 * 1024 + 2, 'a') + "\", \"0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1\"]", true,
            "reject", QStringLiteral("invalid params: \"message\" is longer than 128 KiB"), -32602 },
        // Raw bytes are never signed: refused before any prompt, whatever the params.
        { "eth_sign", R"(["0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])", true, "reject",
            QStringLiteral("unsupported method: eth_sign"), 4200 },
        { "eth_sign", R"(["0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1", "0xdeadbeef"])", true, "reject",
            QStringLiteral("unsupported method: eth_sign"), 4200 },
        { "eth_signTypedData_v4",
            R"(["0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1", {"types":{"EIP712Domain":[{"name":"name","type":"string"}]},"primaryType":"EIP712Domain","domain":{"name":"x"},"message":{}}])",
            true, "result", QStringLiteral("0x7171") },
        { "eth_signTypedData_v4",
            R"(["0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1", {"types":{"EIP712Domain":[{"name":"chainId","type":"uint256"}]},"primaryType":"EIP712Domain","domain":{"chainId":56},"message":{}}])",
            true, "result", QStringLiteral("0x7171") },
        { "eth_signTypedData_v4",
            R"(["0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1", {"types":{"EIP712Domain":[{"name":"chainId","type":"uint256"}]},"primaryType":"EIP712Domain","domain":{"chainId":1},"message":{}}])",
            true, "reject",
            QStringLiteral("invalid params: the domain's \"chainId\" is not the chain the request is served on"),
            -32602 },
        { "eth_signTypedData_v4",
            R"(["0x2222222222222222222222222222222222222222", {"types":{"EIP712Domain":[{"name":"name","type":"string"}]},"primaryType":"EIP712Domain","domain":{"name":"x"},"message":{}}])",
            true, "reject", QStringLiteral("the account is not this wallet's"), 4100 },
        { "eth_signTypedData_v4", R"(["0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1", "[1,2]"])", true, "reject",
            QStringLiteral("typed data parse failed: typed data payload is invalid"), -32602 },
        { "eth_signTypedData", R"(["0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])", true, "reject",
            QStringLiteral("invalid typed data params"), -32602 },
        { "eth_sendTransaction",
            R"([{"from":"0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1","to":"0x2222222222222222222222222222222222222222","value":"0x1"}])",
            true, "result", QStringLiteral("0xhash") },
        { "eth_sendTransaction",
            R"([{"from":"0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1","to":"0x2222222222222222222222222222222222222222"}])",
            false, "reject", QVariant(), 4001 },
        { "eth_sendTransaction", R"([{"from":"0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1","data":"0x60"}])", true,
            "reject", QStringLiteral("invalid transaction params"), -32602 },
        { "eth_sendTransaction", R"([{"to":"0x2222222222222222222222222222222222222222","data":"0xfa11"}])", true,
            "reject", QStringLiteral("send transaction failed"), -32603 },
        { "eth_sendTransaction", R"([{"to":"0x2222222222222222222222222222222222222222","gas":"0xzz"}])", true,
            "reject", QStringLiteral("invalid params: \"gas\" must be a hex quantity below 2^256"), -32602 },
        { "eth_sendTransaction",
            R"([{"to":"0x2222222222222222222222222222222222222222","value":"0x10000000000000000000000000000000000000000000000000000000000000000"}])",
            true, "reject", QStringLiteral("invalid params: \"value\" must be a hex quantity below 2^256"), -32602 },
        { "eth_sendTransaction",
            R"([{"from":"0x2222222222222222222222222222222222222222","to":"0x2222222222222222222222222222222222222222"}])",
            true, "reject", QStringLiteral("the sender is not this wallet's account"), 4100 },
        { "eth_sendTransaction", R"([{"to":"0x2222222222222222222222222222222222222222","chainId":"0x1"}])", true,
            "reject", QStringLiteral("invalid params: \"chainId\" is not the chain the request is served on"), -32602 },
        { "wallet_switchEthereumChain", R"([{"chainId":"0x38"}])", true, "dynamic", QVariant() },
        { "wallet_switchEthereumChain", R"([{"chainId":"56"}])", true, "reject",
            QStringLiteral("invalid switch chain params"), -32602 },
        { "wallet_switchEthereumChain", R"([{"chainId":56}])", true, "reject",
            QStringLiteral("invalid switch chain params"), -32602 },
        { "wallet_switchEthereumChain", R"([{"chainId":"0x1"}])", true, "reject",
            QStringLiteral("unsupported chain, please switch in wallet app"), 4902 },
        { "wallet_switchEthereumChain", R"([{"chainId":"0xzz"}])", true, "reject",
            QStringLiteral("invalid switch chain params"), -32602 },
        { "wallet_addEthereumChain", R"([{"chainId":"0x1"}])", true, "reject",
            QStringLiteral("wallet_addEthereumChain is not supported"), 4200 },
        { "eth_accounts", R"([])", true, "reject", QStringLiteral("unsupported method: eth_accounts"), 4200 },
    };
    int n = 0;
    for (const Case& c : cases) {
        RecordingClient client;
        Script script;
        script.confirm = c.confirm;
        WalletConnectRequests requests(
            &client, QStringLiteral("0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"), 56, ports(script));
        int signedCount = 0;
        QStringList reported;
        QObject::connect(&requests, &WalletConnectRequests::signedOne, [&] { ++signedCount; });
        QObject::connect(&requests, &WalletConnectRequests::answered, [&](const QString& m) { reported << m; });
        requests.handle(request(100 + n, QLatin1String(c.method), c.params));
        ASSERT_TRUE(testsupport::runUntil([&] { return !reported.isEmpty(); }))
            << c.method << " " << c.params.constData();
        ASSERT_EQ(client.answers.size(), 1) << c.method << " " << c.params.constData();
        const Answer& a = client.answers.first();
        EXPECT_EQ(a.kind, QLatin1String(c.kind)) << c.method << " " << c.params.constData();
        EXPECT_EQ(a.value, c.value) << c.method << " " << c.params.constData();
        EXPECT_EQ(a.id, 100 + n) << "answered by its own id";
        EXPECT_EQ(a.code, c.code) << c.method << " " << c.params.constData();
        EXPECT_EQ(signedCount, a.kind == QLatin1String("result") ? 1 : 0);
        // A request the wallet cannot serve is refused before the person is asked.
        if (a.code == 4200 || a.code == 4100 || a.code == -32602)
            EXPECT_EQ(script.prompts, 0) << c.method << " " << c.params.constData();
        ++n;
    }
}

TEST(WalletConnectRequests, AskTheFeeWithTheGasLimitGiven)
{
    RecordingClient client;
    Script script;
    WalletConnectRequests requests(
        &client, QStringLiteral("0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"), 56, ports(script));
    requests.handle(
        request(1, QStringLiteral("eth_sendTransaction"), R"([{"to":"0x2222222222222222222222222222222222222222"}])"));
    requests.handle(request(2, QStringLiteral("eth_sendTransaction"),
        R"([{"to":"0x2222222222222222222222222222222222222222","gas":"0x5208"}])"));
    ASSERT_TRUE(testsupport::runUntil([&] { return client.answers.size() == 2; }));
    ASSERT_EQ(script.gasAsked.size(), 2);
    EXPECT_FALSE(script.gasAsked[0].has_value());
    EXPECT_EQ(script.gasAsked[1], WalletConnectRequests::BigInt(21000));
}

TEST(WalletConnectRequests, ApproveRefuseAndWithdrawTheSession)
{
    for (const bool confirm : { true, false }) {
        RecordingClient client;
        Script script;
        script.confirm = confirm;
        WalletConnectRequests requests(
            &client, QStringLiteral("0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"), 56, ports(script));
        QList<std::pair<QVariantMap, bool>> metas;
        std::optional<bool> closed;
        QObject::connect(&requests, &WalletConnectRequests::peerMetaChanged,
            [&](const QVariantMap& m, bool show) { metas << std::make_pair(m, show); });
        QObject::connect(&requests, &WalletConnectRequests::closeRequested, [&](bool clear) { closed = clear; });
        requests.handle(request(5, QStringLiteral("wc_sessionRequest"),
            R"([{"peerId":"p","peerMeta":{"name":"Dapp","url":"https://dapp.example"}}])"));
        ASSERT_TRUE(testsupport::runUntil([&] { return !client.answers.isEmpty(); }));
        EXPECT_EQ(client.answers[0].kind, QStringLiteral("approve"));
        EXPECT_EQ(client.answers[0].value,
            QVariant(QVariantList {
                confirm, QStringList { QStringLiteral("0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1") }, qint64(56) }));
        ASSERT_FALSE(metas.isEmpty());
        EXPECT_EQ(metas[0].first.value("name").toString(), QStringLiteral("Dapp"));
        EXPECT_EQ(metas.last().second, confirm) << "shown only once approved";
        EXPECT_EQ(closed, confirm ? std::nullopt : std::optional<bool>(false));
    }

    RecordingClient client;
    Script script;
    WalletConnectRequests requests(
        &client, QStringLiteral("0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"), 56, ports(script));
    std::optional<bool> closed;
    QObject::connect(&requests, &WalletConnectRequests::closeRequested, [&](bool clear) { closed = clear; });
    requests.handle(request(6, QStringLiteral("wc_sessionUpdate"), R"([{"approved":true}])"));
    requests.handle(request(7, QStringLiteral("wc_sessionUpdate"), R"([{"approved":"false"}])"));
    requests.handle(request(8, QStringLiteral("wc_sessionUpdate"), R"([{"approved":false}])"));
    ASSERT_TRUE(testsupport::runUntil([&] { return closed.has_value(); }));
    EXPECT_TRUE(*closed) << "withdrawn: the stored session goes too";
    ASSERT_EQ(client.answers.size(), 1);
    EXPECT_EQ(client.answers[0].kind, QStringLiteral("kill"));
}

TEST(WalletConnectRequestParser, ReadsContentTransactionsAndChainIds)
{
    const auto params
        = [](const char* json) { return QVariant(QJsonDocument::fromJson(json).array().toVariantList()); };
    EXPECT_EQ(WalletConnectRequestParser::extractSignContent(
                  " personal_sign ", params(R"(["0x01","0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1"])")),
        QStringLiteral("0x01"));
    EXPECT_EQ(WalletConnectRequestParser::extractSignContent(
                  "eth_signTypedData_v4", params(R"(["0x90f8bf6a479f320ead074411a4b0e7944ea8c9c1",{"a":1}])")),
        QStringLiteral("{\"a\":1}"));
    EXPECT_EQ(WalletConnectRequestParser::extractSignContent("other", params(R"([[1,2]])")), QStringLiteral("[1,2]"));
    EXPECT_FALSE(WalletConnectRequestParser::extractSignContent("personal_sign", QVariant(QStringLiteral("x"))));
    // Numbers as a peer writes them: whole ones in 64 bits as integers, any other as it reads.
    struct Number {
        const char* json;
        QString content;
    };
    for (const Number& n : { Number { "[-4.0]", QStringLiteral("-4") }, Number { "[1.5]", QStringLiteral("1.5") },
             Number { "[1e19]", QStringLiteral("1e+19") }, Number { "[-1e30]", QStringLiteral("-1e+30") } })
        EXPECT_EQ(WalletConnectRequestParser::extractSignContent("personal_sign", params(n.json)), n.content) << n.json;
    EXPECT_FALSE(WalletConnectRequestParser::extractTransactionParams(params(R"([{"to":""}])")));
    EXPECT_FALSE(WalletConnectRequestParser::extractTransactionParams(params(R"(["0x"])")));
    EXPECT_EQ(WalletConnectRequestParser::extractSwitchChainId(params(R"([{"chainId":"0x38"}])")), 56);
    // Only the hex text: a number or a text without "0x" is no chain id.
    EXPECT_FALSE(WalletConnectRequestParser::extractSwitchChainId(params(R"([{"chainId":137}])")));
    EXPECT_FALSE(WalletConnectRequestParser::extractSwitchChainId(params(R"([{"chainId":"137"}])")));
    EXPECT_FALSE(WalletConnectRequestParser::extractSwitchChainId(params(R"([{"chainId":""}])")));

    for (const char* type : { "multisig", "MultiSig", "MULTISIG" }) {
        AccountBean account;
        account.walletType = QLatin1String(type);
        EXPECT_FALSE(supportsWalletConnectAccount(account)) << type;
    }
    AccountBean plain;
    plain.walletType = QStringLiteral("mnemonic");
    EXPECT_TRUE(supportsWalletConnectAccount(plain));
}

TEST(WalletConnectTypedData, HashesAndSignsTheStandardsWorkedExample)
{
    // The worked "Mail" example of the typed-data signing standard, with the key keccak256("cow").
    const QString mail = QStringLiteral(
        R"({"types":{"EIP712Domain":[{"name":"name","type":"string"},{"name":"version","type":"string"},{"name":"chainId","type":"uint256"},{"name":"verifyingContract","type":"address"}],"Person":[{"name":"name","type":"string"},{"name":"wallet","type":"address"}],"Mail":[{"name":"from","type":"Person"},{"name":"to","type":"Person"},{"name":"contents","type":"string"}]},"primaryType":"Mail","domain":{"name":"Ether Mail","version":"1","chainId":1,"verifyingContract":"0xCcCCccccCCCCcCCCCCCcCcCccCcCCCcCcccccccC"},"message":{"from":{"name":"Cow","wallet":"0xCD2a3d9F938E13CD947Ec05AbC7FE734Df8DD826"},"to":{"name":"Bob","wallet":"0xbBbBBBBbbBBBbbbBbbBbbbbBBbBbbbbBbBbbBBbB"},"contents":"Hello, Bob!"}})");
    EXPECT_EQ(WalletConnectPrompts::typedDataDigest(QStringLiteral("eth_signTypedData_v4"), mail).toHex(),
        QByteArray("be609aee343fb3c4b28e1df9e632fca64fcfaede20f02e86244efddf30957bd2"));
    const PrivateKey cow
        = PrivateKey::fromHex(QStringLiteral("c85ef7d79691fe79573b1a7064c19c1a9819ebdbd1faaab1a8ec92344438aaf4"));
    EXPECT_EQ(WalletConnectPrompts::signTypedData(QStringLiteral("eth_signTypedData_v4"), mail, cow),
        QStringLiteral("4355c47d63924e8a72e509b65029052eb6c299d53a04e167c5775fd466751c9d07299936d304c153f6443dfa05f40ff"
                       "007d72911b6f72307f996231605b915621c"));

    for (const char* bad : { "[1]", "not json" })
        EXPECT_THROW(WalletConnectPrompts::typedDataDigest(QStringLiteral("eth_signTypedData_v4"), QLatin1String(bad)),
            std::invalid_argument);
    EXPECT_THROW(WalletConnectPrompts::typedDataDigest(QStringLiteral("eth_signTypedData"), QStringLiteral("{}")),
        std::invalid_argument);
    // The legacy form: one string entry hashes its schema and value.
    EXPECT_EQ(WalletConnectPrompts::typedDataDigest(QStringLiteral("eth_signTypedData"),
                  QStringLiteral(R"([{"type":"string","name":"message","value":"Hi, Alice!"}])"))
                  .size(),
        32);
}

} // namespace
