#include "walletcore/AnySigner.h"

#include "walletcore/Coin.h"
#include "walletcore/EthereumSigner.h"
#include "walletcore/SolanaSigner.h"
#include "walletcore/SuiSigner.h"
#include "walletcore/WalletCoreError.h"

namespace tolvana::walletcore {

namespace {
template <typename Output> Bytes serialized(const Output& output)
{
    const std::string out = output.SerializeAsString();
    return Bytes(out.begin(), out.end());
}

template <typename Input, typename Output, typename Sign> Bytes run(const Bytes& bytes, Sign sign)
{
    Input input;
    Output output;
    if (bytes.size() > kMaxInputSize) {
        output.set_error(SigningError::ERROR_INVALID_INPUT);
        output.set_error_message("signing input too large");
        return serialized(output);
    }
    if (!input.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        output.set_error(SigningError::ERROR_INVALID_INPUT);
        output.set_error_message("signing input is not a valid message");
    } else {
        output = sign(input);
    }
    // The input held the key; its buffers are cleared before they are freed.
    if (auto* key = input.mutable_private_key())
        wipe(*key);
    return serialized(output);
}
} // namespace

bool AnySigner::supportsCoin(int coinType)
{
    return coinType == coin::Ethereum || coinType == coin::Solana || coinType == coin::Sui;
}

Bytes AnySigner::sign(const Bytes& input, int coinType)
{
    switch (coinType) {
    case coin::Ethereum:
        return run<ethereum::SigningInput, ethereum::SigningOutput>(input, &EthereumSigner::sign);
    case coin::Solana:
        return run<solana::SigningInput, solana::SigningOutput>(input, &SolanaSigner::sign);
    case coin::Sui:
        return run<sui::SigningInput, sui::SigningOutput>(input, &SuiSigner::sign);
    default:
        throw WalletCoreError(ErrorCode::UnknownCoin, "no signer for coin type " + std::to_string(coinType));
    }
}

} // namespace tolvana::walletcore
