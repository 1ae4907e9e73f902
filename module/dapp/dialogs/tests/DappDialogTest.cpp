// The dapp confirmation sheets opened from a tap with no engine current: what
// each shows (who asks first), and what each closes with.
#include "dapp/dialogs/DappDialog.h"

#include "ScreensFixture.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <functional>

using namespace screenstest;

namespace {

QString shown(const QWidget& window, const char* row)
{
    auto* label = window.findChild<QLabel*>(QStringLiteral("dappDialog.") + QLatin1String(row));
    return label ? label->property("value").toString() : QStringLiteral("<none>");
}

} // namespace

TEST(DappDialogText, FormatsTheFeeTheAmountTheDataAndTheContract)
{
    using BigInt = DappDialog::BigInt;
    EXPECT_EQ(DappDialog::feeText(BigInt(21000) * BigInt(5000000000LL), QStringLiteral("ETH")),
        QStringLiteral("0.000105 ETH"));
    EXPECT_EQ(DappDialog::feeText(0, QStringLiteral("BNB")), QStringLiteral("0 BNB"));
    EXPECT_EQ(
        DappDialog::feeText(BigInt("1234567890000000000000"), QStringLiteral("ETH")), QStringLiteral("1234.56789 ETH"));

    struct Amount {
        QVariant value;
        QString expected;
    };
    for (const Amount& c : QList<Amount> {
             { QVariant(), QStringLiteral("0 ETH") },
             { QStringLiteral("0xde0b6b3a7640000"), QStringLiteral("1 ETH") },
             { QStringLiteral("1500000000000000000"), QStringLiteral("1.5 ETH") },
             { QStringLiteral("0x1"), QStringLiteral("0.000000000000000001 ETH") },
             { QStringLiteral("0xzz"), QString() },
             { QStringLiteral("-5"), QString() },
         }) {
        QVariantMap params;
        if (c.value.isValid())
            params.insert(QStringLiteral("value"), c.value);
        EXPECT_EQ(DappDialog::amountText(params, QStringLiteral("ETH")), c.expected)
            << c.value.toString().toStdString();
    }

    EXPECT_EQ(DappDialog::callData({}), QStringLiteral("(Transfer)"));
    EXPECT_EQ(DappDialog::callData({ { QStringLiteral("data"), QStringLiteral("0xa9059cbb") } }),
        QStringLiteral("0xa9059cbb"));

    const QVariantMap options { { QStringLiteral("address"), QStringLiteral("0xabc") } };
    EXPECT_EQ(DappDialog::tokenContract({ { QStringLiteral("options"), options } }), QStringLiteral("0xabc"));
    EXPECT_EQ(DappDialog::tokenContract(
                  { { QStringLiteral("address"), QStringLiteral("0xdef") }, { QStringLiteral("options"), options } }),
        QStringLiteral("0xdef"));
    EXPECT_EQ(DappDialog::tokenContract({ { QStringLiteral("contract"), QStringLiteral("0x1") },
                  { QStringLiteral("address"), QStringLiteral("0x2") } }),
        QStringLiteral("0x1"));
    EXPECT_EQ(DappDialog::tokenContract({}), QString());

    // A text to sign as the sheet shows it: whole up to the bound, then its start, never half a character.
    const qsizetype n = DappDialog::kShownSignChars;
    const QString face = QStringLiteral("\U0001F600");
    struct Shown {
        QString text;
        QString shown;
    };
    for (const Shown& c : QList<Shown> {
             { QString(n, QLatin1Char('a')), QString(n, QLatin1Char('a')) },
             { QString(n + 1, QLatin1Char('a')), QString(n, QLatin1Char('a')) + QChar(0x2026) },
             { QString(n - 1, QLatin1Char('a')) + face, QString(n - 1, QLatin1Char('a')) + QChar(0x2026) },
         })
        EXPECT_EQ(DappDialog::shownSignText(c.text), c.shown) << c.text.size();
}

TEST_F(ScreensTest, EverySheetNamesTheSiteAndClosesWithTheUsersAnswer)
{
    const DappRequester requester { QStringLiteral("https://dapp.example:8443"), QStringLiteral("Ethereum") };
    const QVariantMap tran { { QStringLiteral("from"), QStringLiteral("0x1111") },
        { QStringLiteral("to"), QStringLiteral("0x2222") },
        { QStringLiteral("value"), QStringLiteral("0x2386f26fc10000") } };
    const QVariantMap token { { QStringLiteral("contract"), QStringLiteral("0x3333") },
        { QStringLiteral("symbol"), QStringLiteral("TKN") }, { QStringLiteral("decimals"), QStringLiteral("6") } };
    struct Sheet {
        const char* kind;
        std::function<QCoro::Task<QVariant>()> open;
        QList<std::pair<const char*, QString>> rows;
    };
    const QList<Sheet> sheets {
        { "sign", [&] { return DappDialog::showSign(home, QStringLiteral("0x68656c6c6f"), requester); },
            { { "text", QStringLiteral("0x68656c6c6f") } } },
        { "sendTran",
            [&] { return DappDialog::showSendTran(home, QStringLiteral("ETH"), 105000000000000, tran, requester); },
            { { "from", QStringLiteral("0x1111") }, { "to", QStringLiteral("0x2222") },
                { "amount", QStringLiteral("0.01 ETH") }, { "data", QStringLiteral("(Transfer)") },
                { "fee", QStringLiteral("0.000105 ETH") } } },
        { "addToken", [&] { return DappDialog::showAddToken(home, token, requester); },
            { { "contract", QStringLiteral("0x3333") }, { "symbol", QStringLiteral("TKN") },
                { "decimals", QStringLiteral("6") } } },
        { "connect", [&] { return DappDialog::showConnect(home, QStringLiteral("0x4444"), requester); },
            { { "address", QStringLiteral("0x4444") } } },
        { "switchChain", [&] { return DappDialog::showSwitchChain(home, requester); }, {} },
    };
    language(AppLanguage::en);
    for (const Sheet& sheet : sheets) {
        // Confirm, cancel, and the close box.
        for (const char* answer : { "dappDialog.confirm", "dappDialog.cancel", "sheet.close" }) {
            std::optional<QVariant> result;
            capture(sheet.open(), &result);
            ASSERT_TRUE(find<QWidget>(QStringLiteral("dappDialog.") + QLatin1String(sheet.kind))) << sheet.kind;
            EXPECT_EQ(shown(window, "origin"), requester.origin) << sheet.kind;
            EXPECT_EQ(shown(window, "network"), requester.chainName) << sheet.kind;
            for (const auto& [row, value] : sheet.rows)
                EXPECT_EQ(shown(window, row), value) << sheet.kind << " " << row;
            if (QLatin1String(answer) == QLatin1String("sheet.close"))
                QTest::mouseClick(find<QWidget>(QStringLiteral("sheet.close")), Qt::LeftButton);
            else
                find<QPushButton>(QLatin1String(answer))->click();
            ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
            settle();
            const QVariant expected = QLatin1String(answer) == QLatin1String("dappDialog.confirm") ? QVariant(true)
                : QLatin1String(answer) == QLatin1String("dappDialog.cancel")                      ? QVariant(false)
                                                                                                   : QVariant();
            EXPECT_EQ(*result, expected) << sheet.kind << " " << answer;
            EXPECT_EQ(root->overlayCount(), 0);
        }
    }
}

TEST_F(ScreensTest, ALongTextToSignScrollsInsideItsBox)
{
    language(AppLanguage::zh);
    std::optional<QVariant> result;
    capture(DappDialog::showSign(home, QStringLiteral("0x") + QString(6000, QLatin1Char('a')),
                { QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("BNB Smart Chain") }),
        &result);
    auto* box = find<QScrollArea>(QStringLiteral("dappDialog.text.box"));
    ASSERT_TRUE(box);
    EXPECT_LE(box->height(), 200);
    EXPECT_EQ(find<QLabel>(QStringLiteral("sheet.title"))->text(), QStringLiteral("验证签名"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("dappDialog.origin.caption"))->text(), QStringLiteral("网站"));
    testsupport::screenshot(&window, QStringLiteral("dapp-sign-sheet"));
    find<QPushButton>(QStringLiteral("dappDialog.cancel"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QVariant(false));
    settle();

    // A contract's worth of call data shows its start, as a long text to sign does.
    const QString data = QStringLiteral("0x") + QStringLiteral("ab").repeated(100000);
    result.reset();
    capture(DappDialog::showSendTran(home, QStringLiteral("ETH"), 0,
                { { QStringLiteral("to"), QStringLiteral("0x2222") }, { QStringLiteral("data"), data } },
                { QStringLiteral("http://127.0.0.1:8080"), QString() }),
        &result);
    auto* shown = find<QLabel>(QStringLiteral("dappDialog.data"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("value").toString(), data.left(DappDialog::kShownSignChars) + QChar(0x2026));
    find<QPushButton>(QStringLiteral("dappDialog.cancel"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
}

TEST_F(ScreensTest, EverySheetsTitleReadsInTheWalletsLanguage)
{
    const DappRequester requester { QStringLiteral("https://app.example"), QStringLiteral("Ethereum") };
    const QList<std::pair<const char*, std::function<QCoro::Task<QVariant>()>>> sheets {
        { "sign", [&] { return DappDialog::showSign(home, QStringLiteral("hello"), requester); } },
        { "sendTran", [&] { return DappDialog::showSendTran(home, QStringLiteral("ETH"), 0, {}, requester); } },
        { "addToken", [&] { return DappDialog::showAddToken(home, {}, requester); } },
        { "connect", [&] { return DappDialog::showConnect(home, QStringLiteral("0x4444"), requester); } },
        { "switchChain", [&] { return DappDialog::showSwitchChain(home, requester); } },
    };
    const auto title = [&](const std::function<QCoro::Task<QVariant>()>& open) {
        std::optional<QVariant> result;
        capture(open(), &result);
        const QString text = find<QLabel>(QStringLiteral("sheet.title"))->text();
        find<QPushButton>(QStringLiteral("dappDialog.cancel"))->click();
        EXPECT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
        settle();
        return text;
    };
    language(AppLanguage::zh);
    QStringList chinese;
    for (const auto& [kind, open] : sheets)
        chinese << title(open);
    EXPECT_EQ(chinese.at(3), QStringLiteral("连接钱包"));
    for (const AppLanguage lang :
        { AppLanguage::en, AppLanguage::ja, AppLanguage::ko, AppLanguage::th, AppLanguage::vi }) {
        language(lang);
        for (qsizetype i = 0; i < sheets.size(); ++i)
            EXPECT_NE(title(sheets.at(i).second), chinese.at(i)) << sheets.at(i).first << " in language " << int(lang);
    }
    language(AppLanguage::ja);
    EXPECT_EQ(title(sheets.at(3).second), QStringLiteral("ウォレットを接続"));
}
