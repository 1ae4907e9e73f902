#include "BridgeTestSupport.h"
#include "wallet/data/remote/bridge/BridgeEvmHelper.h"
#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"

#include <QJsonDocument>

using namespace bridgetest;
using BigInt = VeskDepositUsdtTxBuilder::BigInt;

namespace {

QString failureOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

const QString kReceiver = QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7"); // EIP-55 example

} // namespace

TEST(VeskDepositUsdtTxBuilder, DecimalToWei)
{
    struct Case {
        const char* text;
        const char* wei;
    } cases[] = {
        { "1.5", "1500000000000000000" }, { ".5", "500000000000000000" }, { "2", "2000000000000000000" },
        { " 0.12345678901234567890 ", "123456789012345678" }, // 20 digits: the first 18 kept
        { "", "0" }, { "1.2.3", "1200000000000000000" }, // further pieces ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(VeskDepositUsdtTxBuilder::decimalToWei(QString::fromLatin1(c.text)), BigInt(c.wei)) << c.text;
    EXPECT_FALSE(failureOf([] { VeskDepositUsdtTxBuilder::decimalToWei(QStringLiteral("abc")); }).isEmpty());

    EXPECT_EQ(*BridgeApiGateway::_parseVeskFeeAmount(QStringLiteral("0.5")), BigInt("500000000000000000"));
    EXPECT_EQ(*BridgeApiGateway::_parseVeskFeeAmount(QStringLiteral("1234")), BigInt(1234))
        << "integers are wei already";
    EXPECT_FALSE(BridgeApiGateway::_parseVeskFeeAmount(QStringLiteral("-1")));
    EXPECT_FALSE(BridgeApiGateway::_parseVeskFeeAmount(QStringLiteral(" ")));
    EXPECT_EQ(BridgeApiGateway::_normalizeAmountRaw(QStringLiteral("1.5")), BigInt("1500000000000000000"));
    EXPECT_EQ(BridgeApiGateway::_normalizeAmountRaw(QStringLiteral("x")), BigInt(0));
}

TEST(VeskDepositUsdtTxBuilder, CallDataWords)
{
    const QString zero = QString::fromLatin1(VeskDepositUsdtTxBuilder::kZeroAddress);
    const QString empty = VeskDepositUsdtTxBuilder::buildData(5, 7, 56, 0, false, zero, 1, kReceiver, QString());
    ASSERT_EQ(empty.size(), 10 + 10 * 64);
    EXPECT_TRUE(empty.startsWith(QLatin1String("0x55529ada")));
    EXPECT_EQ(
        empty.mid(10 + 2 * 64, 64), QStringLiteral("00000000000000000000000052908400098527886e0f7030069857d2e4169ee7"));
    EXPECT_EQ(empty.mid(10 + 8 * 64, 64), VeskDepositUsdtTxBuilder::uintWord(288));
    EXPECT_EQ(empty.right(64), VeskDepositUsdtTxBuilder::uintWord(0));

    const QString sig65 = QStringLiteral("0x") + QString(130, QLatin1Char('a'));
    const QString full = VeskDepositUsdtTxBuilder::buildData(5, 7, 56, 3, true, kReceiver, 1, kReceiver, sig65);
    ASSERT_EQ(full.size(), 10 + 10 * 64 + 3 * 64);
    EXPECT_EQ(full.mid(10 + 9 * 64, 64), VeskDepositUsdtTxBuilder::uintWord(65));
    EXPECT_EQ(full.right(62), QString(62, QLatin1Char('0'))) << "65 bytes padded with 31 zero bytes";
    EXPECT_EQ(full.mid(10 + 5 * 64, 64), VeskDepositUsdtTxBuilder::uintWord(1));

    const QString odd
        = VeskDepositUsdtTxBuilder::buildData(5, 7, 56, 0, false, zero, 1, kReceiver, QStringLiteral("ABC"));
    EXPECT_EQ(odd.mid(10 + 9 * 64, 64), VeskDepositUsdtTxBuilder::uintWord(2));
    EXPECT_TRUE(odd.mid(10 + 10 * 64).startsWith(QLatin1String("0abc")));

    const QString short39 = QStringLiteral("0x") + QString(39, QLatin1Char('1'));
    EXPECT_EQ(failureOf([&] { VeskDepositUsdtTxBuilder::buildData(5, 7, 56, 0, false, zero, 1, short39, {}); }),
        QStringLiteral("invalid address: ") + short39);
    EXPECT_EQ(failureOf([&] { VeskDepositUsdtTxBuilder::buildData(-1, 7, 56, 0, false, zero, 1, kReceiver, {}); }),
        QStringLiteral("uint value must be >= 0"));
    // 2^256 has no word: refused, not written as 65 digits that shift every word after it.
    const BigInt max = (BigInt(1) << 256) - 1;
    EXPECT_EQ(VeskDepositUsdtTxBuilder::uintWord(max), QString(64, QLatin1Char('f')));
    for (const BigInt& huge : { BigInt(max + 1), BigInt(BigInt(1) << 300) }) {
        EXPECT_FALSE(failureOf([&] { VeskDepositUsdtTxBuilder::uintWord(huge); }).isEmpty());
        EXPECT_FALSE(failureOf([&] {
            VeskDepositUsdtTxBuilder::buildData(huge, 7, 56, 0, false, zero, 1, kReceiver, {});
        }).isEmpty());
        EXPECT_FALSE(failureOf([&] {
            VeskDepositUsdtTxBuilder::buildData(5, 7, 56, huge, true, zero, 1, kReceiver, {});
        }).isEmpty());
    }
    EXPECT_EQ(failureOf([&] {
        VeskDepositUsdtTxBuilder::buildData(5, 7, 56, 0, false, zero, 1, kReceiver, QStringLiteral("0xzz"));
    }),
        QStringLiteral("invalid hex bytes"));

    EXPECT_EQ(BridgeEvmHelper::buildApproveTxData(255, kReceiver),
        QStringLiteral("0x095ea7b3") + VeskDepositUsdtTxBuilder::addressWord(kReceiver)
            + VeskDepositUsdtTxBuilder::uintWord(255));
    EXPECT_EQ(
        failureOf([&] { BridgeEvmHelper::buildApproveTxData(1, short39); }), QStringLiteral("invalid evm address"));
    EXPECT_TRUE(BridgeEvmHelper::isNativeToken(zero.toUpper().replace(QLatin1String("0X"), QLatin1String("0x"))));
    EXPECT_EQ(BridgeEvmHelper::maxUint256().str().size(), 78u);
}

TEST(BridgeEvmHelper, AllowanceAnswers)
{
    fakehttp::HttpServer node;
    ASSERT_TRUE(node.listen());
    QByteArray answer;
    node.route("POST", QStringLiteral("/"), [&](const fakehttp::Request& r) {
        const QJsonObject call = QJsonDocument::fromJson(r.body).object();
        EXPECT_EQ(call.value(QLatin1String("method")).toString(), QStringLiteral("eth_call"));
        return fakehttp::Response::json(answer);
    });
    struct Case {
        QByteArray body;
        QString value; // empty: fails
        QString failure = QStringLiteral("allowance response parse failed"); // a part of the message
    } cases[] = {
        { R"({"jsonrpc":"2.0","id":1,"result":"0x"})", "0" },
        { R"({"jsonrpc":"2.0","id":1,"result":"0x0"})", "0" },
        { R"({"jsonrpc":"2.0","id":1,"result":"0x00000000000000000000000000000000000000000000000000000000000003e8"})",
            "1000" },
        { R"({"jsonrpc":"2.0","id":1,"error":{"code":3,"message":"execution reverted"}})", "0" },
        { "not json", {} },
        // Only the reply to this request (id 1) counts.
        { R"({"jsonrpc":"2.0","id":2,"result":"0x00000000000000000000000000000000000000000000000000000000000003e8"})",
            {} },
        { R"({"jsonrpc":"2.0","result":"0x00000000000000000000000000000000000000000000000000000000000003e8"})", {} },
        { R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})", "0" },
        // More than one word is no allowance, even when the first word is zero.
        { "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":\"0x" + QByteArray(100, '0') + QByteArray(28, 'f') + "\"}", {},
            "where a number belongs" },
        { "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":\"0x" + QByteArray(66, '0') + "\"}", {}, "where a number belongs" },
        { "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":\"0x" + QByteArray(64, 'f') + "\"}",
            QString::fromStdString(BridgeEvmHelper::maxUint256().str()) },
    };
    auto engine = std::make_shared<veneer::EngineContext>(QStringLiteral("finance"), nullptr, nullptr);
    for (const Case& c : cases) {
        answer = c.body;
        QString failure;
        const auto value = run(
            [&] {
                veneer::EngineContext::Scope scope(engine.get());
                return BridgeEvmHelper::readAllowance(
                    kReceiver, node.baseUrl() + QStringLiteral("/"), kReceiver, kReceiver);
            }(),
            &failure);
        if (c.value.isEmpty()) {
            EXPECT_TRUE(failure.contains(c.failure)) << qPrintable(failure);
        } else {
            ASSERT_TRUE(value) << qPrintable(failure);
            EXPECT_EQ(QString::fromStdString(value->str()), c.value);
        }
    }
}
