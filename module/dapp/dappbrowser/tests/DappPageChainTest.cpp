// Which chain a page's request is served on when the page was told of
// another than the browser's: its own when the wallet has it, else refused
// (4901) but for its chain id and a chain switch, which tells it the new one;
// a request of a network the wallet has no address on is told "不支持该链",
// and the page's request is settled with that error (4901).
#include "ScriptedWallet.h"
#include "dapp/dappbrowser/DappWalletProvider.h"
#include "wallet/context/dapp/DappBrowserHandler.h"

#include <QLabel>
#include <QWidget>

using namespace dapptest;

namespace {

struct Served {
    QString reply;
    QStringList sheets;
    QStringList told;
    QStringList toasts;
};

// One request of a page told of `pageChain`, on a browser on BNB Smart Chain (56).
Served serve(const char* json, const QString& pageChain)
{
    ScriptedWallet scripted;
    AccountBean account;
    for (qint64 cId : { 1, 2 }) {
        auto a = walletAddress();
        a->cId = cId;
        account.addresses->append(a);
    }
    const QList<std::shared_ptr<ChainBean>> chains = scripted.catalogue;
    auto handler = std::make_shared<DappBrowserHandler>(
        DappBrowserHandler::makeStore(kOrigin, chains[1]), [chains] { return chains; }, account,
        account.addresses->at(1));
    auto session = std::make_shared<DappSession>();
    session->connectedOrigins.insert(kOrigin);
    QWidget view;
    Served served;
    DappWalletProvider::PageChain page { pageChain, [&served](const QString& c) { served.told << c; } };
    std::optional<QString> out;
    [](QCoro::Task<QString> t, std::optional<QString>* o) -> QCoro::Task<void> {
        *o = co_await std::move(t);
    }(DappWalletProvider::serve(&view, handler, scripted.ports(), session, request(json), kOrigin, page), &out);
    EXPECT_TRUE(testsupport::runUntil([&] { return out.has_value(); }));
    served.reply = out.value_or(QString());
    served.sheets = scripted.sheets;
    for (const QLabel* text : view.findChildren<QLabel*>(QStringLiteral("toastText")))
        served.toasts << text->text();
    return served;
}

} // namespace

TEST(DappPageChain, ARequestIsServedOnTheChainItsPageWasToldOf)
{
    const char* personal = R"({"id":1,"name":"personal_sign","network":"ethereum","params":{"data":"0x6869"}})";
    const char* chainId = R"({"id":2,"name":"eth_chainId","network":"ethereum"})";
    const char* toBnb = R"({"id":3,"name":"switchEthereumChain","network":"ethereum","params":[{"chainId":"0x38"}]})";
    const struct Case {
        const char* what;
        const char* json;
        QString pageChain;
        QString reply; // empty: any answer but an error
        QString sheet;
        QStringList told;
        QString toast = {};
    } cases[] = {
        { "the browser's own chain", personal, QStringLiteral("0x38"), {}, "sign " + kOrigin + " BNB Smart Chain hi",
            {} },
        { "the page's chain, which the browser left", personal, QStringLiteral("0x1"), {},
            "sign " + kOrigin + " Ethereum hi", {} },
        { "the page's chain id", chainId, QStringLiteral("0x1"), R"(window.ethereum.sendResponse(2, "0x1"))", {}, {} },
        { "a chain the wallet lacks", personal, QStringLiteral("0x2a"),
            R"(window.ethereum.sendError(1, "the page is not connected to the browser's chain", 4901))", {}, {} },
        { "a chain id on a chain the wallet lacks", chainId, QStringLiteral("0x2a"),
            R"(window.ethereum.sendResponse(2, "0x38"))", {}, {} },
        { "a switch from a chain the wallet lacks", toBnb, QStringLiteral("0x2a"), {}, {}, { "0x38" } },
        { "a switch from the page's chain", toBnb, QStringLiteral("0x1"), {},
            "switchChain " + kOrigin + " BNB Smart Chain ", { "0x38" } },
        { "a page whose chain is not followed", personal, QString(), {}, "sign " + kOrigin + " BNB Smart Chain hi",
            {} },
        { "a network the wallet has no address on", R"({"id":4,"name":"signMessage","network":"solana"})",
            QStringLiteral("0x38"), R"(window.solana.sendError(4, "不支持该链", 4901))", {}, {},
            QStringLiteral("不支持该链") },
    };
    for (const Case& c : cases) {
        const Served served = serve(c.json, c.pageChain);
        if (c.reply.isEmpty())
            EXPECT_FALSE(served.reply.contains(QLatin1String("sendError")))
                << c.what << ": " << served.reply.toStdString();
        else
            EXPECT_EQ(served.reply.toStdString(), c.reply.toStdString()) << c.what;
        EXPECT_EQ(served.sheets, c.sheet.isEmpty() ? QStringList() : QStringList { c.sheet }) << c.what;
        EXPECT_EQ(served.told, c.told) << c.what;
        EXPECT_EQ(served.toasts, c.toast.isEmpty() ? QStringList() : QStringList { c.toast }) << c.what;
    }
}
