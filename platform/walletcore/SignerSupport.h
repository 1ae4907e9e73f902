#pragma once

#include "walletcore/Bytes.h"
#include "walletcore/HDNode.h"
#include "walletcore/WalletCoreError.h"
#include "walletcore/proto/walletcore_common.pb.h"

#include <string>

namespace tolvana::walletcore {

// Shared by the signers: one failure type that carries the output's error
// kind, and the translation of every exception into that kind.
struct SigningFailure : std::runtime_error {
    SigningFailure(SigningError kind, const std::string& message)
        : std::runtime_error(message)
        , kind(kind)
    {
    }
    SigningError kind;
};

// The current exception as (kind, message); call inside a catch block.
std::pair<SigningError, std::string> currentFailure();

template <typename Output> void setFailure(Output& output)
{
    auto [kind, message] = currentFailure();
    output.set_error(kind);
    output.set_error_message(message);
}

// The 32-byte key of a signing input, checked for the curve.
SecretBytes signingKey(const std::string& field, Curve curve);

} // namespace tolvana::walletcore
