#include "walletcore/SolanaSigner.h"

#include "walletcore/Base58.h"
#include "walletcore/Ed25519.h"
#include "walletcore/SignerSupport.h"
#include "walletcore/SolanaMessage.h"

namespace tolvana::walletcore {

namespace {
using namespace walletcore::solana;

void appendLittle(Bytes& out, std::uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

Instruction systemTransfer(const PublicKey& from, const PublicKey& to, std::uint64_t lamports)
{
    Bytes data;
    appendLittle(data, 2, 4); // Transfer
    appendLittle(data, lamports, 8);
    return { kSystemProgram, { { from, true, true }, { to, false, true } }, data };
}

Instruction transferChecked(const PublicKey& source, const PublicKey& mint, const PublicKey& destination,
    const PublicKey& owner, std::uint64_t amount, std::uint32_t decimals)
{
    if (decimals > 255)
        throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "decimals must be below 256");
    Bytes data { 12 }; // TransferChecked
    appendLittle(data, amount, 8);
    data.push_back(static_cast<std::uint8_t>(decimals));
    return { kTokenProgram,
        { { source, false, true }, { mint, false, false }, { destination, false, true }, { owner, true, false } },
        data };
}

Instruction createAssociatedAccount(
    const PublicKey& payer, const PublicKey& account, const PublicKey& owner, const PublicKey& mint)
{
    return { kAssociatedTokenProgram,
        { { payer, true, true }, { account, false, true }, { owner, false, false }, { mint, false, false },
            { kSystemProgram, false, false }, { kTokenProgram, false, false } },
        {} };
}

std::vector<Instruction> computeBudget(const solana::SigningInput& input)
{
    std::vector<Instruction> out;
    if (input.has_priority_fee_limit()) {
        Bytes data { 2 }; // SetComputeUnitLimit
        appendLittle(data, input.priority_fee_limit().limit(), 4);
        out.push_back({ kComputeBudgetProgram, {}, data });
    }
    if (input.has_priority_fee_price()) {
        Bytes data { 3 }; // SetComputeUnitPrice
        appendLittle(data, input.priority_fee_price().price(), 8);
        out.push_back({ kComputeBudgetProgram, {}, data });
    }
    return out;
}

std::uint8_t index8(std::uint32_t value, const char* what)
{
    if (value > 255)
        throw SigningFailure(SigningError::ERROR_INVALID_INPUT, std::string(what) + " must be below 256");
    return static_cast<std::uint8_t>(value);
}

// Serialises a v0 message as given and answers the signer's slot in it.
Bytes compileV0(
    const solana::MessageV0& m, const PublicKey& signer, std::size_t& signerIndex, std::size_t& signatureCount)
{
    const auto& h = m.header();
    if (m.account_keys_size() == 0 || h.num_required_signatures() == 0
        || h.num_required_signatures() > static_cast<std::uint32_t>(m.account_keys_size()))
        throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "message header does not match its accounts");
    Bytes out { 0x80, index8(h.num_required_signatures(), "signature count"),
        index8(h.num_readonly_signed_accounts(), "read-only signed count"),
        index8(h.num_readonly_unsigned_accounts(), "read-only unsigned count") };
    appendCompactU16(out, static_cast<std::size_t>(m.account_keys_size()));
    signerIndex = SIZE_MAX;
    for (int i = 0; i < m.account_keys_size(); ++i) {
        const PublicKey key = parseKey(m.account_keys(i), "account key");
        if (key == signer && static_cast<std::uint32_t>(i) < h.num_required_signatures())
            signerIndex = static_cast<std::size_t>(i);
        out.insert(out.end(), key.begin(), key.end());
    }
    if (signerIndex == SIZE_MAX)
        throw SigningFailure(SigningError::ERROR_INVALID_ADDRESS, "the key is not a required signer of the message");
    const PublicKey blockhash = parseKey(m.recent_blockhash(), "recent blockhash");
    out.insert(out.end(), blockhash.begin(), blockhash.end());
    appendCompactU16(out, static_cast<std::size_t>(m.instructions_size()));
    for (const auto& ix : m.instructions()) {
        out.push_back(index8(ix.program_id_index(), "program id index"));
        appendCompactU16(out, static_cast<std::size_t>(ix.account_indexes_size()));
        for (auto index : ix.account_indexes())
            out.push_back(index8(index, "account index"));
        appendCompactU16(out, ix.program_data().size());
        out.insert(out.end(), ix.program_data().begin(), ix.program_data().end());
    }
    appendCompactU16(out, static_cast<std::size_t>(m.address_table_lookups_size()));
    for (const auto& lookup : m.address_table_lookups()) {
        const PublicKey key = parseKey(lookup.account_key(), "lookup table key");
        out.insert(out.end(), key.begin(), key.end());
        appendCompactU16(out, static_cast<std::size_t>(lookup.writable_indexes_size()));
        for (auto index : lookup.writable_indexes())
            out.push_back(index8(index, "writable index"));
        appendCompactU16(out, static_cast<std::size_t>(lookup.readonly_indexes_size()));
        for (auto index : lookup.readonly_indexes())
            out.push_back(index8(index, "read-only index"));
    }
    signatureCount = h.num_required_signatures();
    return out;
}
} // namespace

solana::SigningOutput SolanaSigner::sign(const solana::SigningInput& input)
{
    solana::SigningOutput output;
    try {
        const SecretBytes key = signingKey(input.private_key(), Curve::Ed25519);
        const Bytes publicKeyBytes = ed25519::publicKey(key);
        PublicKey self;
        std::copy(publicKeyBytes.begin(), publicKeyBytes.end(), self.begin());
        if (!input.sender().empty() && parseKey(input.sender(), "sender") != self)
            throw SigningFailure(SigningError::ERROR_INVALID_ADDRESS, "sender is not the address of the key");

        Bytes message;
        std::size_t signerIndex = 0, signatureCount = 1;
        if (input.has_raw_message()) {
            if (!input.raw_message().has_v0())
                throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "raw message without a v0 message");
            message = compileV0(input.raw_message().v0(), self, signerIndex, signatureCount);
        } else {
            const PublicKey blockhash = parseKey(input.recent_blockhash(), "recent blockhash");
            std::vector<Instruction> instructions = computeBudget(input);
            switch (input.transaction_type_case()) {
            case solana::SigningInput::kTransferTransaction: {
                const auto& t = input.transfer_transaction();
                instructions.push_back(systemTransfer(self, parseKey(t.recipient(), "recipient"), t.value()));
                break;
            }
            case solana::SigningInput::kTokenTransferTransaction: {
                const auto& t = input.token_transfer_transaction();
                const PublicKey mint = parseKey(t.token_mint_address(), "token mint address");
                const PublicKey source = t.sender_token_address().empty()
                    ? associatedTokenAddress(self, mint)
                    : parseKey(t.sender_token_address(), "sender token address");
                instructions.push_back(transferChecked(source, mint,
                    parseKey(t.recipient_token_address(), "recipient token address"), self, t.amount(), t.decimals()));
                break;
            }
            case solana::SigningInput::kCreateAndTransferTokenTransaction: {
                const auto& t = input.create_and_transfer_token_transaction();
                const PublicKey mint = parseKey(t.token_mint_address(), "token mint address");
                const PublicKey recipient = parseKey(t.recipient_main_address(), "recipient");
                const PublicKey source = t.sender_token_address().empty()
                    ? associatedTokenAddress(self, mint)
                    : parseKey(t.sender_token_address(), "sender token address");
                const PublicKey destination = associatedTokenAddress(recipient, mint);
                instructions.push_back(createAssociatedAccount(self, destination, recipient, mint));
                instructions.push_back(transferChecked(source, mint, destination, self, t.amount(), t.decimals()));
                break;
            }
            default:
                throw SigningFailure(SigningError::ERROR_INVALID_INPUT, "no transaction to sign");
            }
            message = compileLegacyMessage(self, instructions, blockhash);
        }

        const Bytes signature = ed25519::sign(key, message);
        Bytes transaction;
        appendCompactU16(transaction, signatureCount);
        for (std::size_t i = 0; i < signatureCount; ++i) {
            if (i == signerIndex)
                transaction.insert(transaction.end(), signature.begin(), signature.end());
            else
                transaction.insert(transaction.end(), 64, 0); // other signers fill theirs in
        }
        transaction.insert(transaction.end(), message.begin(), message.end());
        output.set_encoded(base58::encode(transaction));
    } catch (...) {
        output.Clear();
        setFailure(output);
    }
    return output;
}

} // namespace tolvana::walletcore
