#include "walletcore/EthereumSigner.h"

#include "walletcore/Coin.h"
#include "walletcore/Hash.h"
#include "walletcore/Rlp.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/SignerSupport.h"

#include <boost/multiprecision/cpp_int.hpp>

namespace tolvana::walletcore {

namespace {
using boost::multiprecision::cpp_int;

// A big-endian number as the caller sent it (shortest signed form, maybe a
// leading 0x00), checked to fit 256 bits.
Bytes number(const std::string& field, const char* name)
{
    Bytes bytes(field.begin(), field.end());
    std::size_t first = 0;
    while (first < bytes.size() && bytes[first] == 0)
        ++first;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(first));
    if (bytes.size() > 32)
        throw SigningFailure(SigningError::ERROR_AMOUNT, std::string(name) + " does not fit 256 bits");
    return bytes;
}

Bytes word(const Bytes& bigEndian)
{
    Bytes out(32 - bigEndian.size(), 0);
    out.insert(out.end(), bigEndian.begin(), bigEndian.end());
    return out;
}

Bytes account(const std::string& address, const char* what)
{
    if (!Coin::isValidEthereumAddress(address))
        throw SigningFailure(SigningError::ERROR_INVALID_ADDRESS, std::string("invalid ") + what + " address");
    return fromHex(address);
}

Bytes toBigEndian(cpp_int value)
{
    Bytes out;
    while (value > 0) {
        out.insert(out.begin(), static_cast<std::uint8_t>(value & 0xff));
        value >>= 8;
    }
    return out;
}

cpp_int fromBigEndian(const Bytes& bytes)
{
    cpp_int value = 0;
    for (auto b : bytes)
        value = (value << 8) | b;
    return value;
}

const Bytes& transferSelector()
{
    static const Bytes selector = [] {
        const Bytes digest = hash::keccak256(std::string_view("transfer(address,uint256)"));
        return Bytes(digest.begin(), digest.begin() + 4);
    }();
    return selector;
}
} // namespace

ethereum::SigningOutput EthereumSigner::sign(const ethereum::SigningInput& input)
{
    ethereum::SigningOutput output;
    try {
        const SecretBytes key = signingKey(input.private_key(), Curve::Secp256k1);
        if (input.tx_mode() != ethereum::Legacy || !input.max_fee_per_gas().empty()
            || !input.max_inclusion_fee_per_gas().empty())
            throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "only legacy transactions are supported");
        const Bytes chainId = number(input.chain_id(), "chain id");
        if (chainId.empty())
            throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "chain id is required");
        const Bytes nonce = number(input.nonce(), "nonce");
        const Bytes gasPrice = number(input.gas_price(), "gas price");
        const Bytes gasLimit = number(input.gas_limit(), "gas limit");

        Bytes to, value, data;
        const auto& tx = input.transaction();
        if (tx.has_transfer()) {
            to = account(input.to_address(), "recipient");
            value = number(tx.transfer().amount(), "amount");
            data.assign(tx.transfer().data().begin(), tx.transfer().data().end());
        } else if (tx.has_erc20_transfer()) {
            to = account(input.to_address(), "token contract");
            const Bytes recipient = account(tx.erc20_transfer().to(), "recipient");
            data = transferSelector();
            const Bytes recipientWord = word(recipient);
            const Bytes amountWord = word(number(tx.erc20_transfer().amount(), "amount"));
            data.insert(data.end(), recipientWord.begin(), recipientWord.end());
            data.insert(data.end(), amountWord.begin(), amountWord.end());
        } else {
            throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "no transaction to sign");
        }

        const Bytes unsignedTx = rlp::encodeList({ rlp::encodeUInt(nonce), rlp::encodeUInt(gasPrice),
            rlp::encodeUInt(gasLimit), rlp::encodeBytes(to), rlp::encodeUInt(value), rlp::encodeBytes(data),
            rlp::encodeUInt(chainId), rlp::encodeUInt(0), rlp::encodeUInt(0) });
        const Bytes signature = secp256k1::signRecoverable(key, hash::keccak256(unsignedTx));
        const Bytes r(signature.begin(), signature.begin() + 32);
        const Bytes s(signature.begin() + 32, signature.begin() + 64);
        const Bytes v = toBigEndian(cpp_int(signature[64]) + 35 + 2 * fromBigEndian(chainId));

        const Bytes encoded = rlp::encodeList({ rlp::encodeUInt(nonce), rlp::encodeUInt(gasPrice),
            rlp::encodeUInt(gasLimit), rlp::encodeBytes(to), rlp::encodeUInt(value), rlp::encodeBytes(data),
            rlp::encodeUInt(v), rlp::encodeUInt(r), rlp::encodeUInt(s) });
        output.set_encoded(encoded.data(), encoded.size());
        output.set_v(v.data(), v.size());
        output.set_r(r.data(), r.size());
        output.set_s(s.data(), s.size());
        output.set_data(data.data(), data.size());
    } catch (...) {
        output.Clear();
        setFailure(output);
    }
    return output;
}

} // namespace tolvana::walletcore
