#include "wallet/context/token/TokenListHandler.h"

#include "HandlerFixture.h"
#include "wallet/context/RepositoryProviders.h"
#include "wallet/context/token/CoinInfoHandler.h"
#include "wallet/core/AddressFormatter.h"

using namespace handlertest;

TEST_F(HandlerTest, TokensAreAddedCheckedSearchedAndReadInTheirDecimals)
{
    const AccountBean account = nodeWallet();
    const auto chain = chainNamed(QStringLiteral("Anvil"));
    auto repository = in([] { return tokenListRepositoryProvider(); });
    auto h = in([&] {
        return std::make_shared<TokenListHandler>(
            TokenListHandler::makeStore(), chain, account, repository, chains(), core().rpcService(), recorder());
    });
    const QString contract = AddressFormatter::toEIP55(token());
    ASSERT_NE(contract, contract.toLower()) << "the test token's address has letters";
    // The checksum with one letter's case turned: a typing slip the checksum catches.
    QString slipped = contract;
    const qsizetype letter = slipped.indexOf(QRegularExpression(QStringLiteral("[a-fA-F]")), 2);
    slipped[letter] = slipped[letter].isUpper() ? slipped[letter].toLower() : slipped[letter].toUpper();

    struct Case {
        QString name, contract;
        std::optional<qint64> cId;
        QString toast;
    } refused[] = {
        { QString(), contract, chain->cId, QStringLiteral("请输入名称") },
        { QStringLiteral("TUSD"), QString(), chain->cId, QStringLiteral("请输入合约地址") },
        { QStringLiteral("TUSD"), slipped, chain->cId, QStringLiteral("合约地址格式错误") },
        { QStringLiteral("TUSD"), contract.left(41), chain->cId, QStringLiteral("合约地址格式错误") },
        { QStringLiteral("TUSD"), contract.toLower(), std::nullopt,
            QStringLiteral("请选择网络 ") }, // no format check without a network
        { QStringLiteral("TUSD"),
            AddressFormatter::toEIP55(QStringLiteral("0x00000000000000000000000000000000000000aa")), chain->cId,
            QStringLiteral("合约不存在") },
    };
    for (const Case& c : refused) {
        toasts.clear();
        EXPECT_FALSE(await(in([&] { return h->addTokenAddress(c.name, c.contract, QStringLiteral("6"), c.cId); })))
            << c.toast.toStdString();
        EXPECT_EQ(toasts.value(0), c.toast);
    }
    // Decimals the contract does not report are refused: every later amount would be off by powers of ten.
    EXPECT_FALSE(await(
        in([&] { return h->addTokenAddress(QStringLiteral("TUSD"), contract, QStringLiteral("18"), chain->cId); })));
    ASSERT_TRUE(h->state().tokenList.value_or(QList<TokenBalancePair>()).isEmpty());
    // Written all in lower case the address carries no checksum and is taken,
    // kept in its checksummed form; the same token in upper case is no second one.
    EXPECT_TRUE(await(in([&] {
        return h->addTokenAddress(QStringLiteral("TUSD"), contract.toLower(), QStringLiteral("6"), chain->cId);
    })));
    EXPECT_TRUE(await(in([&] {
        return h->addTokenAddress(
            QStringLiteral("TUSD"), QStringLiteral("0x") + contract.mid(2).toUpper(), QStringLiteral("6"), chain->cId);
    })));
    ASSERT_TRUE(h->state().tokenList);
    ASSERT_EQ(h->state().tokenList->size(), 1);
    const TokenBalancePair pair = h->state().tokenList->first();
    EXPECT_EQ(pair.first.name, QStringLiteral("TUSD"));
    EXPECT_EQ(pair.first.address, contract);

    await(in([&] { return h->filter(QStringLiteral("usd")); }));
    EXPECT_EQ(h->state().tokenList->size(), 1);
    await(in([&] { return h->filter(QStringLiteral("nothing")); }));
    EXPECT_TRUE(h->state().tokenList->isEmpty());
    await(in([&] { return h->filter(contract.mid(2, 6).toUpper()); }));
    EXPECT_EQ(h->state().tokenList->size(), 1) << "the contract matches in any case";

    // The owner's token balance in the token's own 6 decimals.
    const AssetBean line = await(in([&] { return h->getAssetBean(pair.first, addressOn(account, chain->cId)->aaId); }));
    EXPECT_EQ(line.amount->decimals, 6);
    EXPECT_EQ(line.amount->value, AmountFormatter::BigInt("1000000000000000000000000000000"));

    // The coin page of the token: nothing stored yet, an empty history.
    auto coins = in([] { return coinInfoRepositoryProvider(); });
    const auto coin = std::make_shared<CoinInfoHandler>(
        CoinInfoHandler::makeStore(), addressOn(account, chain->cId), line, coins, chains());
    EXPECT_EQ(coin->chainBean(), chain);
    await(in([&] { return coin->fetchOwnBalance(); }));
    ASSERT_TRUE(coin->state().tranList);
    EXPECT_TRUE(coin->state().tranList->isEmpty());
}
