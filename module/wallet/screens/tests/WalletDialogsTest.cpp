// The wallet's sheets, dialogs, toasts and screenshot listener, opened from
// taps with no engine current: what each shows in the user's language, what
// it closes with, and the copy-risk sheet's guard and clipboard clearing.
#include "wallet/widgets/WalletDialogs.h"

#include "ScreensFixture.h"
#include "biometrics/BiometricUtil.h"
#include "kit/CustomPop.h"
#include "shell/Navigator.h"
#include "ui/ScreenshotEvents.h"
#include "ui/Toast.h"
#include "wallet/screenutils/ScreenshotListener.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/NormalDialogWidget.h"
#include "wallet/widgets/WalletToasts.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>

using namespace screenstest;

namespace {

class ScriptedBiometrics : public kit::LocalAuthentication {
public:
    QStringList kinds;
    bool passes = false;
    bool supported = true;
    bool isDeviceSupported() override
    {
        if (!supported)
            throw std::runtime_error("no local authentication");
        return true;
    }
    bool canCheckBiometrics() override { return true; }
    QStringList availableBiometrics() override { return kinds; }
    bool authenticate(const QString&, const QString&, const QString&) override { return passes; }
};

} // namespace

TEST_F(ScreensTest, CopyRiskSheetCopiesOnlyOnceAcknowledgedAndClearsTheClipboardLater)
{
    testsupport::VirtualTime time;
    language(AppLanguage::en);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    std::optional<QVariant> result;
    capture(showCopyAlert(home, QStringLiteral("4c0883a6910395b1e8dcd7db363c4c0883a6910395b1e8dcd7db363c4c0883a6")),
        &result);
    auto* copy = find<QPushButton>(QStringLiteral("copyAlert.copy"));
    auto* ack = find<QWidget>(QStringLiteral("copyAlert.ack"));
    ASSERT_TRUE(copy && ack);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("sheet.title"))->text().contains(QLatin1String("Attention")));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("copyAlert.lead"))->text().contains(QLatin1String("Private Key")));
    EXPECT_FALSE(copy->isEnabled());
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::mouseClick(ack, Qt::LeftButton);
    EXPECT_TRUE(copy->isEnabled());
    QTest::mouseClick(ack, Qt::LeftButton);
    EXPECT_FALSE(copy->isEnabled()) << "a second tap takes the acknowledgement back";
    QTest::mouseClick(ack, Qt::LeftButton);
    testsupport::screenshot(&window, QStringLiteral("wallet-copy-alert"));
    copy->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QVariant(true));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QLatin1String("4c0883")));
    EXPECT_EQ(toast(), QStringLiteral("Copied")) << "the toast never shows the key";
    EXPECT_EQ(root->overlayCount(), 0);

    time.advance(WalletToasts::kSensitiveClipboardMs - 1);
    EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
    time.advance(1);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    // Something copied since is left alone; cancel closes with false.
    WalletToasts::copySensitive(QStringLiteral("secret"));
    QApplication::clipboard()->setText(QStringLiteral("mine"));
    time.advance(WalletToasts::kSensitiveClipboardMs);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("mine"));
    result.reset();
    capture(showCopyAlert(home, QStringLiteral("k")), &result);
    find<QPushButton>(QStringLiteral("copyAlert.cancel"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, QVariant(false));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("mine"));
}

TEST_F(ScreensTest, ScreenshotWarningNamesTheSecretAndEndsWhenClosed)
{
    struct Case {
        bool isPrivateKey;
        const char* word;
    };
    for (const Case c : { Case { false, "助记词" }, Case { true, "私钥" } }) {
        bool done = false;
        [](QWidget* from, bool key, bool* d) -> QCoro::Task<void> {
            co_await showScreenShotWarningDialog(from, key);
            *d = true;
        }(home, c.isPrivateKey, &done);
        const QString text = find<QLabel>(QStringLiteral("screenshotWarning.text"))->text();
        EXPECT_EQ(text.count(QString::fromUtf8(c.word)), 2) << text.toStdString();
        EXPECT_EQ(text.count(QLatin1Char('\n')), 2);
        EXPECT_EQ(find<QLabel>(QStringLiteral("sheet.title"))->text(), QStringLiteral("安全提醒"));
        if (c.isPrivateKey)
            testsupport::screenshot(&window, QStringLiteral("wallet-screenshot-warning"));
        find<QPushButton>(QStringLiteral("screenshotWarning.ok"))->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return done; }));
        settle();
    }
}

TEST_F(ScreensTest, BottomSheetAndAlertsCloseWithTheirValues)
{
    // The sheet yields what its content closes it with; its close button yields nothing.
    for (const bool byContent : { true, false }) {
        auto* content = new QPushButton(QStringLiteral("choose"));
        content->setObjectName(QStringLiteral("sheetContent"));
        QObject::connect(content, &QPushButton::clicked, content, [content] { kit::CustomPop::pop(content, 42); });
        std::optional<QVariant> result;
        capture(showBottomDialog(home, content, QStringLiteral("确认信息")), &result);
        EXPECT_EQ(find<QLabel>(QStringLiteral("sheet.title"))->text(), QStringLiteral("确认信息"));
        if (byContent)
            content->click();
        else
            QTest::mouseClick(find<QWidget>(QStringLiteral("sheet.close")), Qt::LeftButton);
        ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
        settle();
        EXPECT_EQ(*result, byContent ? QVariant(42) : QVariant());
    }

    // Two buttons: the first closes with true, the second with nothing.
    for (const char* button : { "alert2.first", "alert2.second" }) {
        std::optional<QVariant> result;
        capture(DialogUtil::showAlertWith2Button(home, QStringLiteral("确定"), QStringLiteral("拒绝"),
                    QStringLiteral("连接?"), QStringLiteral("温馨提示")),
            &result);
        EXPECT_EQ(find<QLabel>(QStringLiteral("normalDialog.title"))->text(), QStringLiteral("温馨提示"));
        find<QPushButton>(QString::fromLatin1(button))->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
        settle();
        EXPECT_EQ(*result, QLatin1String(button) == QLatin1String("alert2.first") ? QVariant(true) : QVariant());
    }

    // The colourful alert: its button closes with true, the close icon with nothing.
    for (const char* button : { "normalDialog.button", "normalDialog.close" }) {
        std::optional<QVariant> result;
        capture(DialogUtil::showAlertWithColorfulBg(
                    home, QStringLiteral("好"), QStringLiteral("提示"), QStringLiteral("说明")),
            &result);
        EXPECT_EQ(find<QLabel>(QStringLiteral("normalDialog.description"))->text(), QStringLiteral("说明"));
        if (QLatin1String(button) == QLatin1String("normalDialog.button"))
            testsupport::screenshot(&window, QStringLiteral("wallet-alert"));
        find<QPushButton>(QString::fromLatin1(button))->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
        settle();
        EXPECT_EQ(*result, QLatin1String(button) == QLatin1String("normalDialog.button") ? QVariant(true) : QVariant());
    }
    EXPECT_EQ(root->overlayCount(), 0);
}

TEST_F(ScreensTest, LoadingDialogStaysUntilItsCallerClosesIt)
{
    QPointer<QWidget> dialog = showLoadingDialog(home);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(root->overlayCount(), 1);
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("wallet.loading")));
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(root->overlayCount(), 1) << "a tap outside does not close it";
    closeLoadingDialog(dialog);
    EXPECT_EQ(root->overlayCount(), 0);
    closeLoadingDialog(dialog); // a second close changes nothing
    EXPECT_EQ(root->depth(), 1);

    // Opened on a page of a navigator of its own (a tab's), it covers that navigator, not the whole app.
    auto* innerHome = new QWidget;
    auto* nested = new shell::Navigator(innerHome, home);
    QPointer<QWidget> inner = showLoadingDialog(innerHome);
    ASSERT_TRUE(inner);
    EXPECT_EQ(nested->overlayCount(), 1);
    EXPECT_EQ(root->overlayCount(), 0);
    closeLoadingDialog(inner);
    EXPECT_EQ(nested->overlayCount(), 0);
    delete nested;
}

TEST_F(ScreensTest, ToastsShowTheirTextsInTheUsersLanguage)
{
    language(AppLanguage::en);
    WalletToasts::copyAndShowToast(home, QStringLiteral("0xabc"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0xabc"));
    EXPECT_EQ(toast(), QStringLiteral("Copied"));
    bool checked = false;
    for (Toast* toast : window.findChildren<Toast*>(QStringLiteral("toast")))
        checked = checked || (toast->isShowing() && toast->findChild<QLabel*>(QStringLiteral("toastIcon")));
    EXPECT_TRUE(checked) << "the tip carries its check mark";
    WalletToasts::copyString(home, QStringLiteral("0xdef"));
    EXPECT_EQ(toast(), QStringLiteral("Copied 0xdef"));
    WalletToasts::showFailToast(home, QStringLiteral("转账失败"));
    EXPECT_EQ(toast(), QStringLiteral("转账失败"));
    language(AppLanguage::zh);
    WalletToasts::copyAndShowToast(home, QStringLiteral("0xabc"));
    EXPECT_EQ(toast(), QStringLiteral("已复制"));
}

TEST_F(ScreensTest, ScreenshotListenerLivesWithItsScreenAndRunsHandlersInOrder)
{
    auto* screen = new QWidget(home);
    ScreenshotListener* listener = ScreenshotListener::useScreenshotCallback(screen);
    EXPECT_EQ(ScreenshotListener::useScreenshotCallback(screen), listener) << "one listener per screen";
    QStringList ran;
    listener->addListener([&] { ran << QStringLiteral("a"); });
    listener->addListener([&, listener] {
        ran << QStringLiteral("b");
        listener->addListener([&] { ran << QStringLiteral("c"); });
    });
    ScreenshotEvents::instance().report();
    EXPECT_EQ(ran, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    ran.clear();
    delete screen;
    ScreenshotEvents::instance().report();
    EXPECT_TRUE(ran.isEmpty()) << "the screen's handlers went with it";
}

TEST_F(ScreensTest, BiometricCheckAnswersTheKindOnlyWhenItPassed)
{
    auto device = std::make_shared<ScriptedBiometrics>();
    in([&] { kit::BiometricUtil::setService(device); });
    const auto check = [&] {
        std::optional<std::optional<kit::BiometricsType>> out;
        capture(startBiometric(home), &out);
        EXPECT_TRUE(testsupport::runUntil([&] { return out.has_value(); }));
        return out.value_or(std::nullopt);
    };
    EXPECT_EQ(check(), std::nullopt) << "no biometric enrolled";
    device->kinds = { QStringLiteral("face") };
    EXPECT_EQ(check(), std::nullopt) << "the check failed";
    device->passes = true;
    EXPECT_EQ(check(), kit::BiometricsType::FaceID);
    device->supported = false;
    EXPECT_EQ(check(), std::nullopt) << "a device that cannot answer";
}

TEST_F(ScreensTest, ForgottenPasswordHelpShowsItsWholeTextInEveryLanguage)
{
    // The security screen's help, in the languages whose text runs longest.
    for (const AppLanguage lang : { AppLanguage::en, AppLanguage::ja, AppLanguage::vi, AppLanguage::zh }) {
        language(lang);
        const auto [title, body] = in([] {
            return std::pair { i18n(QStringLiteral("忘记密码？")),
                i18n(QStringLiteral(
                    "若您忘记了钱包密码，可以卸载重装软件，导入助记词或私钥，重设您的钱包密码。注意，前提是您之"
                    "前已备份好您的助记词或私钥！")) };
        });
        std::optional<QVariant> result;
        capture(DialogUtil::showAlertWithColorfulBg(home, QStringLiteral("OK"), title, body), &result);
        testsupport::screenshot(&window, QStringLiteral("wallet-forgot-password-%1").arg(int(lang)));
        for (const char* name : { "normalDialog.title", "normalDialog.description" }) {
            auto* label = find<QLabel>(QString::fromLatin1(name));
            ASSERT_TRUE(label);
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << name << " is cut in language " << int(lang);
        }
        EXPECT_EQ(find<QLabel>(QStringLiteral("normalDialog.description"))->text(), body.trimmed())
            << "no blank lines under the text";
        find<QPushButton>(QStringLiteral("normalDialog.close"))->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }));
        settle();
    }
}
