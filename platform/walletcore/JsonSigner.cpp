#include "walletcore/JsonSigner.h"

#include "walletcore/Coin.h"
#include "walletcore/EthereumSigner.h"
#include "walletcore/Hash.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/SuiSigner.h"
#include "walletcore/WalletCoreError.h"

#include <google/protobuf/struct.pb.h>
#include <google/protobuf/util/json_util.h>

namespace tolvana::walletcore {

namespace {
google::protobuf::Struct parseObject(const std::string& json)
{
    google::protobuf::Struct object;
    if (!google::protobuf::util::JsonStringToMessage(json, &object).ok())
        throw WalletCoreError(ErrorCode::InvalidJson, "input is not a JSON object");
    return object;
}

std::string stringField(const google::protobuf::Struct& object, const char* name)
{
    auto it = object.fields().find(name);
    if (it == object.fields().end() || it->second.kind_case() != google::protobuf::Value::kStringValue)
        throw WalletCoreError(ErrorCode::InvalidInput, std::string("\"") + name + "\" text is required");
    return it->second.string_value();
}

std::string signEthereum(const std::string& json, const SecretBytes& key)
{
    ethereum::SigningInput input;
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = false;
    if (!google::protobuf::util::JsonStringToMessage(json, &input, options).ok())
        throw WalletCoreError(ErrorCode::InvalidJson, "input is not an Ethereum signing input");
    if (!input.private_key().empty()) {
        wipe(*input.mutable_private_key());
        throw WalletCoreError(ErrorCode::InvalidInput, "the key must not travel in the JSON");
    }
    input.set_private_key(key.data(), key.size());
    const ethereum::SigningOutput output = EthereumSigner::sign(input);
    wipe(*input.mutable_private_key());
    if (output.error() != SigningError::OK)
        throw WalletCoreError(
            output.error() == SigningError::ERROR_INVALID_KEY ? ErrorCode::InvalidKey : ErrorCode::InvalidInput,
            output.error_message());
    return "0x" + toHex(reinterpret_cast<const std::uint8_t*>(output.encoded().data()), output.encoded().size());
}

std::string signTron(const std::string& json, const SecretBytes& key)
{
    const auto object = parseObject(json);
    const Bytes raw = fromHex(stringField(object, "raw_data_hex"));
    if (raw.empty())
        throw WalletCoreError(ErrorCode::InvalidInput, "\"raw_data_hex\" is empty");
    if (object.fields().count("signature"))
        throw WalletCoreError(ErrorCode::InvalidInput, "the transaction is already signed");
    const Bytes txId = hash::sha256(raw);
    const bool hasTxId = object.fields().count("txID") != 0;
    if (hasTxId && stringField(object, "txID") != toHex(txId))
        throw WalletCoreError(ErrorCode::InvalidInput, "\"txID\" does not match the raw data");
    Bytes signature = secp256k1::signRecoverable(key, txId);
    signature[64] = static_cast<std::uint8_t>(signature[64] + 27);

    // Splice into the caller's text rather than re-serialising it: a JSON
    // round trip would turn large integers of the raw data into doubles.
    const std::size_t close = json.find_last_of('}');
    std::string out = json.substr(0, close);
    const bool empty = object.fields().empty();
    if (!hasTxId)
        out += std::string(empty ? "" : ",") + "\"txID\":\"" + toHex(txId) + "\"";
    out += ",\"signature\":[\"" + toHex(signature) + "\"]}";
    return out;
}

std::string signSui(const std::string& json, const SecretBytes& key)
{
    const auto object = parseObject(json);
    const Bytes tx = base64Decode(stringField(object, "txBytes"));
    if (tx.empty())
        throw WalletCoreError(ErrorCode::InvalidInput, "\"txBytes\" is empty");
    return "{\"signature\":\"" + SuiSigner::signTransactionBytes(key, tx) + "\"}";
}
} // namespace

std::string JsonSigner::sign(const std::string& json, const SecretBytes& key, int coinType)
{
    if (coinType != coin::Ethereum && coinType != coin::Tron && coinType != coin::Sui)
        throw WalletCoreError(ErrorCode::UnknownCoin, "no JSON signer for coin type " + std::to_string(coinType));
    if (!Coin::isValidPrivateKey(key.data(), key.size(), coinType))
        throw WalletCoreError(
            ErrorCode::InvalidKey, "not a valid private key for coin type " + std::to_string(coinType));
    switch (coinType) {
    case coin::Ethereum:
        return signEthereum(json, key);
    case coin::Tron:
        return signTron(json, key);
    default:
        return signSui(json, key);
    }
}

} // namespace tolvana::walletcore
