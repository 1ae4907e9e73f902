#pragma once
// The call data of a deposit into the bridge contract, written by hand as
// ABI words, for orders the bridge API answers with a signature instead of
// ready call data; and decimal texts as integers with 18 decimals.
#include <QString>
#include <boost/multiprecision/cpp_int.hpp>

class VeskDepositUsdtTxBuilder {
public:
    using BigInt = boost::multiprecision::cpp_int;
    static constexpr const char* kDepositSelector = "55529ada";
    static constexpr const char* kZeroAddress = "0x0000000000000000000000000000000000000000";

    // "0x55529ada", eight head words, the offset 288, the signature's length
    // and its bytes padded to 32. Fails (WalletCoreError) on an integer that
    // is negative or 2^256 or more, an address that is not 40 hex digits or
    // a signature that is not hex.
    static QString buildData(const BigInt& amount, const BigInt& bizId, const BigInt& dstChainId,
        const BigInt& feeAmount, bool feeEnabled, const QString& feeReceiver, const BigInt& orderType,
        const QString& receiver, const QString& signature);
    // The decimal text times 10^18 (fraction cut to 18 digits); "" is 0.
    static BigInt decimalToWei(const QString& text);

    // ABI words: 64 lower-case hex digits (uintWord refuses what no word holds).
    static QString uintWord(const BigInt& value);
    static QString addressWord(const QString& address);
};
