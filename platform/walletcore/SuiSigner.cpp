#include "walletcore/SuiSigner.h"

#include "walletcore/Base58.h"
#include "walletcore/BcsWriter.h"
#include "walletcore/Coin.h"
#include "walletcore/Ed25519.h"
#include "walletcore/Hash.h"
#include "walletcore/SignerSupport.h"

#include <algorithm>
#include <cctype>

namespace tolvana::walletcore {

namespace {
// "0x" and 1 to 64 hex digits, left-padded to 32 bytes (object ids may be
// written short).
Bytes objectId(const std::string& text, const char* what)
{
    std::string digits = text.substr(0, 2) == "0x" ? text.substr(2) : std::string();
    if (digits.empty() || digits.size() > 64 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        throw SigningFailure(SigningError::ERROR_INVALID_ADDRESS, std::string("invalid ") + what);
    digits.insert(0, 64 - digits.size(), '0');
    return fromHex(digits);
}

Bytes address(const std::string& text, const char* what)
{
    if (!Coin::isValidAddress(text, coin::Sui))
        throw SigningFailure(SigningError::ERROR_INVALID_ADDRESS, std::string("invalid ") + what);
    return fromHex(text);
}

void writeObjectRef(BcsWriter& w, const sui::ObjectRef& ref)
{
    w.fixed(objectId(ref.object_id(), "object id"));
    w.u64(ref.version());
    auto digest = base58::decode(ref.object_digest());
    if (!digest || digest->size() != 32)
        throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "invalid object digest");
    w.bytes(*digest);
}

enum CallArg : std::uint32_t { Pure = 0, Object = 1 };
enum Command : std::uint32_t { TransferObjects = 1, SplitCoins = 2, MergeCoins = 3 };
enum Argument : std::uint32_t { GasCoin = 0, Input = 1, NestedResult = 3 };

void input(BcsWriter& w, std::uint16_t index)
{
    w.tag(Input);
    w.u16(index);
}

template <typename Payment> void checkPayment(const Payment& p)
{
    if (p.input_coins_size() == 0)
        throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "no input coins");
    if (p.recipients_size() == 0 || p.recipients_size() != p.amounts_size())
        throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "recipients and amounts must pair up");
    if (p.input_coins_size() + 2 * p.recipients_size() > 1000)
        throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "too many coins or recipients");
}

// Inputs after `first`: the amounts, then the recipients, as pure values.
void writePureInputs(BcsWriter& w, const google::protobuf::RepeatedField<std::uint64_t>& amounts,
    const google::protobuf::RepeatedPtrField<std::string>& recipients)
{
    for (auto amount : amounts) {
        BcsWriter value;
        value.u64(amount);
        w.tag(Pure);
        w.bytes(value.data());
    }
    for (const auto& recipient : recipients) {
        w.tag(Pure);
        w.bytes(address(recipient, "recipient"));
    }
}

// SplitCoins(coin, amounts) as command `split`, then one TransferObjects per
// recipient of the matching part.
void writeSplitAndTransfer(BcsWriter& w, std::uint16_t split, bool fromGas, std::uint16_t firstInput, int count)
{
    w.tag(SplitCoins);
    if (fromGas) {
        w.tag(GasCoin);
    } else {
        input(w, 0);
    }
    w.length(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        input(w, static_cast<std::uint16_t>(firstInput + i));
    for (int i = 0; i < count; ++i) {
        w.tag(TransferObjects);
        w.length(1);
        w.tag(NestedResult);
        w.u16(split);
        w.u16(static_cast<std::uint16_t>(i));
        input(w, static_cast<std::uint16_t>(firstInput + count + i));
    }
}

Bytes transactionData(const sui::SigningInput& in, const Bytes& sender)
{
    BcsWriter w;
    w.tag(0); // TransactionData::V1
    w.tag(0); // TransactionKind::ProgrammableTransaction
    std::vector<const sui::ObjectRef*> payment;
    if (in.has_pay_sui()) {
        const auto& p = in.pay_sui();
        checkPayment(p);
        const int n = p.recipients_size();
        w.length(static_cast<std::size_t>(2 * n));
        writePureInputs(w, p.amounts(), p.recipients());
        w.length(static_cast<std::size_t>(1 + n));
        writeSplitAndTransfer(w, 0, true, 0, n);
        for (const auto& coin : p.input_coins())
            payment.push_back(&coin);
    } else if (in.has_pay()) {
        const auto& p = in.pay();
        checkPayment(p);
        if (!p.has_gas())
            throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "a payment in another coin needs a gas coin");
        const int coins = p.input_coins_size();
        const int n = p.recipients_size();
        w.length(static_cast<std::size_t>(coins + 2 * n));
        for (const auto& coin : p.input_coins()) {
            w.tag(Object);
            w.tag(0); // ObjectArg::ImmOrOwnedObject
            writeObjectRef(w, coin);
        }
        writePureInputs(w, p.amounts(), p.recipients());
        const bool merge = coins > 1;
        w.length(static_cast<std::size_t>((merge ? 1 : 0) + 1 + n));
        if (merge) {
            w.tag(MergeCoins);
            input(w, 0);
            w.length(static_cast<std::size_t>(coins - 1));
            for (int i = 1; i < coins; ++i)
                input(w, static_cast<std::uint16_t>(i));
        }
        writeSplitAndTransfer(w, merge ? 1 : 0, false, static_cast<std::uint16_t>(coins), n);
        payment.push_back(&p.gas());
    } else {
        throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "no transaction to sign");
    }
    w.fixed(sender);
    w.length(payment.size()); // GasData
    for (const auto* ref : payment)
        writeObjectRef(w, *ref);
    w.fixed(sender);
    w.u64(in.reference_gas_price());
    w.u64(in.gas_budget());
    w.tag(0); // TransactionExpiration::None
    return w.data();
}
} // namespace

std::string SuiSigner::signTransactionBytes(const SecretBytes& key, const Bytes& txBytes)
{
    Bytes intentMessage { 0, 0, 0 }; // intent: transaction data, version 0, Sui
    intentMessage.insert(intentMessage.end(), txBytes.begin(), txBytes.end());
    const Bytes signature = ed25519::sign(key, hash::blake2b256(intentMessage));
    Bytes serialized { 0x00 }; // ed25519 flag
    serialized.insert(serialized.end(), signature.begin(), signature.end());
    const Bytes publicKey = ed25519::publicKey(key);
    serialized.insert(serialized.end(), publicKey.begin(), publicKey.end());
    return base64Encode(serialized);
}

sui::SigningOutput SuiSigner::sign(const sui::SigningInput& input)
{
    sui::SigningOutput output;
    try {
        const SecretBytes key = signingKey(input.private_key(), Curve::Ed25519);
        const std::string self = Coin::address(ed25519::publicKey(key), coin::Sui);
        if (!input.signer().empty()) {
            std::string signer = input.signer();
            std::transform(signer.begin(), signer.end(), signer.begin(),
                [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
            if (signer != self)
                throw SigningFailure(SigningError::ERROR_INVALID_ADDRESS, "signer is not the address of the key");
        }
        if (input.gas_budget() == 0 || input.reference_gas_price() == 0)
            throw SigningFailure(
                SigningError::ERROR_INVALID_INPUT, "gas budget and reference gas price must be above 0");
        const Bytes tx = transactionData(input, fromHex(self));
        output.set_unsigned_tx(base64Encode(tx));
        output.set_signature(signTransactionBytes(key, tx));
    } catch (...) {
        output.Clear();
        setFailure(output);
    }
    return output;
}

} // namespace tolvana::walletcore
