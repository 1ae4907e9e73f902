// The card and transfer pages as the finance engine shows them, behind a fake
// host, against the loopback finance fake whose balances move.
#include "FinanceRun.h"
#include "cards/CardRechargePage.h"
#include "cards/CardTransferPage.h"
#include "cards/ChainRechargePage.h"
#include "cards/ChainTransferPage.h"
#include "cards/HighlightAddressField.h"
#include "cards/IdTransferPage.h"
#include "cards/QrPosterSaver.h"
#include "cards/ReceiveQrPage.h"
#include "media/QrCode.h"
#include "shell/LanguageService.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace financerun;

namespace {

const QString kBo = QStringLiteral("bo@tolvana.test");
const QString kAddress = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

// A page pushed over a plain home, as the finance home pushes it; `popped`
// holds what it closed with.
template <typename Page> struct PageRun : FinanceRun {
    Page* page = nullptr;
    std::optional<QVariant> popped;

    explicit PageRun(const std::function<void(PageRun&)>& setUp = {})
    {
        if (setUp)
            setUp(*this);
    }
    Page* open(const std::function<Page*()>& make = [] { return new Page(); })
    {
        start<QWidget>([] { return new QWidget(); });
        in([&] {
            page = make();
            root->push(page, [this](const QVariant& result) { popped = result; });
        });
        testsupport::drainEvents();
        return page;
    }
    void type(const QString& name, const QString& text)
    {
        if (auto* edit = find<QLineEdit>(name))
            edit->setText(text);
        else if (auto* address = find<cards::HighlightAddressField>(name))
            address->setText(text);
        else
            ADD_FAILURE() << "no field " << name.toStdString();
    }
    bool waitFor(const QString& name)
    {
        return testsupport::runUntil([&] { return find(name) != nullptr; });
    }
    bool shows(const QString& name) const
    {
        QWidget* w = find(name);
        return w && w->isVisible();
    }
    QJsonObject body(const QString& path, int index = -1) const
    {
        const QList<fakehttp::Request> sent = requests(path);
        if (sent.isEmpty())
            return {};
        return QJsonDocument::fromJson(sent.at(index < 0 ? sent.size() - 1 : index).body).object();
    }
    QString balance(const QString& who, const char* currency) { return finance.ledger().balance(who, currency); }
};

} // namespace

TEST(IdTransferPage, SendsMoneyByEmailAndTheBalancesMove)
{
    PageRun<cards::IdTransferPage> run([](auto& r) {
        r.finance.ledger().setBalance(kUser, "USDT", "500");
        r.finance.ledger().setBalance(kUser, "HKD", "1234.5");
        r.finance.ledger().account(kBo);
    });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("idTransfer.balance") == "500.00 USDT"; }))
        << run.text("idTransfer.balance").toStdString();
    run.click("idTransfer.currency2");
    EXPECT_EQ(run.text("idTransfer.balance"), "1,234.50 HKD");
    run.click("idTransfer.all");
    EXPECT_EQ(run.find<QLineEdit>("idTransfer.amount")->text(), "1234.50");
    run.click("idTransfer.currency0");
    run.type("idTransfer.amount", "12.345");
    EXPECT_EQ(run.find<QLineEdit>("idTransfer.amount")->text(), "12.34") << "at most two decimals";
    testsupport::screenshot(run.page, "cards-id-transfer");

    // Checks before the sheet: the fields, the own address, the balance.
    const struct {
        const char* email;
        const char* amount;
        const char* emailError;
        const char* amountError;
        const char* toast;
    } refusals[] = {
        { "", "", "请输入邮箱地址", "请输入金额", "" },
        { "bo@", "0", "请输入有效的邮箱地址", "金额必须大于0", "" },
        { "ADA@tolvana.test", "1", "", "", "不能转账给自己" },
        { "bo@tolvana.test", "500.01", "", "", "余额不足" },
    };
    for (const auto& r : refusals) {
        run.type("idTransfer.email", r.email);
        run.type("idTransfer.amount", r.amount);
        run.click("idTransfer.confirm");
        testsupport::drainEvents();
        EXPECT_EQ(run.shows("idTransfer.emailError") ? run.text("idTransfer.emailError") : QString(), r.emailError);
        EXPECT_EQ(run.shows("idTransfer.amountError") ? run.text("idTransfer.amountError") : QString(), r.amountError);
        if (*r.toast)
            EXPECT_EQ(run.toast(), QString::fromUtf8(r.toast));
        EXPECT_EQ(run.find("idTransferSheet"), nullptr) << r.email;
    }

    run.type("idTransfer.email", kBo);
    run.type("idTransfer.amount", "120.5");
    run.click("idTransfer.confirm");
    ASSERT_TRUE(run.waitFor("idTransferSheet"));
    EXPECT_EQ(run.text("idTransferSheet.amount"), "120.5 USDT");
    EXPECT_EQ(run.text("idTransferSheet.fee"), "免费");
    testsupport::screenshot(run.root, "cards-id-transfer-sheet");
    run.click("idTransferSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("idTransferResult") != nullptr; }));
    EXPECT_EQ(run.text("idTransferResult.title"), "转账成功");
    EXPECT_EQ(run.text("idTransferResult.amount"), "120.5 USDT");
    EXPECT_EQ(run.balance(kUser, "USDT"), "379.50");
    EXPECT_EQ(run.balance(kBo, "USDT"), "120.50");
    const QJsonObject sent = run.body("/api/coin/transfer");
    EXPECT_EQ(sent.value("to_email").toString(), kBo);
    EXPECT_EQ(sent.value("amount").toString(), "120.5");
    testsupport::screenshot(run.root, "cards-id-transfer-done");
    run.click("idTransferResult.button0");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.popped.has_value(); }));
    EXPECT_EQ(*run.popped, QVariant(true));
}

TEST(IdTransferPage, AFailedLoadSaysSoAndRetriesInsteadOfABalanceOfNothing)
{
    // A refusal and a request without an answer (which is also logged) both
    // leave the page without the user's record: no form on a balance of 0.00.
    const struct {
        bool dropped;
        bool logged;
    } cases[] = { { false, false }, { true, true } };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        PageRun<cards::IdTransferPage> run([&](auto& r) {
            r.finance.ledger().setBalance(kUser, "USDT", "500");
            r.finance.ledger().account(kBo);
            if (c.dropped)
                r.server.setFailure("/api/user/usertoken", fakehttp::Failure::Drop, 100);
            else
                r.finance.failNextWithCode("/api/user/usertoken", 500, QStringLiteral("维护中"));
        });
        run.open();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("idTransfer.failed"); })) << c.dropped;
        EXPECT_FALSE(run.shows("idTransfer.email"));
        EXPECT_FALSE(run.shows("idTransfer.confirm"));
        QWidget* failed = run.find("idTransfer.failed");
        EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), "加载失败");
        EXPECT_EQ(log.contains(QStringLiteral("【ID转账】加载数据失败: ")), c.logged) << c.dropped;
        if (c.dropped) {
            testsupport::screenshot(run.page, "cards-id-transfer-load-failed");
            run.server.setFailure("/api/user/usertoken", fakehttp::Failure::None);
        }
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("idTransfer.email"); })) << "the form after the retry";
        EXPECT_EQ(run.text("idTransfer.balance"), "500.00 USDT");
    }
}

TEST(IdTransferPage, ARetryAfterNoAnswerCarriesTheSameRequestAndPaysOnce)
{
    PageRun<cards::IdTransferPage> run([](auto& r) {
        r.finance.ledger().setBalance(kUser, "USD", "100");
        r.finance.ledger().account(kBo);
        r.server.setFailure("/api/coin/transfer", fakehttp::Failure::Http500, 1);
    });
    run.open();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return run.find<QPushButton>("idTransfer.currency1")->text().contains("100.00"); }));
    run.click("idTransfer.currency1");
    run.type("idTransfer.email", kBo);
    run.type("idTransfer.amount", "40");
    run.click("idTransfer.confirm");
    ASSERT_TRUE(run.waitFor("idTransferSheet"));
    run.click("idTransferSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("idTransferSheet.error"); }));
    EXPECT_TRUE(run.text("idTransferSheet.error").startsWith("转账失败: "));
    EXPECT_EQ(run.balance(kUser, "USD"), "100.00");
    run.click("idTransferSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("idTransferResult") != nullptr; }));
    ASSERT_EQ(run.requests("/api/coin/transfer").size(), 2);
    EXPECT_EQ(run.body("/api/coin/transfer", 0).value("client_request_id"),
        run.body("/api/coin/transfer", 1).value("client_request_id"));
    EXPECT_EQ(run.balance(kUser, "USD"), "60.00");
    EXPECT_EQ(run.balance(kBo, "USD"), "40.00");

    // A refusal ends in the failure dialog, and the form keeps its values.
    run.click("idTransferResult.button0");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.popped.has_value(); }));
}

TEST(IdTransferPage, ARefusalShowsTheServersMessage)
{
    PageRun<cards::IdTransferPage> run([](auto& r) { r.finance.ledger().setBalance(kUser, "USDT", "50"); });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("idTransfer.balance") == "50.00 USDT"; }));
    // The scanner: a receive payload or a bare address fills the recipient; other text changes nothing.
    const struct {
        const char* scanned;
        const char* email;
    } scans[]
        = { { R"({"type":"tolvana_receive","email":"x@tolvana.test","name":"X","id":"x","v":2})", "x@tolvana.test" },
              { "y@tolvana.test", "y@tolvana.test" }, { "https://example.org", "y@tolvana.test" } };
    for (const auto& scan : scans) {
        run.scanned = QString::fromUtf8(scan.scanned);
        run.click("idTransfer.scan");
        EXPECT_TRUE(testsupport::runUntil([&] {
            return run.find<QLineEdit>("idTransfer.email")->text() == scan.email;
        })) << scan.scanned;
    }
    run.scannerFails = true;
    run.click("idTransfer.emailScan");
    EXPECT_TRUE(testsupport::runUntil([&] { return run.toast() == "扫码功能暂不可用"; }));
    run.type("idTransfer.email", "nobody@tolvana.test");
    run.type("idTransfer.amount", "5");
    run.click("idTransfer.confirm");
    ASSERT_TRUE(run.waitFor("idTransferSheet"));
    run.click("idTransferSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("idTransferResult") != nullptr; }));
    EXPECT_EQ(run.text("idTransferResult.title"), "转账失败");
    EXPECT_EQ(run.text("idTransferResult.message"), "收款用户不存在");
    run.click("idTransferResult.button0");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("idTransferResult") == nullptr; }));
    EXPECT_FALSE(run.popped.has_value());
    EXPECT_EQ(run.find<QLineEdit>("idTransfer.amount")->text(), "5");
}

TEST(ChainTransferPage, WithdrawsToAValidAddressOnlyAndRemembersIt)
{
    PageRun<cards::ChainTransferPage> run([](auto& r) {
        r.finance.ledger().setBalance(kUser, "USDT", "200.456");
        r.prefs.insert(cards::ChainTransferPage::kHistoryKey, R"(["TA","TB","TC"])");
        r.finance.setNextCode("246810");
    });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("chainTransfer.balance") == "200.46 USDT"; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("chainTransfer.historyButton"); }));
    EXPECT_EQ(run.text("chainTransfer.historyBadge"), "3");
    EXPECT_EQ(run.text("chainTransfer.email"), kUser);
    run.click("chainTransfer.max");
    EXPECT_EQ(run.find<QLineEdit>("chainTransfer.amount")->text(), "200.45") << "never above the balance";

    // The network picker: TRC-20 is listed but cannot be chosen.
    run.click("chainTransfer.network");
    ASSERT_TRUE(run.waitFor("chainNetworks.row1"));
    run.click("chainNetworks.row1");
    testsupport::drainEvents();
    EXPECT_NE(run.find("chainNetworks"), nullptr);
    run.click("chainNetworks.row0");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("chainNetworks") == nullptr; }));
    EXPECT_EQ(run.page->selectedNetworkId(), "bsc");

    // The code, then the checks: the minimum, and an address of another chain.
    run.click("chainTransfer.getCode");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.toast() == "验证码已发送"; }));
    EXPECT_EQ(run.requests("/api/email/code").last().query.queryItemValue("event"), "export");
    run.type("chainTransfer.code", "246810");
    run.type("chainTransfer.amount", "99.99");
    run.type("chainTransfer.address", kAddress);
    EXPECT_TRUE(run.shows("chainTransfer.belowMin"));
    run.click("chainTransfer.confirm");
    EXPECT_TRUE(testsupport::runUntil([&] { return run.toast() == "转账金额不能低于 100 USDT"; }));
    run.type("chainTransfer.amount", "150.5");
    EXPECT_FALSE(run.shows("chainTransfer.belowMin"));
    EXPECT_EQ(run.text("chainTransfer.feeLine"), "手续费 1 USDT  |  预计到账 149.50 USDT");
    run.type("chainTransfer.address", "TNPeeaaFB7K9cmo4uQpcU32zGK8G1NYqeL");
    run.click("chainTransfer.confirm");
    testsupport::drainEvents();
    EXPECT_TRUE(run.shows("chainTransfer.addressError"));
    EXPECT_EQ(run.text("chainTransfer.addressError"), "该地址不是有效的 BEP-20 地址，请检查后重试");
    EXPECT_EQ(run.find("chainConfirm"), nullptr);
    testsupport::screenshot(run.page, "cards-chain-transfer-bad-address");

    // A valid address with a blank behind it: the dialog and the request carry it trimmed.
    run.type("chainTransfer.address", kAddress + "  ");
    run.click("chainTransfer.confirm");
    ASSERT_TRUE(run.waitFor("chainConfirm"));
    EXPECT_EQ(run.text("chainConfirm.address").remove(QChar(0x200B)), kAddress);
    EXPECT_EQ(run.text("chainConfirm.amount"), "150.50 USDT");
    EXPECT_EQ(run.text("chainConfirm.fee"), "1.00 USDT");
    EXPECT_EQ(run.text("chainConfirm.arrival"), "149.50 USDT");
    testsupport::screenshot(run.root, "cards-chain-transfer-confirm");
    EXPECT_EQ(run.requestsTo("/api/user/wallet/withdrawal"), 0);
    run.click("chainConfirm.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.popped.has_value(); }));
    EXPECT_EQ(*run.popped, QVariant(true));
    const QJsonObject sent = run.body("/api/user/wallet/withdrawal");
    EXPECT_EQ(sent.value("to_address").toString(), kAddress);
    EXPECT_EQ(sent.value("amount").toString(), "150.5");
    EXPECT_EQ(sent.value("chain").toString(), "bsc");
    EXPECT_EQ(sent.value("captcha").toString(), "246810");
    EXPECT_EQ(run.balance(kUser, "USDT"), "49.956");
    EXPECT_EQ(run.prefs.value(cards::ChainTransferPage::kHistoryKey).toString(),
        QString(R"([")" + kAddress + R"(","TA","TB","TC"])"));
}

TEST(ChainTransferPage, RefusalsKeepTheFormAndTheHistorySheetEdits)
{
    PageRun<cards::ChainTransferPage> run([](auto& r) {
        r.finance.ledger().setBalance(kUser, "USDT", "500");
        r.prefs.insert(cards::ChainTransferPage::kHistoryKey, QString(R"([")" + kAddress + R"(","TB"])"));
    });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("chainTransfer.balance") == "500.00 USDT"; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("chainTransfer.historyButton"); }));
    run.click("chainTransfer.historyButton");
    ASSERT_TRUE(run.waitFor("addressHistory.delete1"));
    testsupport::drainEvents();
    testsupport::screenshot(run.root, "cards-address-history");
    {
        // The whole address shows beside its delete button, wrapped when it must.
        auto* shown = run.find<QWidget>("addressHistory.row0")->findChild<QLabel*>();
        auto* remove = run.find<QWidget>("addressHistory.delete0");
        ASSERT_TRUE(shown && remove);
        const QWidget* window = shown->window();
        const int textRight = shown->mapTo(window, QPoint(shown->width(), 0)).x();
        EXPECT_LE(textRight, remove->mapTo(window, QPoint(0, 0)).x());
        EXPECT_GE(shown->width(), shown->minimumSizeHint().width());
        EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
    }
    run.click("addressHistory.delete1");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.page->addressHistory() == QStringList { kAddress }; }));
    EXPECT_TRUE(testsupport::runUntil([&] {
        return run.prefs.value(cards::ChainTransferPage::kHistoryKey).toString() == R"([")" + kAddress + R"("])";
    }));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("addressHistory.delete1") == nullptr; }));
    run.click("addressHistory.row0");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("addressHistory") == nullptr; }));
    EXPECT_EQ(run.find<cards::HighlightAddressField>("chainTransfer.address")->text(), kAddress);

    // A wrong code: the server's text, and every field keeps its value.
    run.type("chainTransfer.amount", "100");
    run.type("chainTransfer.code", "000000");
    run.click("chainTransfer.confirm");
    ASSERT_TRUE(run.waitFor("chainConfirm"));
    run.click("chainConfirm.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.toast() == "验证码错误或已过期"; }));
    EXPECT_FALSE(run.popped.has_value());
    EXPECT_EQ(run.balance(kUser, "USDT"), "500.00");
    EXPECT_EQ(run.find<QLineEdit>("chainTransfer.code")->text(), "000000");
    EXPECT_TRUE(run.find<QPushButton>("chainTransfer.confirm")->isEnabled());

    // Clearing the history asks first.
    run.click("chainTransfer.historyButton");
    ASSERT_TRUE(run.waitFor("addressHistory.clearAll"));
    run.click("addressHistory.clearAll");
    ASSERT_TRUE(run.waitFor("addressHistoryClear.confirm"));
    run.click("addressHistoryClear.confirm");
    ASSERT_TRUE(run.waitFor("addressHistory.empty"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return run.prefs.value(cards::ChainTransferPage::kHistoryKey).toString() == "[]"; }));
}

TEST(ChainTransferPage, TheCodeNeedsTheUsersEmail)
{
    // A user record without an e-mail address (a failed load is told as failed).
    PageRun<cards::ChainTransferPage> run(
        [](auto& r) { r.finance.failNext("/api/user/usertoken", 200, R"({"code":200,"data":{"usdt_amount":"5"}})"); });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("chainTransfer.balance") == "5.00 USDT"; }));
    testsupport::drainEvents();
    QApplication::clipboard()->setText(QStringLiteral("  \n") + kAddress + QStringLiteral(" \n"));
    run.click("chainTransfer.paste");
    EXPECT_EQ(run.find<cards::HighlightAddressField>("chainTransfer.address")->text(), kAddress);
    run.click("chainTransfer.getCode");
    EXPECT_TRUE(testsupport::runUntil([&] { return run.toast() == "无法获取用户邮箱"; }));
    EXPECT_EQ(run.requestsTo("/api/email/code"), 0);
}

TEST(CardTransferPage, EachSmallCardFaceShowsItsWholeScheme)
{
    PageRun<cards::CardTransferPage> run([](auto& r) {
        r.finance.ledger().addCard(kUser, 2);
        r.finance.ledger().addCard(kUser, 111028);
    });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransfer.detail"); }));
    const QStringList schemes { "MASTERCARD", "VISA" };
    for (int i = 0; i < schemes.size(); ++i) {
        auto* scheme = run.find<QLabel>(QStringLiteral("cardTransfer.card%1.scheme").arg(i));
        ASSERT_TRUE(scheme);
        EXPECT_EQ(scheme->text(), schemes.at(i));
        EXPECT_GE(scheme->contentsRect().width(), scheme->fontMetrics().horizontalAdvance(scheme->text()))
            << scheme->text().toStdString();
        EXPECT_TRUE(QRect(QPoint(0, 0), scheme->parentWidget()->size()).contains(scheme->geometry()));
    }
    testsupport::screenshot(run.page, "cards-card-transfer-faces");
}

TEST(CardTransferPage, RechargesAndWithdrawsACard)
{
    PageRun<cards::CardTransferPage> run([](auto& r) {
        r.finance.ledger().setBalance(kUser, "USDT", "300");
        r.finance.ledger().setBalance(kUser, "USD", "80");
        r.finance.ledger().addCard(kUser, 1);
        r.finance.ledger().addCard(kUser, 111039).remark = QStringLiteral("Travel");
    });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransfer.detail"); }));
    EXPECT_EQ(run.text("cardTransfer.count"), "2 张卡");
    EXPECT_EQ(run.text("cardTransfer.fee"), "1.00%") << "the card's recharge fee";
    EXPECT_EQ(run.text("cardTransfer.minimum"), "0.01 USD") << "a card without a minimum deposit takes a cent";
    EXPECT_EQ(run.text("cardTransfer.maximum"), "10000 USD");
    EXPECT_TRUE(testsupport::runUntil([&] { return run.text("cardTransfer.available") == "可用: 300.00 USDT"; }))
        << "the account that pays a USD card is the USDT account, not the fiat one: "
        << run.text("cardTransfer.available").toStdString();
    testsupport::screenshot(run.page, "cards-card-transfer");

    // The second card: its detail loads; the submit needs an amount.
    run.click("cardTransfer.card1");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return run.page->selectedIndex() == 1 && run.shows("cardTransfer.detail"); }));
    const int details = run.requestsTo("/api/user/card/detail");
    run.click("cardTransfer.card1");
    testsupport::drainEvents();
    EXPECT_EQ(run.requestsTo("/api/user/card/detail"), details) << "the selected card loads nothing again";
    run.click("cardTransfer.submit");
    EXPECT_EQ(run.toast(), "请输入划转金额");

    run.type("cardTransfer.amount", "25.50");
    run.click("cardTransfer.submit");
    ASSERT_TRUE(run.waitFor("cardTransferSheet"));
    EXPECT_TRUE(run.text("cardTransferSheet.toTitle").startsWith("Travel (VISA ****"));
    EXPECT_EQ(run.text("cardTransferSheet.fromTitle"), "USDT账户");
    EXPECT_EQ(run.text("cardTransferSheet.fromBalance"), "余额: 300.00 USDT");
    EXPECT_EQ(run.text("cardTransferSheet.amount"), "25.50 USDT");
    testsupport::screenshot(run.root, "cards-card-transfer-sheet");
    run.click("cardTransferSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("cardTransferResult") != nullptr; }));
    EXPECT_EQ(run.text("cardTransferResult.title"), "充值成功");
    EXPECT_EQ(run.body("/api/card/recharge").value("amount").toString(), "25.50") << "the amount as typed";
    EXPECT_EQ(run.balance(kUser, "USDT"), "274.50");
    EXPECT_EQ(run.finance.ledger().card(kUser, 2)->balance, 2524000000) << "25.50 less its fee of one per cent, 0.26";

    // "Continue": the first card again with an empty amount; then card to account.
    run.click("cardTransferResult.button0");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return run.page->selectedIndex() == 0 && run.shows("cardTransfer.detail"); }));
    EXPECT_TRUE(run.find<QLineEdit>("cardTransfer.amount")->text().isEmpty());
    run.click("cardTransfer.card1");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return run.page->selectedIndex() == 1 && run.shows("cardTransfer.detail"); }));
    run.click("cardTransfer.toAccount");
    EXPECT_EQ(run.text("cardTransfer.available"), "可用: 25.24 USD");
    run.type("cardTransfer.amount", "30");
    run.click("cardTransfer.submit");
    ASSERT_TRUE(run.waitFor("cardTransferSheet"));
    EXPECT_EQ(run.text("cardTransferSheet.toTitle"), "USDT账户") << "a withdrawal is paid into the USDT account";
    EXPECT_EQ(run.text("cardTransferSheet.amount"), "30 USD");
    run.click("cardTransferSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("cardTransferResult") != nullptr; }));
    EXPECT_EQ(run.text("cardTransferResult.title"), "操作失败");
    EXPECT_EQ(run.text("cardTransferResult.message"), "卡片余额不足");
    run.click("cardTransferResult.button0");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("cardTransferResult") == nullptr; }));
    run.type("cardTransfer.amount", "5");
    run.click("cardTransfer.submit");
    ASSERT_TRUE(run.waitFor("cardTransferSheet"));
    run.click("cardTransferSheet.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find("cardTransferResult") != nullptr; }));
    EXPECT_EQ(run.text("cardTransferResult.title"), "提现成功");
    EXPECT_EQ(run.requestsTo("/api/card/withdraw"), 2);
    EXPECT_EQ(run.balance(kUser, "USDT"), "279.45") << "the 5 less the card's withdrawal fee of one per cent";
    run.click("cardTransferResult.button1");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.popped.has_value(); }));
}

TEST(CardTransferPage, LoadFailuresAndNoCards)
{
    PageRun<cards::CardTransferPage> failing(
        [](auto& r) { r.finance.failNextWithCode("/api/user/card/list", 500, QStringLiteral("维护中")); });
    failing.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return failing.shows("cardTransfer.retry"); }));
    EXPECT_EQ(failing.text("cardTransfer.errorMessage"), "维护中");
    failing.click("cardTransfer.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return failing.shows("cardTransfer.empty"); }));
    EXPECT_FALSE(failing.shows("cardTransfer.toCard"));
}

TEST(CardRechargePage, TopsUpACardWithTheFeeOnTop)
{
    PageRun<cards::CardRechargePage> run([](auto& r) {
        r.finance.ledger().setBalance(kUser, "USDT", "101.50");
        r.finance.ledger().addCard(kUser, 1);
    });
    QJsonObject card = run.finance.ledger().cardJson(*run.finance.ledger().card(kUser, 1));
    card.insert("recharge_fee", 1.5);
    card.insert("_original_id", card.value("id"));
    run.open([card] { return new cards::CardRechargePage(card); });
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("cardRecharge.balance") == "账户余额：101.50 USDT"; }))
        << "the balance names the account the recharge debits";
    run.click("cardRecharge.fillAll");
    EXPECT_EQ(run.find<QLineEdit>("cardRecharge.amount")->text(), "100.00");
    EXPECT_EQ(run.text("cardRecharge.arrival"), "98.50 USD");
    EXPECT_EQ(run.text("cardRecharge.fee"), "手续费：1.50 USD（1.50%）");
    testsupport::screenshot(run.page, "cards-card-recharge");
    run.type("cardRecharge.amount", "100.01");
    run.click("cardRecharge.confirm");
    EXPECT_TRUE(testsupport::runUntil([&] { return run.toast() == "账户余额不足"; }));
    run.type("cardRecharge.amount", " 100 ");
    run.click("cardRecharge.confirm");
    ASSERT_TRUE(run.waitFor("cardRechargeSheet"));
    EXPECT_EQ(run.text("cardRechargeSheet.arrival"), "98.50 USD");
    run.click("cardRechargeSheet.confirm");
    ASSERT_TRUE(run.waitFor("cardRechargeSuccess"));
    EXPECT_EQ(run.body("/api/card/recharge").value("amount").toString(), "100.00");
    EXPECT_EQ(run.body("/api/card/recharge").value("card_id").toString(), "1");
    EXPECT_EQ(run.balance(kUser, "USDT"), "1.50");
    run.click("cardRechargeSuccess.button0");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.popped.has_value(); }));
    EXPECT_EQ(*run.popped, QVariant(true));
}

TEST(ChainRechargePage, ShowsEachNetworksAddressAndSavesThePoster)
{
    QTemporaryDir album;
    Config::instance().set(QStringLiteral("media.albumDir"), album.path());
    PageRun<cards::ChainRechargePage> run;
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("chainRecharge.qr"); }));
    const QString bsc = run.text("chainRecharge.address").remove(QChar(0x200B));
    EXPECT_TRUE(bsc.startsWith("0x")) << bsc.toStdString();
    EXPECT_EQ(run.text("chainRecharge.posterTitle"), "USDT BEP-20 充值二维码");
    testsupport::screenshot(run.page, "cards-chain-recharge");
    run.click("chainRecharge.copy");
    EXPECT_EQ(QApplication::clipboard()->text(), bsc);
    run.click("chainRecharge.save");
    EXPECT_TRUE(testsupport::runUntil([&] { return run.toast() == "充值二维码已保存到相册"; }));
    const QStringList files = QDir(album.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QList<media::DecodedCode> codes = media::decodeQrCodes(QImage(QDir(album.path()).filePath(files.first())));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, bsc);

    const int loads = run.requestsTo("/api/user/wallet/import");
    run.page->selectNetwork("TRC-20");
    EXPECT_TRUE(run.text("chainRecharge.address").remove(QChar(0x200B)).startsWith("TQ4"));
    EXPECT_EQ(run.requestsTo("/api/user/wallet/import"), loads) << "both addresses come from one load";
    Config::instance().set(QStringLiteral("media.photoAccess"), QStringLiteral("denied"));
    run.click("chainRecharge.save");
    EXPECT_TRUE(testsupport::runUntil([&] { return run.toast() == "保存失败，请重试"; }));
    Config::instance().reload();
}

TEST(ChainRechargePage, RefusedAndFailedLoads)
{
    const struct {
        int code;
        const char* message;
        const char* shown;
    } cases[] = { { 500, "", "获取充值地址失败" } };
    for (const auto& c : cases) {
        PageRun<cards::ChainRechargePage> run(
            [&](auto& r) { r.finance.failNextWithCode("/api/user/wallet/import", c.code, c.message); });
        run.open();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("chainRecharge.retry"); }));
        EXPECT_EQ(run.text("chainRecharge.errorMessage"), QString::fromUtf8(c.shown));
        run.click("chainRecharge.retry");
        EXPECT_TRUE(testsupport::runUntil([&] { return run.shows("chainRecharge.qr"); }));
    }
    PageRun<cards::ChainRechargePage> offline(
        [](auto& r) { r.server.setFailure("/api/user/wallet/import", fakehttp::Failure::Http500, 1); });
    offline.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return offline.shows("chainRecharge.retry"); }));
    EXPECT_TRUE(offline.text("chainRecharge.errorMessage").startsWith("网络错误: "));
}

TEST(ReceiveQrPage, ShowsThePayloadCopiesTheIdAndSavesThePoster)
{
    QTemporaryDir album;
    Config::instance().set(QStringLiteral("media.albumDir"), album.path());
    PageRun<cards::ReceiveQrPage> run;
    run.open([] { return new cards::ReceiveQrPage(kUser, QStringLiteral("Ada"), QStringLiteral("INV42")); });
    EXPECT_EQ(run.page->_qrData(),
        R"({"type":"tolvana_receive","email":"ada@tolvana.test","name":"Ada","id":"INV42","v":2})");
    EXPECT_EQ(run.text("receiveQr.idLine"), "我的Tolvana ID：" + kUser);
    testsupport::screenshot(run.page, "cards-receive-qr");
    run.click("receiveQr.copy");
    EXPECT_EQ(QApplication::clipboard()->text(), kUser) << "the id shown and copied is the e-mail";
    run.click("receiveQr.save");
    EXPECT_TRUE(testsupport::runUntil([&] { return run.toast() == "收款码已保存到相册"; }));
    const QStringList files = QDir(album.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QList<media::DecodedCode> codes = media::decodeQrCodes(QImage(QDir(album.path()).filePath(files.first())));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, run.page->_qrData());
    Config::instance().reload();
}

TEST(CardsPages, TextsFollowTheAppLanguage)
{
    const struct {
        const char* language;
        const char* chainTitle;
        const char* minimumHint;
        const char* idTitle;
        const char* tip4;
    } cases[] = {
        { "en", "Chain Transfer", "(Min 100)", "ID Transfer", "• Instant transfer with no fees" },
        { "ja", "チェーン送金", "(最低 100)", "ID Transfer", "• 即時着金、手数料無料" },
        { "ko", "체인 송금", "(최소 100)", "ID Transfer", "• 실시간 입금, 수수료 없음" },
    };
    for (const auto& c : cases) {
        PageRun<cards::ChainTransferPage> chain;
        chain.in([&] { shell::ShellContext::languageService().syncLanguage(c.language); });
        chain.open();
        EXPECT_EQ(chain.text("chainTransfer.title"), QString::fromUtf8(c.chainTitle));
        bool hint = false;
        for (QLabel* l : chain.find<QWidget>("chainTransfer.content")->findChildren<QLabel*>())
            hint = hint || l->text() == QString::fromUtf8(c.minimumHint);
        EXPECT_TRUE(hint) << c.language;

        PageRun<cards::IdTransferPage> id;
        id.in([&] { shell::ShellContext::languageService().syncLanguage(c.language); });
        id.open();
        EXPECT_EQ(id.text("idTransfer.title"), QString::fromUtf8(c.idTitle));
        bool tip = false;
        for (QLabel* l : id.find<QWidget>("idTransfer.tips")->findChildren<QLabel*>())
            tip = tip || l->text() == QString::fromUtf8(c.tip4);
        EXPECT_TRUE(tip) << c.language;
    }
}

// In English too the withdrawal page fits the phone's window: nothing on it
// reaches past the window's right edge and nothing scrolls sideways.
TEST(ChainTransferPage, FitsTheWindowInEnglish)
{
    PageRun<cards::ChainTransferPage> run([](auto& r) { r.finance.ledger().setBalance(kUser, "USDT", "500"); });
    run.in([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("chainTransfer.balance") == "500.00 USDT"; }));
    testsupport::drainEvents();
    testsupport::screenshot(run.root, "cards-chain-transfer-en");
    const QWidget* window = run.page->window();
    QStringList beyond;
    for (const QWidget* w : run.page->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty())
            continue;
        const int right = w->mapTo(window, QPoint(w->width(), 0)).x();
        if (right > window->width())
            beyond << w->objectName() + QStringLiteral(" to ") + QString::number(right);
    }
    EXPECT_TRUE(beyond.isEmpty()) << beyond.join(", ").toStdString();
    for (const QScrollArea* area : run.page->findChildren<QScrollArea*>())
        if (area->isVisible())
            EXPECT_FALSE(area->horizontalScrollBar()->maximum() > 0) << area->objectName().toStdString();
}

// A top-up or a card move carries no request id: a reply lost after the
// server booked it is found in the account, never booked a second time.
struct LostReply {
    const char* name;
    bool booked; // the server booked it before the reply was lost
    bool balanceReadFailsToo; // the account cannot be read right after the loss
};
const LostReply kLostReplies[] = {
    { "booked, the account read at once", true, false },
    { "booked, the account unread until the next confirm", true, true },
    { "not booked", false, false },
};
const QString kUnknownOutcome = QStringLiteral("结果暂未知晓：再次确认时会先核对余额，不会重复扣款");

template <typename Run> void loseTheReply(Run& run, const QString& path, const LostReply& c)
{
    if (c.booked)
        run.finance.loseNextReply(path, 504, 1, [&run, c] {
            if (c.balanceReadFailsToo)
                run.finance.failNext("/api/user/usertoken", 503);
        });
    else
        run.finance.failNext(path, 504);
}

TEST(CardRechargePage, ATopUpWhoseReplyWasLostIsPaidOnce)
{
    for (const LostReply& c : kLostReplies) {
        SCOPED_TRACE(c.name);
        PageRun<cards::CardRechargePage> run([](auto& r) {
            r.finance.ledger().setBalance(kUser, "USDT", "200");
            r.finance.ledger().addCard(kUser, 1);
        });
        QJsonObject card = run.finance.ledger().cardJson(*run.finance.ledger().card(kUser, 1));
        card.insert("_original_id", card.value("id"));
        run.open([card] { return new cards::CardRechargePage(card); });
        ASSERT_TRUE(testsupport::runUntil([&] { return run.text("cardRecharge.balance") == "账户余额：200.00 USDT"; }));
        run.type("cardRecharge.amount", "50");
        const auto confirm = [&] {
            run.click("cardRecharge.confirm");
            ASSERT_TRUE(run.waitFor("cardRechargeSheet"));
            run.click("cardRechargeSheet.confirm");
        };
        loseTheReply(run, "/api/card/recharge", c);
        confirm();
        if (c.balanceReadFailsToo) {
            ASSERT_TRUE(testsupport::runUntil([&] { return run.toast() == kUnknownOutcome; }))
                << run.toast().toStdString();
            ASSERT_TRUE(testsupport::runUntil([&] { return run.find("cardRechargeSheet") == nullptr; }));
            confirm();
        }
        if (!c.booked) {
            ASSERT_TRUE(testsupport::runUntil([&] { return run.toast().startsWith("网络错误: "); }))
                << run.toast().toStdString();
            EXPECT_EQ(run.balance(kUser, "USDT"), "200.00");
            ASSERT_TRUE(testsupport::runUntil([&] { return run.find("cardRechargeSheet") == nullptr; }));
            confirm();
        }
        ASSERT_TRUE(run.waitFor("cardRechargeSuccess"));
        EXPECT_EQ(run.requestsTo("/api/card/recharge"), c.booked ? 1 : 2);
        EXPECT_EQ(run.balance(kUser, "USDT"), "150.00") << "paid once";
        EXPECT_EQ(run.finance.ledger().card(kUser, 1)->balance, 4950000000) << "50 less its fee of one per cent";
    }
}

TEST(CardTransferPage, AMoveWhoseReplyWasLostIsBookedOnce)
{
    for (const LostReply& c : kLostReplies) {
        SCOPED_TRACE(c.name);
        PageRun<cards::CardTransferPage> run([](auto& r) {
            r.finance.ledger().setBalance(kUser, "USDT", "300");
            r.finance.ledger().addCard(kUser, 1);
        });
        run.open();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransfer.detail"); }));
        run.type("cardTransfer.amount", "25.50");
        run.click("cardTransfer.submit");
        ASSERT_TRUE(run.waitFor("cardTransferSheet"));
        loseTheReply(run, "/api/card/recharge", c);
        run.click("cardTransferSheet.confirm");
        if (c.balanceReadFailsToo || !c.booked) {
            ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransferSheet.error"); }));
            if (c.balanceReadFailsToo)
                EXPECT_EQ(run.text("cardTransferSheet.error"), kUnknownOutcome);
            EXPECT_TRUE(run.find("cardTransferSheet.confirm")->isEnabled());
            run.click("cardTransferSheet.confirm");
        }
        ASSERT_TRUE(testsupport::runUntil([&] { return run.find("cardTransferResult") != nullptr; }));
        EXPECT_EQ(run.text("cardTransferResult.title"), "充值成功");
        EXPECT_EQ(run.requestsTo("/api/card/recharge"), c.booked ? 1 : 2);
        EXPECT_EQ(run.balance(kUser, "USDT"), "274.50") << "paid once";
        EXPECT_EQ(run.finance.ledger().card(kUser, 1)->balance, 2524000000);
    }
}

TEST(CardRechargePage, AFailedBalanceLoadSaysSoAndRetriesInsteadOfABalanceOfNothing)
{
    for (const bool codeOnly : { false, true }) {
        SCOPED_TRACE(codeOnly);
        PageRun<cards::CardRechargePage> run([codeOnly](auto& r) {
            r.finance.ledger().setBalance(kUser, "USDT", "200");
            r.finance.ledger().addCard(kUser, 1);
            if (codeOnly)
                r.finance.failNextWithCode("/api/user/usertoken", 500);
            else
                r.finance.failNext("/api/user/usertoken", 503);
        });
        QJsonObject card = run.finance.ledger().cardJson(*run.finance.ledger().card(kUser, 1));
        card.insert("_original_id", card.value("id"));
        run.open([card] { return new cards::CardRechargePage(card); });
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardRecharge.failed"); }));
        EXPECT_FALSE(run.shows("cardRecharge.confirm")) << "no 账户余额不足 for every amount";
        QWidget* failed = run.find("cardRecharge.failed");
        EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), "加载失败");
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.text("cardRecharge.balance") == "账户余额：200.00 USDT"; }));
        EXPECT_TRUE(run.shows("cardRecharge.confirm"));
        EXPECT_FALSE(run.shows("cardRecharge.failed"));
    }
}

TEST(ChainTransferPage, AFailedUserLoadSaysSoAndRetriesInsteadOfABalanceOfNothing)
{
    for (const bool codeOnly : { false, true }) {
        SCOPED_TRACE(codeOnly);
        PageRun<cards::ChainTransferPage> run([codeOnly](auto& r) {
            r.finance.ledger().setBalance(kUser, "USDT", "200.456");
            if (codeOnly)
                r.finance.failNextWithCode("/api/user/usertoken", 500);
            else
                r.finance.failNext("/api/user/usertoken", 503);
        });
        run.open();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("chainTransfer.failed"); }));
        EXPECT_FALSE(run.shows("chainTransfer.amount")) << "no form on a balance of 0.00";
        run.find("chainTransfer.failed")->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.text("chainTransfer.balance") == "200.46 USDT"; }));
        EXPECT_TRUE(run.shows("chainTransfer.amount"));
        EXPECT_EQ(run.text("chainTransfer.email"), kUser);
    }
}

TEST(CardTransferPage, AFailedBalanceLoadSaysSoAndItsRetryLoadsTheBalancesToo)
{
    PageRun<cards::CardTransferPage> run([](auto& r) {
        r.finance.ledger().setBalance(kUser, "USDT", "300");
        r.finance.ledger().addCard(kUser, 1);
        r.finance.failNext("/api/user/usertoken", 503);
    });
    run.open();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransfer.retry"); }));
    EXPECT_EQ(run.text("cardTransfer.errorMessage"), "加载失败") << "not 0.00 available";
    run.click("cardTransfer.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.text("cardTransfer.available") == "可用: 300.00 USDT"; }));
    EXPECT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransfer.detail"); }));
}

// A card whose detail could not be read has no fee or limits to move money
// by: the page says the load failed, and its retry loads the card the user
// chose, not the first one again.
TEST(CardTransferPage, AFailedCardDetailSaysSoAndItsRetryLoadsTheChosenCard)
{
    const QString detail = QStringLiteral("/api/user/card/detail");
    struct Case {
        std::function<void(fakefinance::FakeFinance&)> fail;
        const char* shown; // the error text's beginning
    } cases[] = {
        { [&](auto& f) { f.failNext(detail, 503); }, "网络错误: " },
        { [&](auto& f) { f.failNextWithCode(detail, 500, QStringLiteral("维护中")); }, "维护中" },
        { [&](auto& f) { f.failNext(detail, 200, R"({"code":200,"data":null})"); }, "加载失败" },
    };
    for (const Case& c : cases) {
        PageRun<cards::CardTransferPage> run([](auto& r) {
            r.finance.ledger().setBalance(kUser, "USDT", "300");
            r.finance.ledger().addCard(kUser, 1);
            r.finance.ledger().addCard(kUser, 111039);
        });
        run.open();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransfer.detail"); })) << c.shown;
        c.fail(run.finance);
        run.click("cardTransfer.card1");
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransfer.retry"); })) << c.shown;
        EXPECT_TRUE(run.text("cardTransfer.errorMessage").startsWith(QString::fromUtf8(c.shown)))
            << run.text("cardTransfer.errorMessage").toStdString();
        EXPECT_FALSE(run.shows("cardTransfer.submit")) << c.shown;
        run.click("cardTransfer.retry");
        ASSERT_TRUE(testsupport::runUntil([&] { return run.shows("cardTransfer.detail"); })) << c.shown;
        EXPECT_EQ(run.page->selectedIndex(), 1) << c.shown;
        EXPECT_EQ(run.text("cardTransfer.fee"), "1.00%") << c.shown;
    }
}
