// The plain rules behind the transfer, receive, wallet and network pages:
// the transfer's checks in their order with exact amounts, the receive
// network search, the address a wallet shows per network filter, the wallet
// list's first scroll, the help centre's address and the network form's
// address rules.
#include "wallet/pages/manage/AddChainFlow.h"
#include "wallet/pages/manage/ChainManagerPage.h"
#include "wallet/pages/manage/ReceiveSelectChainPage.h"
#include "wallet/pages/manage/SettingPage.h"
#include "wallet/pages/manage/ShownAddress.h"
#include "wallet/pages/manage/TransferChecks.h"
#include "wallet/pages/manage/WalletHomeActions.h"
#include "wallet/pages/manage/WalletManagerPage.h"

#include <gtest/gtest.h>

namespace {

using BigInt = TransferChecks::BigInt;

const QString kEvm = QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8");
const QString kTron = QStringLiteral("TLa2f6VPqDgRE67v1736s7bJ8Ray5wYjU7");

// Addresses are valid for their family only; "boom" makes the library fail.
bool fakeValid(const QString& address, int coinType)
{
    if (address == QLatin1String("boom"))
        throw std::runtime_error("library failure");
    if (coinType == 60)
        return address.startsWith(QLatin1String("0x")) && address.size() == 42;
    if (coinType == 195)
        return address.startsWith(QLatin1Char('T'));
    return false;
}

TransferChecks::Input native(const QString& amount, const QString& recipient = kEvm)
{
    TransferChecks::Input in;
    in.amountText = amount;
    in.recipient = recipient;
    in.sendingCoinType = 60;
    in.selectedCoinType = 60;
    in.native = true;
    in.balance = BigInt("1000000000000000000"); // 1 ETH
    in.decimals = 18;
    in.fee = BigInt("21000000000000"); // 0.000021 ETH
    in.isValid = fakeValid;
    return in;
}

} // namespace

TEST(TransferChecks, RefuseInTheirOrderAndCompareExactly)
{
    struct Case {
        const char* why;
        TransferChecks::Input input;
        QString failure;
    };
    TransferChecks::Input noCatalogue = native(QStringLiteral("0.1"));
    noCatalogue.sendingCoinType.reset();
    TransferChecks::Input token = native(QStringLiteral("5"));
    token.native = false;
    token.decimals = 6;
    token.balance = BigInt(5000000); // 5 tokens exactly
    token.nativeBalance = 0;
    TransferChecks::Input tokenWithFee = token;
    tokenWithFee.nativeBalance = token.fee;
    TransferChecks::Input tokenOver = tokenWithFee;
    tokenOver.amountText = QStringLiteral("5.000001");
    TransferChecks::Input tronAll = native(QStringLiteral("1"), kTron);
    tronAll.sendingCoinType = tronAll.selectedCoinType = 195;
    TransferChecks::Input tronOnEvm = native(QStringLiteral("1"), kTron);
    TransferChecks::Input keysLost = native(QStringLiteral("0.1"));
    keysLost.secretLost = true;
    TransferChecks::Input keysLostEmpty = native(QString(), QString());
    keysLostEmpty.secretLost = true;
    const QString reimport
        = QStringLiteral("该钱包的密钥已丢失，无法转账。请点首页的钱包名称，在钱包列表中重新导入它的助记词或私钥");
    const Case cases[] = {
        // text-check: allow (the wallet catalogue's source keys)
        { "a wallet without its secret, whatever was typed", keysLost, reimport },
        { "a wallet without its secret before an empty amount", keysLostEmpty, reimport },
        { "empty amount first", native(QString(), QString()), QStringLiteral("请输入转账数量") },
        { "then the recipient", native(QStringLiteral("0.1"), QString()), QStringLiteral("请输入收款地址") },
        { "a chain missing from the catalogue", noCatalogue, QStringLiteral("收款地址格式错误") },
        { "the library failing", native(QStringLiteral("0.1"), QStringLiteral("boom")),
            QStringLiteral("收款地址格式错误") },
        { "another family's address", tronOnEvm, QStringLiteral("转账地址输入错误") },
        { "more decimals than the coin has", native(QStringLiteral("0.0000000000000000001")),
            QStringLiteral("数量格式错误") },
        { "everything plus the fee", native(QStringLiteral("1")), QStringLiteral("可用余额不足") },
        { "everything but the fee passes", native(QStringLiteral("0.999979")), QString() },
        { "one unit over", native(QStringLiteral("0.999979000000000001")), QStringLiteral("可用余额不足") },
        { "on Tron the fee is not counted", tronAll, QString() },
        { "a token without the fee in the native coin", token, QStringLiteral("可用手续费不足") },
        { "a token's whole balance", tokenWithFee, QString() },
        { "a token one unit over", tokenOver, QStringLiteral("可用余额不足") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransferChecks::check(c.input).failure, c.failure) << c.why;
    // The amount sent is the amount typed, to the last unit.
    EXPECT_EQ(
        TransferChecks::check(native(QStringLiteral("0.123456789012345678"))).units, BigInt("123456789012345678"));
}

TEST(TransferChecks, TakePlainDecimalsOnlyAndNameThemInTheirOwnDigits)
{
    // What a field left after a deletion ("1007" less its "1", "1.5" less its
    // "1") is the amount sent, and is shown as that amount.
    const struct {
        const char* typed;
        const char* shown;
        BigInt units;
    } plain[] = {
        { "007", "7", BigInt("7000000000000000000") },
        { ".5", "0.5", BigInt("500000000000000000") },
        { "0.50", "0.5", BigInt("500000000000000000") },
        { "5.", "5", BigInt("5000000000000000000") },
        { "0.000000000000000001", "0.000000000000000001", BigInt(1) },
    };
    for (const auto& p : plain) {
        TransferChecks::Input in = native(QString::fromLatin1(p.typed));
        in.balance = BigInt("10000000000000000000");
        const TransferChecks::Result result = TransferChecks::check(in);
        EXPECT_TRUE(result.passed()) << p.typed << ": " << result.failure.toStdString();
        EXPECT_EQ(result.amount, QString::fromLatin1(p.shown)) << p.typed;
        EXPECT_EQ(result.units, p.units) << p.typed;
    }
    // Numbers in any other writing are no amount typed into the field.
    for (const char* other : { "1e-18", "1E2", "+7", "-1", " 7", "7 ", ".", "0x10", "1,5", "１" })
        // text-check: allow (the wallet catalogue's source key)
        EXPECT_EQ(TransferChecks::check(native(QString::fromUtf8(other))).failure, QStringLiteral("数量格式错误"))
            << other;
}

TEST(TransferChecks, AllFillsWhatTheFieldTakesNeverMore)
{
    // 1.23456789123456789 ETH: the field takes 8 decimals, cut toward zero.
    EXPECT_EQ(TransferChecks::availableText(AmountFormatter::of(BigInt("1234567891234567890"), 18)),
        QStringLiteral("1.23456789"));
    // A rounded display (1.999999999 → "2.00") would be refused; the cut is not.
    EXPECT_EQ(
        TransferChecks::availableText(AmountFormatter::of(BigInt("1999999999"), 9)), QStringLiteral("1.99999999"));
    EXPECT_EQ(TransferChecks::availableText(AmountFormatter::of(BigInt(5000000), 6)), QStringLiteral("5"));
    EXPECT_EQ(TransferChecks::availableText(AmountFormatter::of(BigInt(0), 18)), QStringLiteral("0"));
}

namespace {

std::shared_ptr<ChainBean> chain(qint64 cId, const QString& name, qint64 family, qint64 customerType = 1)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainName = name;
    c->chainId = family;
    c->customerType = customerType;
    return c;
}

std::shared_ptr<AddressBean> address(qint64 cId, const QString& text)
{
    auto a = std::make_shared<AddressBean>();
    a->cId = cId;
    a->address = text;
    return a;
}

} // namespace

TEST(ManageRules, NetworksAndAddressesShownForTheFilter)
{
    const QHash<qint64, std::shared_ptr<ChainBean>> chains { { 1, chain(1, QStringLiteral("TRON"), 195) },
        { 2, chain(2, QStringLiteral("Ethereum"), 60) }, { 3, chain(3, QStringLiteral("BNB Chain"), 60, 2) } };
    const auto chainOf = [&](qint64 cId) { return chains.value(cId); };
    AccountBean account;
    *account.addresses << address(1, kTron) << address(2, kEvm);

    struct Case {
        const char* why;
        std::shared_ptr<ChainBean> filter;
        QString label;
        QString shown;
    };
    const Case cases[] = {
        { "all networks: the EVM address", ChainBean::all(), QStringLiteral("EVM"), kEvm },
        { "a network the wallet has", chains.value(1), QStringLiteral("TRON"), kTron },
        { "a network it lacks: the first address, named by its own network", chains.value(3), QStringLiteral("TRON"),
            kTron },
    };
    for (const Case& c : cases) {
        const ShownAddress shown = ShownAddress::of(account, c.filter.get(), chainOf);
        EXPECT_EQ(shown.label, c.label) << c.why;
        EXPECT_EQ(shown.address ? shown.address->address : QString(), c.shown) << c.why;
    }
    AccountBean tronOnly;
    *tronOnly.addresses << address(1, kTron);
    EXPECT_EQ(ShownAddress::of(tronOnly, ChainBean::all().get(), chainOf).label, QStringLiteral("TRON"));
    EXPECT_FALSE(ShownAddress::of(AccountBean(), nullptr, chainOf).address);

    // The receive search: in any case, anywhere in the name; empty lists all.
    const QList<std::shared_ptr<AddressBean>> all = *account.addresses;
    EXPECT_EQ(ReceiveSelectChainPage::filter(all, chainOf, QStringLiteral("eth")).size(), 1);
    EXPECT_EQ(ReceiveSelectChainPage::filter(all, chainOf, QStringLiteral("RON")).size(), 1);
    EXPECT_EQ(ReceiveSelectChainPage::filter(all, chainOf, QStringLiteral("x")).size(), 0);
    EXPECT_EQ(ReceiveSelectChainPage::filter(all, chainOf, QString()).size(), 2);

    // The coin picker's networks by their order, "all" first; one the
    // catalogue lacks sorts last (transfer) or is left out (home).
    chains.value(1)->orderBy = 5;
    chains.value(2)->orderBy = 1;
    EXPECT_EQ(WalletHomeActions::pickerChainIds({ 9, 1, 2 }, chainOf, false), (QList<qint64> { -1, 2, 1, 9 }));
    EXPECT_EQ(WalletHomeActions::pickerChainIds({ 9, 1, 2 }, chainOf, true), (QList<qint64> { -1, 2, 1 }));

    // The network tabs: the user's own networks apart.
    const QList<std::shared_ptr<ChainBean>> list { chains.value(1), chains.value(2), chains.value(3) };
    EXPECT_EQ(ChainManagerPage::tabNetworks(list, false).size(), 2);
    ASSERT_EQ(ChainManagerPage::tabNetworks(list, true).size(), 1);
    EXPECT_EQ(ChainManagerPage::tabNetworks(list, true).first()->chainName, QStringLiteral("BNB Chain"));
}

TEST(ManageRules, WalletListStartsAtItsEndOnlyForALowSelection)
{
    // 110 per row; a box of 500 shows rows 0 to 4 whole.
    EXPECT_EQ(WalletManagerPage::initialScroll(4, 20, 500), 0);
    EXPECT_EQ(WalletManagerPage::initialScroll(5, 20, 500), 20 * 110 - 500);
    EXPECT_EQ(WalletManagerPage::initialScroll(14, 20, 600), 20 * 110 - 600);
    EXPECT_EQ(WalletManagerPage::initialScroll(-1, 20, 600), 0) << "nothing selected";
}

TEST(ManageRules, HelpCentreInTheWalletLanguage)
{
    const QString base = QStringLiteral("https://help.test");
    EXPECT_EQ(SettingPage::helpCenterUrl(base, AppLanguage::th), QStringLiteral("https://help.test/#/?lang=th"));
    EXPECT_EQ(SettingPage::helpCenterUrl(base, AppLanguage::zh), QStringLiteral("https://help.test/#/?lang=zh_CN"));
    EXPECT_EQ(SettingPage::helpCenterUrl(base, AppLanguage::de), QStringLiteral("https://help.test/#/?lang=en"))
        << "a language the wallet does not offer";
}

TEST(ManageRules, NetworkFormAddresses)
{
    EXPECT_TRUE(AddChainFlow::isWebAddress(QStringLiteral("https://node.test:8545")));
    EXPECT_TRUE(AddChainFlow::isWebAddress(QStringLiteral("http://127.0.0.1:8545")));
    EXPECT_FALSE(AddChainFlow::isWebAddress(QStringLiteral("ftp://node.test")));
    EXPECT_FALSE(AddChainFlow::isWebAddress(QStringLiteral("node.test")));
    EXPECT_FALSE(AddChainFlow::isWebAddress(QStringLiteral("https://")));
    EXPECT_EQ(AddChainFlow::explorerText(QStringLiteral("https://www.scan.test")), QStringLiteral("https://scan.test"));
    EXPECT_EQ(AddChainFlow::explorerProbe(QStringLiteral("http://scan.test/tx")).toString(),
        QStringLiteral("https://scan.test?module=block&action=getblockreward&blockno=1"));
}
