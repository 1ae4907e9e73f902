// The single-tab browser's decisions as tables: the bar's title, the loading
// line, the network sheet's rows and mark, the translation cookie, the
// address answering a request.
#include "dapp/dappbrowser/DappBrowserLogic.h"

#include "wallet/model/AddressBean.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<ChainBean> chain(qint64 cId, qint64 coin, qint64 networkId)
{
    auto c = std::make_shared<ChainBean>();
    c->cId = cId;
    c->chainId = coin;
    c->networkId = networkId;
    c->chainName = QStringLiteral("chain%1").arg(cId);
    return c;
}

AccountBean accountOn(const QList<qint64>& cIds)
{
    AccountBean account;
    for (qint64 cId : cIds) {
        auto a = std::make_shared<AddressBean>();
        a->cId = cId;
        a->address = QStringLiteral("addr%1").arg(cId);
        account.addresses->append(a);
    }
    return account;
}

} // namespace

TEST(DappBrowserLogic, BarLoadingLineAndNetworkSheet)
{
    DappBrowser state;
    state.URL = QStringLiteral("http://127.0.0.1:8080/");
    EXPECT_EQ(DappBrowserLogic::barTitle(state), QStringLiteral("http://127.0.0.1:8080/"));
    state.title = QString();
    EXPECT_EQ(DappBrowserLogic::barTitle(state), QString()) << "a page without a title shows an empty box";
    state.title = QStringLiteral("Loopback Dapp");
    EXPECT_EQ(DappBrowserLogic::barTitle(state), QStringLiteral("Loopback Dapp"));

    for (const auto& [progress, shows] :
        QList<std::pair<int, bool>> { { 0, true }, { 89, true }, { 90, false }, { 100, false } })
        EXPECT_EQ(DappBrowserLogic::showsLoadingLine(progress), shows) << progress;

    const QList<std::shared_ptr<ChainBean>> chains { chain(1, 60, 1), chain(2, 501, 101), chain(3, 60, 56),
        chain(4, 195, 7) };
    const QList<std::shared_ptr<ChainBean>> rows = DappBrowserLogic::evmChains(chains);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->cId, 3);
    EXPECT_EQ(DappBrowserLogic::selectedRow(rows, chains[2]), 1);
    EXPECT_EQ(DappBrowserLogic::selectedRow(rows, chains[1]), -1) << "a Solana page marks no row";
    EXPECT_EQ(DappBrowserLogic::selectedRow(rows, nullptr), -1);

    const QList<DappBrowserLogic::Language>& languages = DappBrowserLogic::languages();
    ASSERT_EQ(languages.size(), 5);
    EXPECT_EQ(languages[0].code, QStringLiteral("original"));
    EXPECT_EQ(languages[4].code, QStringLiteral("ko"));
    EXPECT_EQ(DappBrowserLogic::translateScript(QStringLiteral("original")),
        QStringLiteral("document.cookie = 'googtrans=' + \"/auto/original\" + '; path=/'; "
                       "setTimeout(function () { window.location.reload(); }, 1000);"));
}

TEST(DappBrowserLogic, ChoosesTheAddressThatAnswersARequest)
{
    const QList<std::shared_ptr<ChainBean>> chains { chain(1, 60, 1), chain(2, 501, 101), chain(3, 60, 56) };
    struct Case {
        const char* what;
        QString network;
        QList<qint64> addresses;
        std::shared_ptr<ChainBean> current;
        QString expected; // "" for none
    };
    const QList<Case> cases {
        { "the browser's chain", "ethereum", { 1, 3 }, chains[2], "addr3" },
        { "Solana", "solana", { 1, 2 }, chains[0], "addr2" },
        { "no Solana address", "solana", { 1, 3 }, chains[0], "" },
        { "no address on the chain", "ethereum", { 1 }, chains[2], "" },
        { "no chain", "ethereum", { 1 }, nullptr, "" },
        { "an EVM page on a Solana browser", "ethereum", { 2, 3 }, chains[1], "addr3" },
        { "an EVM page on a Solana browser, no EVM address", "ethereum", { 2 }, chains[1], "" },
    };
    for (const Case& c : cases) {
        const std::shared_ptr<AddressBean> a
            = DappBrowserLogic::addressFor(c.network, accountOn(c.addresses), c.current, chains);
        EXPECT_EQ(a ? a->address : QString(), c.expected) << c.what;
    }
}

TEST(DappBrowserLogic, OpensOnTheKeptNetworkWhileTheAccountHasIt)
{
    const QList<std::shared_ptr<ChainBean>> chains { chain(1, 60, 1), chain(2, 501, 101), chain(3, 60, 56) };
    EXPECT_EQ(DappBrowserLogic::keptChainText(*chains[2]), QStringLiteral("3"));
    struct Case {
        const char* what;
        QString kept;
        QList<qint64> addresses;
        qint64 opened; // 0 for none
    };
    const QList<Case> cases {
        { "an EVM network", "3", { 1, 2, 3 }, 3 },
        { "nothing kept", "", { 1, 3 }, 0 },
        { "a network the wallet lost", "9", { 1, 3 }, 0 },
        { "a network without the account's address", "3", { 1 }, 0 },
        { "no EVM network", "2", { 1, 2 }, 0 },
        { "a key that is no number", "x", { 1 }, 0 },
    };
    for (const Case& c : cases) {
        const std::shared_ptr<ChainBean> opened = DappBrowserLogic::keptChain(c.kept, accountOn(c.addresses), chains);
        EXPECT_EQ(opened ? opened->cId : 0, c.opened) << c.what;
    }
}
