#pragma once
// ERC-20 approval call data and allowance reads for the bridge flow, with
// ABI words written by hand. Stateless; main thread.
#include <QCoroTask>
#include <QString>
#include <boost/multiprecision/cpp_int.hpp>
#include <memory>

class HttpClientBase;

class BridgeEvmHelper {
public:
    using BigInt = boost::multiprecision::cpp_int;
    static constexpr int kAllowanceTimeoutMs = 10000;

    // "0x095ea7b3", the spender's word, the amount's word. A spender that is
    // not 40 hex digits fails with "invalid evm address".
    static QString buildApproveTxData(const BigInt& amount, const QString& spender);
    // The token's allowance of owner for spender, one eth_call to the node
    // (10 s at most). A node error object reads as 0.
    static QCoro::Task<BigInt> readAllowance(
        QString owner, QString nodeUrl, QString spender, QString token, std::shared_ptr<HttpClientBase> client = {});
    // The token's decimals() (tokens differ: USDT has 6 on some chains).
    // Fails (WalletCoreError) when the token answers none that fits.
    static QCoro::Task<int> readDecimals(QString nodeUrl, QString token, std::shared_ptr<HttpClientBase> client = {});
    static bool isNativeToken(const QString& address);
    static BigInt maxUint256();
};
