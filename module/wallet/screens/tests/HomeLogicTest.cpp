// The decisions of the wallet home and the transaction lists, as tables: the
// chain picker's order, the rows under a search, what a scanned text is, where
// a banner leads, and one row per transaction with its title.
#include "wallet/core/WalletCoreError.h"
#include "wallet/lists/TranRows.h"
#include "wallet/screens/HomePageLogic.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<ChainBean> chain(qint64 cId, qint64 family, qint64 network, qint64 order)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainId = family;
    c->networkId = network;
    c->orderBy = order;
    c->chainName = QStringLiteral("chain%1").arg(cId);
    c->decimals = 18;
    return c;
}

AssetBean line(qint64 cId, const QString& name, std::optional<qint64> coinId, const QString& amount)
{
    AssetBean a;
    a.cId = cId;
    a.name = name;
    a.symbol = name.toUpper();
    a.coinId = coinId;
    a.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(AmountFormatter::BigInt(amount.toStdString()), 0));
    return a;
}

AccountBean accountOn(const QList<qint64>& cIds)
{
    AccountBean account;
    for (const qint64 cId : cIds) {
        auto a = std::make_shared<AddressBean>();
        a->cId = cId;
        a->aaId = 100 + cId;
        a->address = QStringLiteral("addr%1").arg(cId);
        account.addresses->append(a);
    }
    return account;
}

const QList<std::shared_ptr<ChainBean>> kChains { chain(1, 60, 1, 30), chain(2, 60, 56, 10), chain(3, 501, 101, 20),
    chain(4, 195, 728126428, 40) };

std::shared_ptr<ChainBean> chainOf(qint64 cId)
{
    for (const auto& c : kChains)
        if (c->cId == cId)
            return c;
    return nullptr;
}

TranBean tran(
    qint64 cId, const QString& txId, const QString& contract, int type = 0, bool received = false, int status = 0)
{
    TranBean t;
    t.cId = cId;
    t.txId = txId;
    t.contract = contract;
    t.type = type;
    t.direction = received;
    t.status = status;
    t.from = QStringLiteral("0xfrom");
    t.to = QStringLiteral("0xto");
    return t;
}

} // namespace

TEST(HomePageLogic, ChainPickerListsTheWalletsChainsByOrderAllChainsFirst)
{
    // Chains 2, 3 and 1 by their order values; 9 has no entry: last, or left out.
    EXPECT_EQ(HomePageLogic::pickerChainIds({ 1, 9, 3, 2, 1 }, chainOf, true), (QList<qint64> { -1, 2, 3, 1 }));
    EXPECT_EQ(HomePageLogic::pickerChainIds({ 1, 9, 3, 2 }, chainOf, false), (QList<qint64> { -1, 2, 3, 1, 9 }));
    EXPECT_EQ(HomePageLogic::pickerChainIds({}, chainOf, true), (QList<qint64> { -1 }));
}

TEST(HomePageLogic, TokensAreAddedOnTheChainsThatTakeThemOnly)
{
    // Chain 5 is Bitcoin's, which has no tokens; 9 the catalogue does not know.
    const auto withBitcoin = [](qint64 cId) { return cId == 5 ? chain(5, 0, 0, 5) : chainOf(cId); };
    EXPECT_EQ(HomePageLogic::tokenChainIds({ 1, 5, 9, 3, 2, 4 }, withBitcoin), (QList<qint64> { 2, 3, 1, 4 }));
    EXPECT_TRUE(HomePageLogic::tokenChainIds({ 5 }, withBitcoin).isEmpty());
}

TEST(HomePageLogic, RowsGroupACoinAcrossChainsAndSearchItsNameInAnyCase)
{
    ChainMap chains;
    for (const auto& c : kChains)
        chains.insert(c->cId, c);
    const QList<AssetBean> lines { line(1, QStringLiteral("usdt"), 7, QStringLiteral("5")),
        line(2, QStringLiteral("usdt"), 7, QStringLiteral("3")), line(3, QStringLiteral("sol"), std::nullopt, "1") };
    const QList<MutilChainAssetBean> all = HomePageLogic::rows(lines, QString(), chains);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].assets.size(), 2) << "one row for the coin on two chains";
    EXPECT_TRUE(all[0].amount.startsWith(QLatin1Char('8'))) << all[0].amount.toStdString() << ": summed";
    EXPECT_EQ(all[0].chainIcon, QStringLiteral("-"));
    EXPECT_EQ(HomePageLogic::rows(lines, QStringLiteral("USD"), chains).size(), 1) << "capitals find small letters";
    EXPECT_TRUE(HomePageLogic::rows(lines, QStringLiteral("USDT "), chains).isEmpty());
    // The search reads the name, not the symbol shown.
    QList<AssetBean> renamed { line(1, QStringLiteral("tether"), std::nullopt, "1") };
    EXPECT_TRUE(HomePageLogic::rows(renamed, QStringLiteral("usdt"), chains).isEmpty());
    EXPECT_TRUE(HomePageLogic::rows({}, QString(), chains).isEmpty());
}

TEST(HomePageLogic, AScannedTextIsAnAddressOfAFamilyTheWalletHolds)
{
    const auto isValid = [](const QString& text, int coinType) {
        return (coinType == 60 && text.startsWith(QLatin1String("0x"))) || (coinType == 195 && text.startsWith('T'))
            || (coinType == 501 && !text.isEmpty() && text.size() > 30);
    };
    const QList<qint64> held { 1, 3 };
    struct Case {
        QString text;
        std::optional<qint64> family;
        QString address;
        const char* failure;
    } cases[] = {
        { QStringLiteral("ethereum:0xabc?value=1"), 60, QStringLiteral("0xabc"), nullptr },
        { QStringLiteral("0xdef"), 60, QStringLiteral("0xdef"), nullptr },
        // Valid for EVM and for Solana: the last family of the table in its order wins.
        { QStringLiteral("0x") + QString(40, 'a'), 501, QStringLiteral("0x") + QString(40, 'a'), nullptr },
        { QStringLiteral("hello"), std::nullopt, {}, HomePageLogic::kUnsupportedAddress },
        { QString(), std::nullopt, {}, HomePageLogic::kUnsupportedAddress }, // a cancelled scan
        { QStringLiteral("TXYZ"), std::nullopt, {}, HomePageLogic::kNoNetworkAddress }, // no Tron address
    };
    for (const Case& c : cases) {
        try {
            const HomePageLogic::Scanned found = HomePageLogic::scanned(c.text, kChains, held, isValid);
            ASSERT_TRUE(c.family) << c.text.toStdString();
            EXPECT_EQ(found.coinType, *c.family) << c.text.toStdString();
            EXPECT_EQ(found.address, c.address);
        } catch (const WalletCoreError& e) {
            ASSERT_TRUE(c.failure) << c.text.toStdString() << ": " << e.what();
            EXPECT_EQ(e.message(), QString::fromUtf8(c.failure));
        }
    }
}

TEST(HomePageLogic, BannersOpenInTheDappBrowserOnlyOverHttps)
{
    using T = HomePageLogic::BannerTarget;
    struct Case {
        QJsonObject banner;
        T target;
    } cases[] = {
        { { { "url", "https://dapp.test/x" } }, T::DappBrowser },
        { { { "url", "https://dapp.test/x" }, { "urlType", "4" } }, T::ExternalBrowser },
        { { { "url", "https://dapp.test/x" }, { "urlType", 4 } }, T::ExternalBrowser },
        { { { "url", "http://plain.test/x" } }, T::ExternalBrowser }, // never with the wallet's provider
        { { { "url", "ftp://x" } }, T::None },
        { { { "url", "" } }, T::None },
        { {}, T::None },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomePageLogic::bannerTarget(BannerBean { c.banner }), c.target)
            << HomePageLogic::bannerUrl(BannerBean { c.banner }).toStdString();
}

TEST(HomePageLogic, ADappBannerTakesTheBscAddressElseTheSolanaOne)
{
    const auto both = HomePageLogic::dappTarget(kChains, accountOn({ 2, 3 }));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->chain->cId, 2);
    EXPECT_EQ(both->address->address, QStringLiteral("addr2"));
    const auto solana = HomePageLogic::dappTarget(kChains, accountOn({ 1, 3 }));
    ASSERT_TRUE(solana);
    EXPECT_EQ(solana->chain->cId, 3);
    EXPECT_FALSE(HomePageLogic::dappTarget(kChains, accountOn({ 1, 4 })));
    EXPECT_FALSE(HomePageLogic::dappTarget(kChains, std::nullopt));
    EXPECT_EQ(HomePageLogic::totalText(QStringLiteral("$"), std::nullopt), QStringLiteral("$ 0.00"));
    EXPECT_EQ(HomePageLogic::totalText(QStringLiteral("¥"), QStringLiteral("12.30")), QStringLiteral("¥ 12.30"));
}

TEST(HomePageLogic, AWalletConnectCodeOpensOnTheCurrentEvmChainElseTheBscOne)
{
    for (const char* text : { "wc:abc@2?relay-protocol=irn&symKey=00", "  wc:t@1?bridge=x&key=y " })
        EXPECT_TRUE(HomePageLogic::isWalletConnectUri(QLatin1String(text))) << text;
    for (const char* text : { "wc:abc", "ethereum:0xabc@1", "WC:abc@1" })
        EXPECT_FALSE(HomePageLogic::isWalletConnectUri(QLatin1String(text))) << text;

    struct Case {
        QList<qint64> accountChains;
        qint64 current; // 0 for none
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        { { 1, 2, 3 }, 1, 1 }, // the current EVM chain
        { { 1, 2, 3 }, 3, 2 }, // Solana is current: the BSC one
        { { 1, 3 }, 3, 1 }, // no BSC address: the first EVM one
        { { 1, 2 }, 2, 2 }, { { 3, 4 }, 3, std::nullopt }, // no EVM address at all
    };
    for (const Case& c : cases) {
        std::shared_ptr<ChainBean> current;
        for (const auto& ch : kChains)
            if (ch->cId == c.current)
                current = ch;
        const auto target = HomePageLogic::walletConnectTarget(kChains, accountOn(c.accountChains), current);
        EXPECT_EQ(target ? std::optional<qint64>(target->chain->cId) : std::nullopt, c.expected) << c.current;
        if (target)
            EXPECT_EQ(target->address->cId, target->chain->cId);
    }
}

TEST(TranRows, OneRowPerTransactionShowingTheTokenMovement)
{
    const QList<TranBean> records {
        tran(1, QStringLiteral("0xAA"), QStringLiteral("coin")), // the fee of a token transfer
        tran(1, QStringLiteral(" 0xaa"), QStringLiteral("0xtoken")), // its token record
        tran(2, QStringLiteral("0xaa"), QStringLiteral("coin")), // same id on another chain
        tran(1, QString(), QStringLiteral("coin")), // not broadcast yet
        tran(1, QStringLiteral("  "), QStringLiteral("coin")), // blank ids are never merged
        tran(1, QStringLiteral("0xbb"), QStringLiteral("coin")),
    };
    const QList<TranBean> rows = TranRows::merge(records);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].contract, QStringLiteral("0xtoken"));
    EXPECT_EQ(rows[1].cId, 2);
    EXPECT_EQ(rows[2].txId, QString());
    EXPECT_EQ(rows[3].txId, QStringLiteral("  "));
    EXPECT_EQ(rows[4].txId, QStringLiteral("0xbb"));
    EXPECT_TRUE(TranRows::merge({}).isEmpty());
}

TEST(TranRows, TitlesPartiesAndAmounts)
{
    const auto same = [](const QString& text) { return text; };
    struct Case {
        TranBean tran;
        QString records, coin;
    } cases[] = {
        { tran(1, "0x1", "coin", 1), QStringLiteral("合约调用"), QStringLiteral("合约调用") },
        { tran(1, "0x1", "coin", 0, true), QStringLiteral("收款"), QStringLiteral("收款") },
        { tran(1, "0x1", "coin"), QStringLiteral("转账"), QStringLiteral("转账") },
        { tran(1, "0x1", "coin", 0, false, -2), QStringLiteral("转账 (待签名)"), QStringLiteral("转账") },
        { tran(1, "", "coin", 0, false, -1), QStringLiteral("转账 (待广播)"), QStringLiteral("转账") },
        { tran(1, "0x1", "coin", 0, false, -1), QStringLiteral("转账"), QStringLiteral("转账") },
        { tran(1, "0x1", "coin", 0, true, -2), QStringLiteral("收款"), QStringLiteral("收款") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranRows::recordsTitle(c.tran, same), c.records) << c.records.toStdString();
        EXPECT_EQ(TranRows::coinTitle(c.tran, same), c.coin);
    }
    TranBean in = tran(1, "0x1", "coin", 0, true);
    in.amount = TranBean::BigInt("1500000000000000000");
    EXPECT_EQ(TranRows::otherParty(in), QStringLiteral("0xfrom"));
    const QChar z(0x200B);
    EXPECT_EQ(TranRows::amountText(in), QStringLiteral("+ 1") + z + '.' + z + '5' + z + '0' + ' ');
    TranBean out = tran(1, "0x1", "coin");
    EXPECT_EQ(TranRows::otherParty(out), QStringLiteral("0xto"));
    EXPECT_TRUE(TranRows::amountText(out).startsWith(QStringLiteral("- 0")));
}
