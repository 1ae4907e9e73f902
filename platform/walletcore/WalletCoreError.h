#pragma once

#include <stdexcept>
#include <string>

namespace tolvana::walletcore {

// The error kinds every boundary of the library reports. The numbers are part
// of the C API (WalletCore.h) and of the signing outputs, so never renumber.
enum class ErrorCode : int {
    Ok = 0,
    InvalidMnemonic = 1,
    InvalidPath = 2,
    InvalidKey = 3,
    UnknownCoin = 4,
    InvalidPublicKey = 5,
    InvalidAddress = 6,
    InvalidInput = 7,
    InvalidJson = 8,
    Unsupported = 9,
    Internal = 10,
};

// Thrown inside the library; the C API and the signers turn it into a code and
// a message. Messages never carry key, seed or mnemonic material.
class WalletCoreError : public std::runtime_error {
public:
    WalletCoreError(ErrorCode code, const std::string& message)
        : std::runtime_error(message)
        , m_code(code)
    {
    }
    ErrorCode code() const { return m_code; }

private:
    ErrorCode m_code;
};

} // namespace tolvana::walletcore
