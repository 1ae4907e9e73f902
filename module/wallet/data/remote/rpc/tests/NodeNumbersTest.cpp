// Numbers from a node that no 64-bit integer holds (1e30, or past 2^63): the
// chain services refuse them or leave the figure out, where a plain cast would
// have turned them into anything. Each case answers every request with one
// JSON-RPC result over real loopback HTTP.
#include "EvmTestNode.h"
#include "httpfake/HttpServer.h"
#include "wallet/data/remote/rpc/EvmChainService.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/data/remote/rpc/SolanaChainService.h"
#include "wallet/data/remote/rpc/SuiChainService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <ostream>

using evmtest::await;

namespace {

const QString kAddress = QStringLiteral("11111111111111111111111111111111");

struct NodeNumberCase {
    const char* name;
    const char* result; // the "result" of every answer, as JSON
    // What the service made of it, as text; a failure is "refused".
    std::function<QString(const QString& url)> read;
    const char* expected;
};

// gtest prints a case without a printer as its bytes, function pointers and
// all, which differ between builds; the name is what tells a case.
void PrintTo(const NodeNumberCase& c, std::ostream* out)
{
    *out << c.name;
}

QString refusedOr(const std::function<QString()>& read)
{
    try {
        return read();
    } catch (const std::exception&) {
        return QStringLiteral("refused");
    }
}

QString solanaBalance(const QString& url)
{
    SolanaChainService service(url, QStringLiteral("Solana"), std::make_shared<LoggableHttpClient>());
    return refusedOr([&] { return QString::fromStdString(await(service.getBalance(kAddress)).str()); });
}

QString solanaHeight(const QString& url)
{
    SolanaChainService service(url, QStringLiteral("Solana"), std::make_shared<LoggableHttpClient>());
    return refusedOr([&] { return QString::number(await(service.getBlockNumber())); });
}

QString solanaTransaction(const QString& url)
{
    SolanaChainService service(url, QStringLiteral("Solana"), std::make_shared<LoggableHttpClient>());
    return refusedOr([&] {
        const TranFromChain info = await(service.getTransactionInfo(QStringLiteral("sig")));
        return info.blockNumber + QLatin1Char(' ') + info.gasUsed;
    });
}

QString suiBalance(const QString& url)
{
    SuiChainService service(url, std::make_shared<LoggableHttpClient>());
    return refusedOr([&] { return QString::fromStdString(await(service.getBalance(QStringLiteral("0x1"))).str()); });
}

QString evmReceipt(const QString& url)
{
    EvmChainService service(url, QStringLiteral("Ethereum"), std::make_shared<LoggableHttpClient>());
    return refusedOr([&] {
        const TranFromChain info = await(service.getTransactionInfo(QStringLiteral("0xabc")));
        return info.blockNumber + QLatin1Char('/') + info.gasUsed + QLatin1Char('/') + info.effectiveGasPrice;
    });
}

QString evmBlockNumber(const QString& url)
{
    EvmChainService service(url, QStringLiteral("Ethereum"), std::make_shared<LoggableHttpClient>());
    return refusedOr([&] { return QString::number(await(service.getBlockNumber())); });
}

// The gas limit of a token transfer, from the node's estimate (every answer,
// the gas price's too, is the same number).
QString evmTransferGas(const QString& url)
{
    EvmChainService service(url, QStringLiteral("Ethereum"), std::make_shared<LoggableHttpClient>());
    const QString address = QStringLiteral("0x") + QString(40, QLatin1Char('1'));
    return refusedOr(
        [&] { return QString::fromStdString(await(service.getTransferGasLimit(address, 1, address)).second.str()); });
}

const NodeNumberCase kCases[] = {
    { "SolanaBalanceBeyond64Bits", R"({"context":{"slot":1},"value":1e30})", solanaBalance, "refused" },
    { "SolanaBalancePast2To63", R"({"context":{"slot":1},"value":9223372036854775808})", solanaBalance, "refused" },
    { "SolanaBalanceExactPast2To53", R"({"context":{"slot":1},"value":9007199254740993})", solanaBalance,
        "9007199254740993" },
    { "SolanaHeightBeyond64Bits", R"(1e30)", solanaHeight, "refused" },
    { "SolanaSlotBeyond64Bits", R"({"slot":1e30,"meta":{"fee":5000,"err":null}})", solanaTransaction, "refused" },
    { "SolanaFeeBeyond64Bits", R"({"slot":7,"meta":{"fee":-1e30,"err":null}})", solanaTransaction, "refused" },
    { "SolanaTransactionInRange", R"({"slot":7,"meta":{"fee":5000,"err":null}})", solanaTransaction, "7 5000" },
    { "SuiBalanceBeyond64Bits", R"({"coinType":"0x2::sui::SUI","totalBalance":1e30})", suiBalance, "refused" },
    { "SuiBalanceAsText", R"({"coinType":"0x2::sui::SUI","totalBalance":"100000000000000000000000000000"})", suiBalance,
        "100000000000000000000000000000" },
    { "EvmGasUsedBeyond64BitsIsLeftOut",
        R"({"blockHash":"0x1","blockNumber":"0x5","gasUsed":1e30,"effectiveGasPrice":7,"status":"0x1"})", evmReceipt,
        "5//7" },
    { "EvmBlockNumberPast2To63", R"("0x8000000000000000")", evmBlockNumber, "refused" },
    { "EvmBlockNumber2To64", R"("0x10000000000000000")", evmBlockNumber, "refused" },
    { "EvmBlockNumberInRange", R"("0x7fffffffffffffff")", evmBlockNumber, "9223372036854775807" },
    { "EvmGasEstimateInRange", R"("0x5208")", evmTransferGas, "25200" },
    { "EvmGasEstimateBeyondAnyBlock", R"("0x10000000000")", evmTransferGas, "refused" },
    { "EvmGasEstimateOf256Bits", R"("0xffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff")",
        evmTransferGas, "refused" },
};

class NodeNumbers : public ::testing::TestWithParam<NodeNumberCase> { };

std::string nameOf(const ::testing::TestParamInfo<NodeNumberCase>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(NodeNumbers, AreReadExactlyOrRefused)
{
    fakehttp::HttpServer node;
    const QByteArray result = GetParam().result;
    node.setFallback([&](const fakehttp::Request& request) {
        const QJsonValue id = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("id"));
        return fakehttp::Response::json(
            R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id.toInteger()) + R"(,"result":)" + result + "}");
    });
    ASSERT_TRUE(node.listen());
    EXPECT_EQ(GetParam().read(node.baseUrl()).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Chains, NodeNumbers, ::testing::ValuesIn(kCases), nameOf);
