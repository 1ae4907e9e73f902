#include "walletcore/SignerSupport.h"

#include "walletcore/Secp256k1.h"

namespace tolvana::walletcore {

std::pair<SigningError, std::string> currentFailure()
{
    try {
        throw;
    } catch (const SigningFailure& e) {
        return { e.kind, e.what() };
    } catch (const WalletCoreError& e) {
        switch (e.code()) {
        case ErrorCode::InvalidKey:
            return { SigningError::ERROR_INVALID_KEY, e.what() };
        case ErrorCode::InvalidAddress:
        case ErrorCode::InvalidPublicKey:
            return { SigningError::ERROR_INVALID_ADDRESS, e.what() };
        case ErrorCode::UnknownCoin:
            return { SigningError::ERROR_UNKNOWN_COIN, e.what() };
        case ErrorCode::Internal:
            return { SigningError::ERROR_GENERAL, e.what() };
        default:
            return { SigningError::ERROR_INVALID_INPUT, e.what() };
        }
    } catch (const std::exception& e) {
        return { SigningError::ERROR_GENERAL, e.what() };
    } catch (...) {
        return { SigningError::ERROR_GENERAL, "unknown failure" };
    }
}

SecretBytes signingKey(const std::string& field, Curve curve)
{
    SecretBytes key(reinterpret_cast<const std::uint8_t*>(field.data()), field.size());
    if (key.size() != 32)
        throw SigningFailure(
            SigningError::ERROR_INVALID_KEY, "private key must be 32 bytes, got " + std::to_string(key.size()));
    if (curve == Curve::Secp256k1 && !secp256k1::isValidPrivateKey(key.data(), key.size()))
        throw SigningFailure(SigningError::ERROR_INVALID_KEY, "not a valid secp256k1 private key");
    return key;
}

} // namespace tolvana::walletcore
