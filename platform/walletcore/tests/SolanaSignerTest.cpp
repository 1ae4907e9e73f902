#include "walletcore/SolanaSigner.h"

#include "TestVectors.h"
#include "walletcore/Base58.h"
#include "walletcore/Ed25519.h"
#include "walletcore/SolanaMessage.h"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace tolvana::walletcore;
using namespace wctest;

namespace {
const Bytes kKey(32, 0x21);
const std::string kRecipient = "HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk";
const std::string kMint = "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v";
const std::string kComputeBudget = "ComputeBudget111111111111111111111111111111";
const std::string kSystem = "11111111111111111111111111111111";
const std::string kToken = "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA";
const std::string kAssociated = "ATokenGPvbdGVxr1b2hvZbsiqW5xWH25efTNsLJA8knL";

std::string blockhash()
{
    return base58::encode(Bytes(32, 0x42));
}

std::string senderAddress()
{
    return base58::encode(ed25519::publicKey(SecretBytes(kKey)));
}

struct ParsedInstruction {
    std::string program;
    std::vector<std::string> accounts;
    Bytes data;
};

// A signed legacy transaction taken apart: signatures, header, keys and
// instructions, with every signature checked by libsodium over the message.
struct ParsedTransaction {
    std::vector<Bytes> signatures;
    Bytes message;
    Bytes header;
    std::vector<std::string> keys;
    std::string blockhash;
    std::vector<ParsedInstruction> instructions;
};

std::size_t compact(const Bytes& b, std::size_t& at)
{
    std::size_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = b.at(at++);
        value |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

ParsedTransaction parse(const std::string& encoded)
{
    ParsedTransaction tx;
    const Bytes raw = *base58::decode(encoded);
    std::size_t at = 0;
    const std::size_t sigs = compact(raw, at);
    for (std::size_t i = 0; i < sigs; ++i, at += 64)
        tx.signatures.emplace_back(raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + 64));
    tx.message.assign(raw.begin() + static_cast<long>(at), raw.end());
    const Bytes& m = tx.message;
    std::size_t p = 0;
    if (m[0] & 0x80)
        ++p; // version prefix
    tx.header.assign(m.begin() + static_cast<long>(p), m.begin() + static_cast<long>(p + 3));
    p += 3;
    const std::size_t keys = compact(m, p);
    for (std::size_t i = 0; i < keys; ++i, p += 32)
        tx.keys.push_back(base58::encode(m.data() + p, 32));
    tx.blockhash = base58::encode(m.data() + p, 32);
    p += 32;
    const std::size_t count = compact(m, p);
    for (std::size_t i = 0; i < count; ++i) {
        ParsedInstruction ix;
        ix.program = tx.keys.at(m.at(p++));
        const std::size_t accounts = compact(m, p);
        for (std::size_t a = 0; a < accounts; ++a)
            ix.accounts.push_back(tx.keys.at(m.at(p++)));
        const std::size_t length = compact(m, p);
        ix.data.assign(m.begin() + static_cast<long>(p), m.begin() + static_cast<long>(p + length));
        p += length;
        tx.instructions.push_back(ix);
    }
    return tx;
}

bool verifies(const Bytes& signature, const std::string& signer, const Bytes& message)
{
    const Bytes key = *base58::decode(signer);
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.data()) == 0;
}

solana::SigningInput baseInput()
{
    solana::SigningInput input;
    input.set_private_key(str(kKey));
    input.set_sender(senderAddress());
    input.set_recent_blockhash(blockhash());
    return input;
}

std::string le(std::uint64_t v, int width)
{
    Bytes out;
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return hex(out);
}
} // namespace

TEST(SolanaSigner, TransferWithPriorityFeeVerifiesWithLibsodium)
{
    auto input = baseInput();
    input.mutable_transfer_transaction()->set_recipient(kRecipient);
    input.mutable_transfer_transaction()->set_value(1'500'000'000);
    input.mutable_priority_fee_price()->set_price(12345);
    input.mutable_priority_fee_limit()->set_limit(200000);
    const auto output = SolanaSigner::sign(input);
    ASSERT_EQ(output.error(), SigningError::OK) << output.error_message();

    const ParsedTransaction tx = parse(output.encoded());
    ASSERT_EQ(tx.signatures.size(), 1u);
    EXPECT_TRUE(verifies(tx.signatures[0], senderAddress(), tx.message));
    EXPECT_EQ(hex(tx.header), "010002");
    EXPECT_EQ(tx.keys, (std::vector<std::string> { senderAddress(), kRecipient, kComputeBudget, kSystem }));
    EXPECT_EQ(tx.blockhash, blockhash());
    ASSERT_EQ(tx.instructions.size(), 3u);
    EXPECT_EQ(tx.instructions[0].program, kComputeBudget);
    EXPECT_EQ(hex(tx.instructions[0].data), "02" + le(200000, 4));
    EXPECT_EQ(tx.instructions[1].program, kComputeBudget);
    EXPECT_EQ(hex(tx.instructions[1].data), "03" + le(12345, 8));
    EXPECT_EQ(tx.instructions[2].program, kSystem);
    EXPECT_EQ(tx.instructions[2].accounts, (std::vector<std::string> { senderAddress(), kRecipient }));
    EXPECT_EQ(hex(tx.instructions[2].data), "02000000" + le(1'500'000'000, 8));

    // A tampered message no longer verifies.
    Bytes altered = tx.message;
    altered.back() ^= 1;
    EXPECT_FALSE(verifies(tx.signatures[0], senderAddress(), altered));
}

TEST(SolanaSigner, TokenTransfersUseTransferChecked)
{
    const std::string recipientToken = base58::encode(Bytes(32, 0x55));
    auto input = baseInput();
    auto* t = input.mutable_token_transfer_transaction();
    t->set_token_mint_address(kMint);
    t->set_recipient_token_address(recipientToken);
    t->set_amount(4'200'000);
    t->set_decimals(6);
    const auto output = SolanaSigner::sign(input);
    ASSERT_EQ(output.error(), SigningError::OK) << output.error_message();
    const ParsedTransaction tx = parse(output.encoded());
    EXPECT_TRUE(verifies(tx.signatures.at(0), senderAddress(), tx.message));
    ASSERT_EQ(tx.instructions.size(), 1u) << "no compute budget instructions without priority fields";
    const auto& ix = tx.instructions[0];
    EXPECT_EQ(ix.program, kToken);
    EXPECT_EQ(hex(ix.data), "0c" + le(4'200'000, 8) + "06");
    ASSERT_EQ(ix.accounts.size(), 4u);
    EXPECT_EQ(ix.accounts[1], kMint);
    EXPECT_EQ(ix.accounts[2], recipientToken);
    EXPECT_EQ(ix.accounts[3], senderAddress());
    // The source is the sender's associated token account: a program address
    // off the curve.
    const auto source = *base58::decode(ix.accounts[0]);
    EXPECT_FALSE(ed25519::isOnCurve(source));
}

TEST(SolanaSigner, CreateAndTransferOpensTheRecipientsAccountFirst)
{
    auto input = baseInput();
    auto* t = input.mutable_create_and_transfer_token_transaction();
    t->set_recipient_main_address(kRecipient);
    t->set_token_mint_address(kMint);
    t->set_sender_token_address(base58::encode(Bytes(32, 0x66)));
    t->set_amount(10);
    t->set_decimals(9);
    input.mutable_priority_fee_price()->set_price(1);
    const auto output = SolanaSigner::sign(input);
    ASSERT_EQ(output.error(), SigningError::OK) << output.error_message();
    const ParsedTransaction tx = parse(output.encoded());
    EXPECT_TRUE(verifies(tx.signatures.at(0), senderAddress(), tx.message));
    ASSERT_EQ(tx.instructions.size(), 3u);
    EXPECT_EQ(tx.instructions[0].program, kComputeBudget);
    const auto& create = tx.instructions[1];
    EXPECT_EQ(create.program, kAssociated);
    EXPECT_EQ(create.accounts,
        (std::vector<std::string> { senderAddress(), create.accounts.at(1), kRecipient, kMint, kSystem, kToken }));
    const auto& transfer = tx.instructions[2];
    EXPECT_EQ(transfer.program, kToken);
    EXPECT_EQ(transfer.accounts.at(2), create.accounts.at(1)) << "the transfer pays into the new account";
    EXPECT_EQ(hex(transfer.data), "0c" + le(10, 8) + "09");
}

TEST(SolanaSigner, RawV0MessageIsSignedAsGiven)
{
    // Two required signers, ours second: our slot gets the signature, the
    // other stays zero for its owner to fill.
    const std::string other = base58::encode(Bytes(32, 0x77));
    auto input = baseInput();
    input.clear_recent_blockhash();
    auto* m = input.mutable_raw_message()->mutable_v0();
    m->mutable_header()->set_num_required_signatures(2);
    m->mutable_header()->set_num_readonly_signed_accounts(0);
    m->mutable_header()->set_num_readonly_unsigned_accounts(1);
    m->add_account_keys(other);
    m->add_account_keys(senderAddress());
    m->add_account_keys(kSystem);
    m->set_recent_blockhash(blockhash());
    auto* ix = m->add_instructions();
    ix->set_program_id_index(2);
    ix->add_account_indexes(0);
    ix->add_account_indexes(1);
    ix->set_program_data(str(unhex("0200000001000000000000")));
    auto* lookup = m->add_address_table_lookups();
    lookup->set_account_key(base58::encode(Bytes(32, 0x88)));
    lookup->add_writable_indexes(3);
    lookup->add_readonly_indexes(4);
    lookup->add_readonly_indexes(5);

    const auto output = SolanaSigner::sign(input);
    ASSERT_EQ(output.error(), SigningError::OK) << output.error_message();
    const ParsedTransaction tx = parse(output.encoded());
    ASSERT_EQ(tx.signatures.size(), 2u);
    EXPECT_EQ(tx.signatures[0], Bytes(64, 0));
    EXPECT_TRUE(verifies(tx.signatures[1], senderAddress(), tx.message));
    EXPECT_EQ(tx.message[0], 0x80);
    EXPECT_EQ(hex(tx.header), "020001");
    // The lookup table closes the message: key, [3], [4, 5].
    EXPECT_EQ(hex(Bytes(tx.message.end() - 38, tx.message.end())), "01" + hex(Bytes(32, 0x88)) + "0103" + "020405");

    // A message the key does not have to sign is refused.
    m->set_account_keys(1, base58::encode(Bytes(32, 0x99)));
    EXPECT_EQ(SolanaSigner::sign(input).error(), SigningError::ERROR_INVALID_ADDRESS);
}

TEST(SolanaSigner, BadInputsGiveErrors)
{
    struct Case {
        std::string name;
        std::function<void(solana::SigningInput&)> change;
        SigningError error;
    } cases[] = {
        { "short key", [](auto& in) { in.set_private_key(std::string(31, 'k')); }, SigningError::ERROR_INVALID_KEY },
        { "sender of another key", [](auto& in) { in.set_sender(kRecipient); }, SigningError::ERROR_INVALID_ADDRESS },
        { "bad recipient", [](auto& in) { in.mutable_transfer_transaction()->set_recipient("0OIl"); },
            SigningError::ERROR_INVALID_ADDRESS },
        { "no blockhash", [](auto& in) { in.clear_recent_blockhash(); }, SigningError::ERROR_INVALID_ADDRESS },
        { "no transaction", [](auto& in) { in.clear_transfer_transaction(); }, SigningError::ERROR_INVALID_INPUT },
        { "decimals over a byte",
            [](auto& in) {
                auto* t = in.mutable_token_transfer_transaction();
                t->set_token_mint_address(kMint);
                t->set_recipient_token_address(kRecipient);
                t->set_decimals(256);
            },
            SigningError::ERROR_INVALID_INPUT },
    };
    for (const auto& c : cases) {
        auto input = baseInput();
        input.mutable_transfer_transaction()->set_recipient(kRecipient);
        input.mutable_transfer_transaction()->set_value(1);
        c.change(input);
        const auto output = SolanaSigner::sign(input);
        EXPECT_EQ(output.error(), c.error) << c.name << ": " << output.error_message();
        EXPECT_TRUE(output.encoded().empty()) << c.name;
    }
}

TEST(SolanaSigner, AssociatedTokenAddresses)
{
    // Computed apart from this library (Python, Euler's criterion for the
    // curve test). Both need the second bump: the first hash is on the curve.
    struct Case {
        std::string owner, account;
    } cases[] = {
        { kRecipient, "5N3f1tj9v1vc5TUZ8S7mCAnVmjVKrfnzXWhxLaxyZAgt" },
        { base58::encode(Bytes(32, 0x02)), "8Ae4vjYTZ5Z8mq2GJMUXpU2LDKMsqDaA7Tg7sZ85Gz9T" },
    };
    const auto mint = solana::parseKey(kMint, "mint");
    for (const auto& c : cases)
        EXPECT_EQ(solana::keyText(solana::associatedTokenAddress(solana::parseKey(c.owner, "owner"), mint)), c.account);
}
