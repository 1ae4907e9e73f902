#include "harness/TestSupport.h"
#include "wallet/screens/ImportForm.h"
#include "wallet/screens/PinEntry.h"
#include "wallet/screens/WalletCreateFlow.h"

#include <gtest/gtest.h>

using Step = WalletCreateSteps;
using Mode = WalletCreateFlow::Mode;

TEST(WalletCreateFlow, BackButtonStepsBackThroughTheFlow)
{
    struct Case {
        Step step;
        Mode mode;
        bool needPwd;
        std::optional<Step> target; // none closes the page
    };
    const Case cases[] = {
        { Step::pwd, Mode::create, true, std::nullopt },
        { Step::repwd, Mode::create, true, Step::pwd },
        { Step::tip, Mode::create, true, Step::repwd },
        { Step::tip, Mode::create, false, std::nullopt },
        { Step::display, Mode::create, true, Step::tip },
        { Step::display, Mode::backup, true, std::nullopt },
        { Step::confirm, Mode::backup, true, Step::display },
        { Step::confirm, Mode::create, true, Step::display },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalletCreateFlow::backTarget(c.step, c.mode, c.needPwd), c.target)
            << int(c.step) << " " << int(c.mode) << " " << c.needPwd;

    EXPECT_EQ(WalletCreateFlow::title(Step::pwd, Mode::create), QStringLiteral("创建钱包"));
    EXPECT_EQ(WalletCreateFlow::title(Step::display, Mode::create), QStringLiteral("创建钱包"));
    EXPECT_EQ(WalletCreateFlow::title(Step::confirm, Mode::create), QStringLiteral("备份助记词"));
    EXPECT_EQ(WalletCreateFlow::title(Step::display, Mode::backup), QStringLiteral("备份助记词"));
}

TEST(WalletCreateFlow, ConfirmNeedsThreeRightWordsAndNothingRunning)
{
    WalletSetup state;
    state.checkMnemonic = QStringList { QStringLiteral("a"), QStringLiteral("b") };
    EXPECT_FALSE(WalletCreateFlow::canConfirm(state));
    EXPECT_TRUE(WalletCreateFlow::canPick(state, QStringLiteral("c")));
    EXPECT_FALSE(WalletCreateFlow::canPick(state, QStringLiteral("a"))) << "a picked word is inert";
    state.checkMnemonic << QStringLiteral("c");
    EXPECT_TRUE(WalletCreateFlow::canConfirm(state));
    EXPECT_FALSE(WalletCreateFlow::canPick(state, QStringLiteral("d"))) << "three picked: the pool is closed";
    state.isError = true;
    EXPECT_FALSE(WalletCreateFlow::canConfirm(state));
    state.isError = false;
    state.loading = true;
    EXPECT_FALSE(WalletCreateFlow::canConfirm(state));
}

TEST(PinEntry, ReportsExactlySixDigitsHalfASecondAfterTheSixth)
{
    testsupport::VirtualTime time;
    QStringList reports;
    PinEntry entry([&](const QString& digits) { reports << digits; });
    entry.append(QStringLiteral("x"));
    EXPECT_TRUE(entry.digits().isEmpty()) << "only digits are typed";
    for (const char* d : { "1", "2", "3", "4", "5", "6", "7" })
        entry.append(QString::fromLatin1(d));
    EXPECT_EQ(entry.digits(), QStringLiteral("123456")) << "a seventh digit changes nothing";
    time.advance(499);
    EXPECT_TRUE(reports.isEmpty());
    time.advance(1);
    EXPECT_EQ(reports, QStringList { QStringLiteral("123456") });

    // A delete inside the half second withdraws the report: five digits are never handed on.
    reports.clear();
    entry.removeLast();
    entry.append(QStringLiteral("9"));
    time.advance(300);
    entry.removeLast();
    time.advance(1000);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(entry.digits(), QStringLiteral("12345"));
    entry.append(QStringLiteral("0"));
    time.advance(500);
    EXPECT_EQ(reports, QStringList { QStringLiteral("123450") });
    for (int i = 0; i < 8; ++i)
        entry.removeLast();
    EXPECT_TRUE(entry.digits().isEmpty()) << "delete on an empty entry does nothing";
}

TEST(ImportForm, ConfirmNeedsTheSecretTheNetworkAndBothPasswords)
{
    ImportForm::Inputs in;
    EXPECT_FALSE(ImportForm::canConfirm(in)) << "no secret";
    in.secret = QStringLiteral("word");
    EXPECT_TRUE(ImportForm::canConfirm(in));
    in.tab = ImportForm::privateKeyTab;
    EXPECT_FALSE(ImportForm::canConfirm(in)) << "a key needs a network";
    in.hasNetwork = true;
    EXPECT_TRUE(ImportForm::canConfirm(in));
    in.needPwd = true;
    in.password = QStringLiteral("12345");
    EXPECT_FALSE(ImportForm::canConfirm(in)) << "the repeat is empty";
    in.repeat = QStringLiteral("12345");
    EXPECT_TRUE(ImportForm::canConfirm(in));
    in.loading = true;
    EXPECT_FALSE(ImportForm::canConfirm(in));

    struct Case {
        const char* password;
        const char* repeat;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        { "12345", "12345", QStringLiteral("密码需必须为6-20位数字、字母或符号") },
        { "123456", "123457", QStringLiteral("两次输入密码不一致") },
        { "123456", "123456", std::nullopt },
    };
    for (const Case& c : cases) {
        in.password = QString::fromLatin1(c.password);
        in.repeat = QString::fromLatin1(c.repeat);
        EXPECT_EQ(ImportForm::passwordRefusal(in), c.refusal) << c.password;
    }
    in.needPwd = false;
    EXPECT_EQ(ImportForm::passwordRefusal(in), std::nullopt) << "no passwords asked, none refused";

    EXPECT_EQ(ImportForm::keyText(QStringLiteral("0xABCD")), QStringLiteral("ABCD"));
    EXPECT_EQ(ImportForm::keyText(QStringLiteral("0x0xAB")), QStringLiteral("0xAB"));
    EXPECT_EQ(ImportForm::keyText(QStringLiteral("ab0xcd11")), QStringLiteral("ab0xcd11"))
        << "only a leading prefix goes";
    EXPECT_TRUE(ImportForm::secretAccepts(QLatin1Char('[')));
    EXPECT_FALSE(ImportForm::secretAccepts(QLatin1Char(';')));
    EXPECT_TRUE(ImportForm::passwordAccepts(QLatin1Char('&')));
    EXPECT_FALSE(ImportForm::passwordAccepts(QLatin1Char('#')));
    EXPECT_EQ(ImportForm::strengthText(QString()), QString());
    EXPECT_EQ(ImportForm::strengthText(QStringLiteral("abcdef")), QStringLiteral("弱"));
    EXPECT_EQ(ImportForm::strengthText(QStringLiteral("abc123")), QStringLiteral("一般"));
    EXPECT_EQ(ImportForm::strengthText(QStringLiteral("aB1$xx")), QStringLiteral("强"));
}
