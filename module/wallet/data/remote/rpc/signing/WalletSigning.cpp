#include "WalletSigning.h"

#include "walletcore/proto/tron_transaction.pb.h"
#include "walletcore/proto/walletcore_ethereum.pb.h"
#include "walletcore/proto/walletcore_solana.pb.h"
#include "walletcore/proto/walletcore_sui.pb.h"

namespace eth = tolvana::walletcore::ethereum;
namespace sol = tolvana::walletcore::solana;
namespace sui = tolvana::walletcore::sui;
namespace tron = tolvana::tron;

using namespace walletsigning;

namespace {

std::string text(const QString& value)
{
    return value.toStdString();
}

std::string bytes(const QByteArray& value)
{
    return value.toStdString();
}

QByteArray bytesOf(const std::string& value)
{
    return QByteArray::fromStdString(value);
}

template <typename Message> std::optional<Message> parsed(const QByteArray& data)
{
    Message message;
    if (!message.ParseFromArray(data.constData(), int(data.size())))
        return std::nullopt;
    return message;
}

template <typename Message> QByteArray serialized(const Message& message)
{
    return bytesOf(message.SerializeAsString());
}

QByteArray evmSigningInput(const EvmSigningFields& f)
{
    eth::SigningInput input;
    input.set_chain_id(bytes(f.chainId));
    input.set_nonce(bytes(f.nonce));
    input.set_gas_price(bytes(f.gasPrice));
    input.set_gas_limit(bytes(f.gasLimit));
    input.set_private_key(bytes(f.privateKey));
    input.set_to_address(text(f.toAddress));
    if (f.kind == EvmSigningFields::Kind::Erc20Transfer) {
        auto* transfer = input.mutable_transaction()->mutable_erc20_transfer();
        transfer->set_to(text(f.tokenRecipient));
        transfer->set_amount(bytes(f.amount));
    } else {
        auto* transfer = input.mutable_transaction()->mutable_transfer();
        transfer->set_amount(bytes(f.amount));
        transfer->set_data(bytes(f.data));
    }
    return serialized(input);
}

std::optional<QByteArray> evmWithNonce(const QByteArray& data, const QByteArray& nonce)
{
    std::optional<eth::SigningInput> input = parsed<eth::SigningInput>(data);
    if (!input)
        return std::nullopt;
    input->set_nonce(bytes(nonce));
    return serialized(*input);
}

std::optional<EvmSigned> evmSigned(const QByteArray& data)
{
    const std::optional<eth::SigningOutput> output = parsed<eth::SigningOutput>(data);
    if (!output)
        return std::nullopt;
    return EvmSigned { bytesOf(output->encoded()), int(output->error()),
        QString::fromStdString(output->error_message()) };
}

void fillMessageV0(sol::MessageV0& v0, const SolanaMessageV0& m)
{
    v0.mutable_header()->set_num_required_signatures(m.numRequiredSignatures);
    v0.mutable_header()->set_num_readonly_signed_accounts(m.numReadonlySignedAccounts);
    v0.mutable_header()->set_num_readonly_unsigned_accounts(m.numReadonlyUnsignedAccounts);
    for (const QString& key : m.accountKeys)
        v0.add_account_keys(text(key));
    v0.set_recent_blockhash(text(m.recentBlockhash));
    for (const SolanaInstruction& ix : m.instructions) {
        sol::CompiledInstruction* out = v0.add_instructions();
        out->set_program_id_index(ix.programIdIndex);
        for (quint32 index : ix.accountIndexes)
            out->add_account_indexes(index);
        out->set_program_data(bytes(ix.data));
    }
    for (const SolanaTableLookup& lookup : m.addressTableLookups) {
        sol::MessageAddressTableLookup* out = v0.add_address_table_lookups();
        out->set_account_key(text(lookup.accountKey));
        for (quint32 index : lookup.writableIndexes)
            out->add_writable_indexes(index);
        for (quint32 index : lookup.readonlyIndexes)
            out->add_readonly_indexes(index);
    }
}

// What both token transfers hold.
template <typename Transfer> void fillTokenTransfer(Transfer& transfer, const SolanaSigningFields& f)
{
    transfer.set_token_mint_address(text(f.tokenMint));
    transfer.set_sender_token_address(text(f.senderTokenAccount));
    transfer.set_amount(f.value);
    transfer.set_decimals(f.decimals);
}

QByteArray solanaSigningInput(const SolanaSigningFields& f)
{
    using Kind = SolanaSigningFields::Kind;
    sol::SigningInput input;
    input.set_private_key(bytes(f.privateKey));
    input.set_sender(text(f.sender));
    input.set_recent_blockhash(text(f.recentBlockhash));
    if (f.priorityFeePrice)
        input.mutable_priority_fee_price()->set_price(*f.priorityFeePrice);
    if (f.priorityFeeLimit)
        input.mutable_priority_fee_limit()->set_limit(*f.priorityFeeLimit);
    switch (f.kind) {
    case Kind::None:
        break;
    case Kind::Transfer:
        input.mutable_transfer_transaction()->set_recipient(text(f.recipient));
        input.mutable_transfer_transaction()->set_value(f.value);
        break;
    case Kind::TokenTransfer:
        fillTokenTransfer(*input.mutable_token_transfer_transaction(), f);
        input.mutable_token_transfer_transaction()->set_recipient_token_address(text(f.recipientTokenAccount));
        break;
    case Kind::CreateAndTransferToken:
        fillTokenTransfer(*input.mutable_create_and_transfer_token_transaction(), f);
        input.mutable_create_and_transfer_token_transaction()->set_recipient_main_address(text(f.recipient));
        break;
    case Kind::RawMessage:
        fillMessageV0(*input.mutable_raw_message()->mutable_v0(), f.message);
        break;
    }
    return serialized(input);
}

std::optional<SolanaSigned> solanaSigned(const QByteArray& data)
{
    const std::optional<sol::SigningOutput> output = parsed<sol::SigningOutput>(data);
    if (!output)
        return std::nullopt;
    return SolanaSigned { QString::fromStdString(output->encoded()), int(output->error()),
        QString::fromStdString(output->error_message()) };
}

void fillObjectRef(sui::ObjectRef& out, const SuiObjectRef& ref)
{
    out.set_object_id(text(ref.objectId));
    out.set_version(ref.version);
    out.set_object_digest(text(ref.digest));
}

template <typename Payment> void fillPayment(Payment& payment, const SuiSigningFields& f)
{
    for (const SuiObjectRef& coin : f.inputCoins)
        fillObjectRef(*payment.add_input_coins(), coin);
    for (const QString& recipient : f.recipients)
        payment.add_recipients(text(recipient));
    for (quint64 amount : f.amounts)
        payment.add_amounts(amount);
}

QByteArray suiSigningInput(const SuiSigningFields& f)
{
    sui::SigningInput input;
    input.set_private_key(bytes(f.privateKey));
    input.set_signer(text(f.signer));
    input.set_gas_budget(f.gasBudget);
    input.set_reference_gas_price(f.referenceGasPrice);
    if (f.paySui) {
        fillPayment(*input.mutable_pay_sui(), f);
    } else {
        fillPayment(*input.mutable_pay(), f);
        fillObjectRef(*input.mutable_pay()->mutable_gas(), f.gas);
    }
    return serialized(input);
}

std::optional<SuiSigned> suiSigned(const QByteArray& data)
{
    const std::optional<sui::SigningOutput> output = parsed<sui::SigningOutput>(data);
    if (!output)
        return std::nullopt;
    return SuiSigned { QString::fromStdString(output->unsigned_tx()), QString::fromStdString(output->signature()),
        int(output->error()), QString::fromStdString(output->error_message()) };
}

tron::Contract tronContract(const TronContractFields& f)
{
    tron::Contract contract;
    contract.mutable_parameter()->set_type_url(text(f.typeUrl));
    if (f.type == kTronTriggerSmartContract) {
        tron::TriggerSmartContract trigger;
        trigger.set_owner_address(bytes(f.trigger.owner));
        trigger.set_contract_address(bytes(f.trigger.contract));
        trigger.set_call_value(f.trigger.callValue);
        trigger.set_data(bytes(f.trigger.data));
        trigger.set_call_token_value(f.trigger.callTokenValue);
        trigger.set_token_id(f.trigger.tokenId);
        contract.set_type(tron::Contract::TriggerSmartContract);
        contract.mutable_parameter()->set_value(trigger.SerializeAsString());
    } else {
        tron::TransferContract transfer;
        transfer.set_owner_address(bytes(f.transfer.owner));
        transfer.set_to_address(bytes(f.transfer.to));
        transfer.set_amount(f.transfer.amount);
        contract.set_type(tron::Contract::TransferContract);
        contract.mutable_parameter()->set_value(transfer.SerializeAsString());
    }
    contract.set_permission_id(f.permissionId);
    return contract;
}

QByteArray tronRaw(const TronRawFields& f)
{
    tron::TransactionRaw raw;
    raw.set_ref_block_bytes(bytes(f.refBlockBytes));
    raw.set_ref_block_num(f.refBlockNum);
    raw.set_ref_block_hash(bytes(f.refBlockHash));
    raw.set_expiration(f.expiration);
    raw.set_data(bytes(f.data));
    raw.set_timestamp(f.timestamp);
    raw.set_fee_limit(f.feeLimit);
    for (const TronContractFields& contract : f.contracts)
        *raw.add_contract() = tronContract(contract);
    return serialized(raw);
}

std::optional<TronRawView> tronReadRaw(const QByteArray& data)
{
    const std::optional<tron::TransactionRaw> raw = parsed<tron::TransactionRaw>(data);
    if (!raw)
        return std::nullopt;
    TronRawView view;
    view.serialized = serialized(*raw);
    view.expiration = raw->expiration();
    for (const tron::Contract& contract : raw->contract()) {
        TronContractView out;
        out.type = int(contract.type());
        const std::string& value = contract.parameter().value();
        tron::TransferContract transfer;
        if (transfer.ParseFromString(value))
            out.transfer
                = TronTransfer { bytesOf(transfer.owner_address()), bytesOf(transfer.to_address()), transfer.amount() };
        tron::TriggerSmartContract trigger;
        if (trigger.ParseFromString(value))
            out.trigger = TronTrigger { bytesOf(trigger.owner_address()), bytesOf(trigger.contract_address()),
                trigger.call_value(), bytesOf(trigger.data()), trigger.call_token_value(), trigger.token_id() };
        view.contracts << out;
    }
    return view;
}

std::optional<QByteArray> tronWithFeeLimit(const QByteArray& data, qint64 feeLimit)
{
    std::optional<tron::TransactionRaw> raw = parsed<tron::TransactionRaw>(data);
    if (!raw)
        return std::nullopt;
    raw->set_fee_limit(feeLimit);
    return serialized(*raw);
}

std::optional<QByteArray> tronTransaction(const QByteArray& data, const QByteArray& signature)
{
    tron::Transaction transaction;
    if (!transaction.mutable_raw_data()->ParseFromArray(data.constData(), int(data.size())))
        return std::nullopt;
    transaction.add_signature(bytes(signature));
    return serialized(transaction);
}

constexpr Table kTable {
    kTableVersion,
    evmSigningInput,
    evmWithNonce,
    evmSigned,
    solanaSigningInput,
    solanaSigned,
    suiSigningInput,
    suiSigned,
    tronRaw,
    tronReadRaw,
    tronWithFeeLimit,
    tronTransaction,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const Table* tolvana_wallet_signing()
{
    return &kTable;
}
