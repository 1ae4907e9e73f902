#include "AppScreensFixture.h"
#include "biometrics/BiometricUtil.h"
#include "camera/ScanCameraDialog.h"
#include "harness/TestSupport.h"
#include "kit/CustomPop.h"
#include "kit/SubmitButton.h"
#include "os/Config.h"
#include "ui/ScreenshotEvents.h"
#include "wallet/context/manager/AccountManagerProvider.h"
#include "wallet/context/setup/WalletSetupProvider.h"
#include "wallet/screens/DisplayMnemonic.h"
#include "wallet/screens/ImportForm.h"
#include "wallet/screens/IntroPage.h"
#include "wallet/screens/PrivateKeyExport.h"
#include "wallet/screens/PrivateKeyText.h"
#include "wallet/screens/WalletCreateSuccessScreen.h"
#include "wallet/screens/WalletSecurityScreen.h"
#include "wallet/service/sdk/AppConfig.h"
#include "wallet/utils/Base58Text.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/widgets/Input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace wallettest;

namespace {

class WalletScreensTest : public AppScreensTest {
protected:
    // A tap that changes the setup state: waits until the page is drawn again.
    void tapAndRebuild(const QString& name)
    {
        auto* provider = live<WalletSetupProvider>(QStringLiteral("wallet/create.provider"));
        ASSERT_TRUE(provider);
        const int before = provider->builds();
        tap(name);
        ASSERT_TRUE(testsupport::runUntil([&] { return provider->builds() > before; }, 4000)) << name.toStdString();
    }
    void typePin(const QString& digits)
    {
        for (QChar d : digits)
            tap(QStringLiteral("keypad.key") + d);
    }
    // Confirms a wrong password in the password sheet `name`: the sheet stays with the wrong password's toast.
    void refusedInSheet(const QString& name, const QString& password)
    {
        ASSERT_TRUE(live(name));
        live<Input>(name)->setText(password);
        toasts.clear();
        tap(name + QStringLiteral(".confirm"));
        ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 15000));
        EXPECT_EQ(toasts, QStringList { shown(QStringLiteral("当前密码错误")) });
        EXPECT_TRUE(live(name));
    }
    // A later wallet waits behind the sheet `name` for the stored wallet's password: a wrong one stores
    // nothing; the right one stores the second wallet under that password.
    void secondWalletStoredBehind(const QString& name, const QString& wrong, const QString& right)
    {
        WalletDependencies& deps = brindle::readHandler(app->scope().get(), walletDependenciesProvider());
        refusedInSheet(name, wrong);
        EXPECT_EQ(deps.accountService->accountList().size(), 1);
        live<Input>(name)->setText(right);
        tap(name + QStringLiteral(".confirm"));
        ASSERT_TRUE(testsupport::runUntil([&] { return deps.accountService->accountList().size() == 2; }, 15000));
        const qint64 secondId = deps.accountService->accountList().last().accountId;
        EXPECT_TRUE(evmtest::await(in([&] { return deps.accountService->checkPwd(secondId, right); })));
    }
    WalletSetupHandler& setup()
    {
        return live<WalletSetupProvider>(QStringLiteral("wallet/create.provider"))->handler();
    }
    // Picks the asked words of the shown mnemonic in their order, so the order check can be confirmed.
    void pickAskedWords(const QStringList& words)
    {
        const QStringList pool = setup().state().suffleMnemonic;
        for (int position : setup().pickedPositions())
            tapAndRebuild(QStringLiteral("confirmMnemonic.pool") + QString::number(pool.indexOf(words[position - 1])));
    }
    QString barTitle()
    {
        QWidget* page = live(QStringLiteral("WalletCreatePage"));
        auto* title = page ? page->findChild<QLabel*>(QStringLiteral("appBar.title")) : nullptr;
        return title ? title->text() : QString();
    }
};

} // namespace

TEST_F(WalletScreensTest, CreateAWalletThroughTheScreens)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("zh_CN"));
    ASSERT_TRUE(live<IntroPage>(QStringLiteral("IntroPage")));
    testsupport::screenshot(app, QStringLiteral("wallet-intro"));
    // The first slide shows a picture, not an empty frame.
    {
        QWidget* picture = live(QStringLiteral("intro.drawing0"));
        ASSERT_TRUE(picture) << "the first slide has no picture";
        const QImage drawn = picture->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                coloured += qGray(drawn.pixel(x, y)) < 250 ? 1 : 0;
        EXPECT_GT(coloured, drawn.width() * drawn.height() / 20) << "the slide's picture is all but blank";
    }
    EXPECT_EQ(evmtest::await(in([&] { return getStringFromLocalStorage(QStringLiteral("enterWeb3"), engine.get()); })),
        QStringLiteral("0"));
    // A drag across the slides turns the page either way; a short one does not.
    auto* intro = live<IntroPage>(QStringLiteral("IntroPage"));
    QWidget* slides = live(QStringLiteral("intro.slides"));
    const auto drag = [&](int dx) {
        const QPoint from = slides->rect().center();
        QTest::mousePress(slides, Qt::LeftButton, {}, from);
        QTest::mouseRelease(slides, Qt::LeftButton, {}, from + QPoint(dx, 0));
    };
    drag(-120);
    EXPECT_EQ(intro->currentSlide(), 1);
    drag(-IntroPage::kSwipeDistance + 5);
    EXPECT_EQ(intro->currentSlide(), 1);
    drag(120);
    EXPECT_EQ(intro->currentSlide(), 0);
    tap(QStringLiteral("intro.privacy"));
    tap(QStringLiteral("intro.terms"));
    EXPECT_EQ(intro->linksTapped(), (QStringList { QStringLiteral("intro.privacy"), QStringLiteral("intro.terms") }));
    EXPECT_EQ(app->navigator()->depth(), 1) << "the links open nothing";

    tap(QStringLiteral("intro.create"));
    // The route's start makes the mnemonic and draws the page again.
    auto* provider = live<WalletSetupProvider>(QStringLiteral("wallet/create.provider"));
    ASSERT_TRUE(provider);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return setup().state().mnemonic.has_value() && provider->builds() >= 2; }, 4000));
    ASSERT_TRUE(live(QStringLiteral("InputMnemonic")));
    EXPECT_EQ(barTitle(), QStringLiteral("创建钱包"));
    typePin(QStringLiteral("123456"));
    ASSERT_TRUE(live(QStringLiteral("ReInputMnemonic"))) << "half a second after the sixth digit";
    typePin(QStringLiteral("123457"));
    ASSERT_TRUE(
        testsupport::runUntil([&] { return toasts.contains(shown(QStringLiteral("两次密码输入不一致"))); }, 4000));
    EXPECT_TRUE(live(QStringLiteral("ReInputMnemonic"))) << "a different repeat stays";
    tap(QStringLiteral("keypad.delete"));
    typePin(QStringLiteral("6"));
    ASSERT_TRUE(live(QStringLiteral("TipMnemonic")));

    EXPECT_FALSE(live<kit::SubmitButton>(QStringLiteral("tipMnemonic.next"))->isEnabled());
    tap(QStringLiteral("tipMnemonic.agree"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return live<kit::SubmitButton>(QStringLiteral("tipMnemonic.next"))->isEnabled(); }, 4000));
    tap(QStringLiteral("tipMnemonic.next"));
    ASSERT_TRUE(live(QStringLiteral("DisplayMnemonic")));
    const QStringList words = setup().state().mnemonic->split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 12);
    EXPECT_EQ(live<QLabel>(QStringLiteral("displayMnemonic.word1"))->text(), QStringLiteral("1  ") + words[0]);
    testsupport::screenshot(app, QStringLiteral("wallet-create-mnemonic"));
    // A screenshot of the words opens the warning once, however often it is taken.
    ScreenshotEvents::instance().report();
    ScreenshotEvents::instance().report();
    ASSERT_TRUE(live(QStringLiteral("screenshotWarning.ok")));
    EXPECT_EQ(root->findChildren<QWidget*>(QStringLiteral("screenshotWarning.ok")).size(), 1);
    EXPECT_TRUE(DisplayMnemonic::isWarningShowing()) << "one flag for the whole app";
    tap(QStringLiteral("screenshotWarning.ok"));
    ASSERT_TRUE(gone(QStringLiteral("screenshotWarning.ok")));
    ASSERT_TRUE(testsupport::runUntil([] { return !DisplayMnemonic::isWarningShowing(); }, 2000));

    tap(QStringLiteral("displayMnemonic.next"));
    ASSERT_TRUE(live(QStringLiteral("ConfirmMnemonic")));
    EXPECT_EQ(barTitle(), QStringLiteral("备份助记词"));
    const QList<int> asked = setup().pickedPositions();
    const QStringList pool = setup().state().suffleMnemonic;
    auto poolName = [&](const QString& word) {
        return QStringLiteral("confirmMnemonic.pool") + QString::number(pool.indexOf(word));
    };
    // A wrong first word: the toast, and no confirming until it is put back.
    int wrongPosition = 1;
    while (asked.contains(wrongPosition))
        ++wrongPosition;
    const QString wrong = words[wrongPosition - 1];
    toasts.clear();
    tapAndRebuild(poolName(wrong));
    ASSERT_EQ(setup().state().checkMnemonic.size(), 1);
    EXPECT_TRUE(toasts.contains(shown(QStringLiteral("顺序不正确"))));
    tapAndRebuild(poolName(words[asked[1] - 1]));
    tapAndRebuild(poolName(words[asked[2] - 1]));
    ASSERT_EQ(setup().state().checkMnemonic.size(), 3);
    EXPECT_FALSE(live<kit::SubmitButton>(QStringLiteral("confirmMnemonic.confirm"))->isEnabled())
        << "a wrong word keeps it disabled";
    // Slot 1's word goes back and the later picks move up one slot.
    tapAndRebuild(QStringLiteral("confirmMnemonic.slot0"));
    EXPECT_EQ(setup().state().checkMnemonic, (QStringList { words[asked[1] - 1], words[asked[2] - 1] }));
    for (int i = 0; i < 2; ++i)
        tapAndRebuild(QStringLiteral("confirmMnemonic.slot0"));
    ASSERT_TRUE(setup().state().checkMnemonic.isEmpty());
    pickAskedWords(words);
    ASSERT_TRUE(live<kit::SubmitButton>(QStringLiteral("confirmMnemonic.confirm"))->isEnabled());
    testsupport::screenshot(app, QStringLiteral("wallet-create-confirm"));

    tap(QStringLiteral("confirmMnemonic.confirm"));
    auto* success = live<WalletCreateSuccessScreen>(QStringLiteral("WalletCreateSuccessScreen"));
    ASSERT_TRUE(success) << "a stored wallet shows the success screen";
    EXPECT_EQ(live<QLabel>(QStringLiteral("createSuccess.headline"))->text(), QStringLiteral("钱包创建成功"));
    // It closes itself; the intro gives way to the wallet's home.
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return app->navigator()->depth() == 1 && app->findChildren<QWidget*>(QStringLiteral("IntroPage")).isEmpty();
        },
        8000))
        << app->navigator()->depth() << " " << app->findChildren<QWidget*>(QStringLiteral("IntroPage")).size() << " "
        << brindle::readHandler(app->scope().get(), walletDependenciesProvider()).accountService->accountList().size()
        << " " << (app->navigator()->top() ? app->navigator()->top()->objectName().toStdString() : std::string());
    EXPECT_NE(app->navigator()->home()->property("walletScreen").toString(), QStringLiteral("IntroPage"));
    WalletDependencies& deps = brindle::readHandler(app->scope().get(), walletDependenciesProvider());
    ASSERT_EQ(deps.accountService->accountList().size(), 1);
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            return evmtest::await(in([&] {
                return getStringFromLocalStorage(QStringLiteral("enterWeb3"), engine.get());
            })) == QLatin1String("1");
        },
        4000));
    leave(app, finished);
}

TEST_F(WalletScreensTest, ImportByMnemonicAndByKeyWithTheRefusals)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("zh_CN"));
    tap(QStringLiteral("intro.import"));
    ASSERT_TRUE(live(QStringLiteral("WalletImportPage")));
    auto confirmEnabled = [&] { return live<kit::SubmitButton>(QStringLiteral("importPage.confirm"))->isEnabled(); };
    EXPECT_FALSE(confirmEnabled());

    // Typing "ab" offers the list words after it; a chip replaces it.
    auto* secret = live<QPlainTextEdit>(QStringLiteral("importPage.secret"));
    secret->setFocus();
    QTest::keyClicks(secret, QStringLiteral("ab;"));
    EXPECT_EQ(secret->toPlainText(), QStringLiteral("ab")) << "the keyboard filter drops ';'";
    auto* tips = live<QListView>(QStringLiteral("importPage.tips"));
    ASSERT_GT(tips->model()->rowCount(), 0);
    const QString first = tips->model()->index(0, 0).data().toString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("ab")) && first != QStringLiteral("ab"));
    emit tips->clicked(tips->model()->index(0, 0));
    EXPECT_EQ(secret->toPlainText(), first + QLatin1Char(' '));

    // A 24-word text is refused by the import; the page stays with its fields.
    QStringList words24;
    for (int i = 0; i < 2; ++i)
        words24 << QString::fromLatin1(evmnode::AnvilNode::kMnemonic);
    QGuiApplication::clipboard()->setText(words24.join(QLatin1Char(' ')));
    tap(QStringLiteral("importPage.paste"));
    live<Input>(QStringLiteral("importPage.password"))->setText(QStringLiteral("12345"));
    live<Input>(QStringLiteral("importPage.repeat"))->setText(QStringLiteral("12345"));
    ASSERT_TRUE(confirmEnabled());
    testsupport::screenshot(app, QStringLiteral("wallet-import"));
    toasts.clear();
    tap(QStringLiteral("importPage.confirm"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 15000));
    EXPECT_EQ(toasts, QStringList { shown(QStringLiteral("密码需必须为6-20位数字、字母或符号")) })
        << "a short password stops before the import";
    live<Input>(QStringLiteral("importPage.password"))->setText(QStringLiteral("123456"));
    live<Input>(QStringLiteral("importPage.repeat"))->setText(QStringLiteral("123456"));
    toasts.clear();
    tap(QStringLiteral("importPage.confirm"));
    ASSERT_TRUE(testsupport::runUntil([&] { return toasts.contains(shown(QStringLiteral("助记词输入有误"))); }, 8000));
    EXPECT_TRUE(live(QStringLiteral("WalletImportPage")));
    EXPECT_EQ(live<QPlainTextEdit>(QStringLiteral("importPage.secret"))->toPlainText(), words24.join(QLatin1Char(' ')));

    // The key tab: switching clears the field; a key needs a network.
    auto* keyTab = live(QStringLiteral("tabBar.tab1"));
    ASSERT_TRUE(keyTab);
    QTest::mouseClick(keyTab, Qt::LeftButton);
    ASSERT_TRUE(live(QStringLiteral("importPage.network")));
    EXPECT_TRUE(live<QPlainTextEdit>(QStringLiteral("importPage.secret"))->toPlainText().isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("0xnot-a-key"));
    tap(QStringLiteral("importPage.paste"));
    EXPECT_FALSE(confirmEnabled()) << "no network chosen";
    tap(QStringLiteral("importPage.network"));
    ASSERT_TRUE(live(QStringLiteral("selectTypeChain")));
    EXPECT_EQ(live<QLabel>(QStringLiteral("selectTypeChain.row0.label"))->text(), QStringLiteral("EVM"));
    EXPECT_FALSE(live(QStringLiteral("selectTypeChain.row0"))->property("marked").toBool()) << "nothing chosen yet";
    tap(QStringLiteral("selectTypeChain.row0"));
    ASSERT_TRUE(gone(QStringLiteral("selectTypeChain")));
    ASSERT_TRUE(testsupport::runUntil([&] { return confirmEnabled(); }, 4000));
    toasts.clear();
    tap(QStringLiteral("importPage.confirm"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 8000));
    EXPECT_TRUE(toasts.contains(shown(QStringLiteral("私钥格式错误")))) << toasts.join(QLatin1Char('|')).toStdString();

    // A node account's key with its 0x: imported, then the import wording, then the home.
    live<QPlainTextEdit>(QStringLiteral("importPage.secret"))
        ->setPlainText(QStringLiteral("0x59c6995e998f97a5a0044966f0945389dc9e86dae88c7a8412f4603b6b78690d"));
    toasts.clear();
    ASSERT_TRUE(confirmEnabled());
    tap(QStringLiteral("importPage.confirm"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !app->findChildren<QWidget*>(QStringLiteral("WalletCreateSuccessScreen")).isEmpty(); }, 15000))
        << toasts.join(QLatin1Char('|')).toStdString() << " depth " << app->navigator()->depth() << " accounts "
        << brindle::readHandler(app->scope().get(), walletDependenciesProvider()).accountService->accountList().size();
    EXPECT_EQ(live<QLabel>(QStringLiteral("createSuccess.headline"))->text(), QStringLiteral("钱包导入成功"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return app->navigator()->depth() == 1 && app->findChildren<QWidget*>(QStringLiteral("IntroPage")).isEmpty();
        },
        8000));
    WalletDependencies& deps = brindle::readHandler(app->scope().get(), walletDependenciesProvider());
    ASSERT_EQ(deps.accountService->accountList().size(), 1);
    EXPECT_EQ(deps.accountService->accountList().at(0).addresses->at(0)->address.toLower(),
        QStringLiteral("0x70997970c51812dc3a010c7d01b50e0d17dc79c8"));

    // A second wallet: no password fields; the first wallet's password is asked and checked before the import.
    ASSERT_TRUE(app->pushNamed(QStringLiteral("/import"), RouteArguments()));
    ASSERT_TRUE(live(QStringLiteral("WalletImportPage")));
    EXPECT_TRUE(root->findChildren<QWidget*>(QStringLiteral("importPage.password")).isEmpty());
    QGuiApplication::clipboard()->setText(QString::fromLatin1(evmnode::AnvilNode::kMnemonic));
    tap(QStringLiteral("importPage.paste"));
    ASSERT_TRUE(confirmEnabled());
    tap(QStringLiteral("importPage.confirm"));
    secondWalletStoredBehind(
        QStringLiteral("importPage.existingPassword"), QStringLiteral("654321"), QStringLiteral("123456"));
    leave(app, finished);
}

TEST_F(WalletScreensTest, SecondWalletIsCreatedWithTheExistingPassword)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("zh_CN"));
    nodeWallet(app);

    // With a wallet stored there is no new password: the flow starts at the tip.
    ASSERT_TRUE(app->pushNamed(QStringLiteral("/create"), RouteArguments()));
    auto* provider = live<WalletSetupProvider>(QStringLiteral("wallet/create.provider"));
    ASSERT_TRUE(provider);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return setup().state().mnemonic.has_value() && provider->builds() >= 2; }, 4000));
    EXPECT_EQ(setup().state().step, WalletCreateSteps::tip);
    ASSERT_TRUE(live(QStringLiteral("TipMnemonic")));
    EXPECT_TRUE(root->findChildren<QWidget*>(QStringLiteral("InputMnemonic")).isEmpty());
    tap(QStringLiteral("tipMnemonic.agree"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return live<kit::SubmitButton>(QStringLiteral("tipMnemonic.next"))->isEnabled(); }, 4000));
    tap(QStringLiteral("tipMnemonic.next"));
    ASSERT_TRUE(live(QStringLiteral("DisplayMnemonic")));
    const QStringList words = setup().state().mnemonic->split(QLatin1Char(' '));
    tap(QStringLiteral("displayMnemonic.next"));
    ASSERT_TRUE(live(QStringLiteral("ConfirmMnemonic")));
    pickAskedWords(words);
    ASSERT_TRUE(live<kit::SubmitButton>(QStringLiteral("confirmMnemonic.confirm"))->isEnabled());

    // Confirming asks the stored wallet's password; a wrong one stores nothing.
    tap(QStringLiteral("confirmMnemonic.confirm"));
    ASSERT_TRUE(live(QStringLiteral("createPage.existingPassword")));
    testsupport::screenshot(root, QStringLiteral("wallet-create-existing-password"));
    secondWalletStoredBehind(
        QStringLiteral("createPage.existingPassword"), QStringLiteral("pw-000"), QStringLiteral("pw-123"));
    leave(app, finished);
}

TEST_F(WalletScreensTest, IntroStaysWhenTheCreatePageIsLeftAndSpeaksEnglish)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("en"));
    // The intro is built again in the new language.
    kit::SubmitButton* create = nullptr;
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            create = live<kit::SubmitButton>(QStringLiteral("intro.create"));
            return create && create->shownTitle() == QStringLiteral("Create Wallet");
        },
        4000))
        << (create ? create->shownTitle().toStdString() : "no create button");
    testsupport::screenshot(app, QStringLiteral("wallet-intro-en"));
    tap(QStringLiteral("intro.create"));
    ASSERT_TRUE(live(QStringLiteral("InputMnemonic")));
    EXPECT_EQ(
        live<QLabel>(QStringLiteral("passwordStep.title"))->text(), QStringLiteral("Set 6-digit Wallet Password"));
    testsupport::screenshot(app, QStringLiteral("wallet-create-password-en"));
    QWidget* page = live(QStringLiteral("WalletCreatePage"));
    ASSERT_TRUE(page);
    auto* back = page->findChild<QWidget*>(QStringLiteral("appBar.back"));
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000))
        << "back at the first step closes the page";
    EXPECT_TRUE(live<IntroPage>(QStringLiteral("IntroPage"))) << "no wallet made: the intro stays";
    leave(app, finished);
}

namespace {

// A phone whose biometrics the test sets: its kind and whether the prompt passes.
struct ScriptedBiometrics : kit::LocalAuthentication {
    QStringList kinds;
    bool passes = true;
    int prompts = 0;
    bool isDeviceSupported() override { return !kinds.isEmpty(); }
    bool canCheckBiometrics() override { return !kinds.isEmpty(); }
    QStringList availableBiometrics() override { return kinds; }
    bool authenticate(const QString&, const QString&, const QString&) override
    {
        ++prompts;
        return passes;
    }
};

} // namespace

TEST_F(WalletScreensTest, SecurityScreenSwitchesBiometricPaymentBehindPasswordAndBiometrics)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("zh_CN"));
    const AccountBean account = nodeWallet(app);
    auto biometrics = std::make_shared<ScriptedBiometrics>();
    in([&] { kit::BiometricUtil::setService(biometrics); });
    ASSERT_TRUE(app->pushNamed(QStringLiteral("/security"), RouteArguments::of(account)));
    auto* provider = live<AccountManagerProvider>(QStringLiteral("wallet/security.provider"));
    ASSERT_TRUE(provider);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return provider->handler().state().accountBean.has_value() && provider->effectRuns() == 1; }, 4000));
    ASSERT_TRUE(live(QStringLiteral("WalletSecurityScreen")));
    EXPECT_EQ(live(QStringLiteral("security.switch"))->property("image").toString(),
        QStringLiteral("assets/img/setting/unswitch_day.png"));

    tap(QStringLiteral("security.forgot"));
    auto overlays = [&] { return app->navigator()->overlayCount() + root->overlayCount(); };
    ASSERT_TRUE(testsupport::runUntil([&] { return overlays() == 1; }, 4000)) << "the forgotten-password help";
    if (root->overlayCount())
        root->pop();
    else
        app->navigator()->pop();

    auto openSheet = [&] {
        tap(QStringLiteral("security.biometric"));
        ASSERT_TRUE(live(QStringLiteral("security.password")));
    };
    auto enter = [&](const QString& password) {
        live<Input>(QStringLiteral("security.password"))->setText(password);
        auto* confirm = live<kit::SubmitButton>(QStringLiteral("security.password.confirm"));
        ASSERT_TRUE(confirm && confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
    };
    // A wrong password: the toast, the sheet stays, nothing is asked of the phone.
    openSheet();
    toasts.clear();
    enter(QStringLiteral("wrong1"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 15000));
    EXPECT_EQ(toasts, QStringList { shown(QStringLiteral("当前密码错误")) });
    EXPECT_EQ(overlays(), 1);

    // The right password on a phone without biometrics: the sheet closes, the switch stays off.
    toasts.clear();
    enter(QStringLiteral("pw-123"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 15000));
    EXPECT_EQ(toasts, QStringList { in([] {
        return i18n(QStringLiteral("您的手机不支持@或您未开启@"),
            QStringList { QStringLiteral("触控ID"), QStringLiteral("触控ID") });
    }) });
    EXPECT_EQ(overlays(), 0);
    EXPECT_FALSE(live<WalletSecurityScreen>(QStringLiteral("WalletSecurityScreen"))->switchOn());

    // With a face: on after the password and the face, stored; off after the face alone.
    biometrics->kinds = QStringList { QStringLiteral("face") };
    openSheet();
    toasts.clear();
    enter(QStringLiteral("pw-123"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 15000));
    EXPECT_EQ(
        toasts, QStringList { in([] { return i18n(QStringLiteral("@支付开启成功"), QStringLiteral("FaceID")); }) });
    EXPECT_TRUE(live<WalletSecurityScreen>(QStringLiteral("WalletSecurityScreen"))->switchOn());
    EXPECT_EQ(biometrics->prompts, 1);
    EXPECT_TRUE(evmtest::await(in([] { return BiometricConfigService::isBiometricEnabled(); })));
    testsupport::screenshot(app, QStringLiteral("wallet-security"));

    toasts.clear();
    tap(QStringLiteral("security.biometric"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !toasts.isEmpty(); }, 15000));
    EXPECT_EQ(overlays(), 0) << "turning off asks no password";
    EXPECT_EQ(
        toasts, QStringList { in([] { return i18n(QStringLiteral("@支付关闭成功"), QStringLiteral("FaceID")); }) });
    EXPECT_FALSE(live<WalletSecurityScreen>(QStringLiteral("WalletSecurityScreen"))->switchOn());
    EXPECT_FALSE(evmtest::await(in([] { return BiometricConfigService::isBiometricEnabled(); })));
    leave(app, finished);
}

TEST_F(WalletScreensTest, PrivateKeyShowsOnlyBehindThePasswordAndWarnsOfScreenshots)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("zh_CN"));
    const AccountBean account = nodeWallet(app);
    ASSERT_TRUE(app->pushNamed(QStringLiteral("/security"), RouteArguments::of(account)));
    auto* provider = live<AccountManagerProvider>(QStringLiteral("wallet/security.provider"));
    ASSERT_TRUE(provider);
    ASSERT_TRUE(testsupport::runUntil([&] { return provider->handler().state().accountBean.has_value(); }, 4000));
    WalletDependencies& deps = brindle::readHandler(app->scope().get(), walletDependenciesProvider());
    testsupport::LogCapture log;
    bool ended = false;
    [](QPointer<QWidget> screen, AccountManagerHandler* handler, ChainService* chains, WalletScreenPorts ports,
        bool* ended) -> QCoro::Task<void> {
        co_await PrivateKeyExport::run(screen, handler, nullptr, chains, std::move(ports));
        *ended = true;
    }(live(QStringLiteral("WalletSecurityScreen")), &provider->handler(), deps.chainService, app->screenPorts(),
                         &ended);

    // All chains on the page: the picker marks none.
    ASSERT_TRUE(live(QStringLiteral("selectChain")));
    EXPECT_FALSE(live(QStringLiteral("selectChain.row0"))->property("marked").toBool());
    // The screen is built again while the picker is open (as a change of its
    // state does): the export goes on from the new screen.
    QPointer<QWidget> before = live(QStringLiteral("WalletSecurityScreen"));
    provider->build();
    ASSERT_TRUE(testsupport::runUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return before.isNull();
    }));
    // On a busy machine the picker may show before its rows take taps: a
    // person whose tap did nothing taps again.
    for (int i = 0; i < 3 && absent(QStringLiteral("privateKey.password")); ++i) {
        if (!absent(QStringLiteral("selectChain.row0")))
            tap(QStringLiteral("selectChain.row0"));
        testsupport::runUntil([&] { return !absent(QStringLiteral("privateKey.password")); }, 5000);
    }
    refusedInSheet(QStringLiteral("privateKey.password"), QStringLiteral("wrong1"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(root->findChildren<QWidget*>(QStringLiteral("privateKey.text")).isEmpty())
        << "nothing of the key before the password";
    live<Input>(QStringLiteral("privateKey.password"))->setText(QStringLiteral("pw-123"));
    // The warning waits half a second on the clock after the sheet closes.
    std::optional<testsupport::VirtualTime> time(std::in_place);
    tap(QStringLiteral("privateKey.password.confirm"));
    ASSERT_TRUE(gone(QStringLiteral("privateKey.password")));
    const qint64 closed = time->clock().nowMs();
    const auto warning = [&] { return !root->findChildren<QWidget*>(QStringLiteral("privateTip.ok")).isEmpty(); };
    EXPECT_FALSE(testsupport::runUntil(warning, 700)) << "the pause runs on the clock, not in real time";
    ASSERT_TRUE(time->runUntil(warning)) << "the warning comes first";
    EXPECT_GE(time->clock().nowMs() - closed, PrivateKeyExport::kWarningDelayMs);
    EXPECT_LE(time->clock().nowMs() - closed, PrivateKeyExport::kWarningDelayMs + 100);
    time.reset();
    ASSERT_TRUE(live(QStringLiteral("privateTip.ok")));
    const QString lines = live<QLabel>(QStringLiteral("privateTip.lines"))->text();
    const QString brand = in([] { return AppConfig::appName(); });
    EXPECT_TRUE(
        lines.contains(QStringLiteral("用户应当保管好抄写私钥的纸质文本，") + brand + QStringLiteral("钱包不承担")))
        << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("__brand_short__")));
    EXPECT_EQ(live<QWidget>(QStringLiteral("privateTip.ok"))->height(), 40);
    testsupport::screenshot(root, QStringLiteral("wallet-private-tip"));
    tap(QStringLiteral("privateTip.ok"));
    auto* key = live<QPlainTextEdit>(QStringLiteral("privateKey.text"));
    ASSERT_TRUE(key);
    // The first row is the first network in the chain table's order; its address's key shows.
    QList<qint64> ids;
    for (const auto& a : *account.addresses)
        ids << a->cId;
    const qint64 first
        = PrivateKeyText::sortedChainIds(ids, [&](qint64 cId) { return deps.chainService->chainOf(cId); }).first();
    qint64 aaId = 0;
    for (const auto& a : *account.addresses) {
        if (a->cId == first)
            aaId = a->aaId;
    }
    const PrivateKey expected = evmtest::await(in([&] { return deps.accountService->privateKeyOf(aaId); }));
    ASSERT_NE(deps.chainService->chainOf(first)->chainId, PrivateKeyText::kSolana);
    EXPECT_EQ(key->toPlainText(), QString::fromLatin1(expected.data().toHex())) << "lower-case hex, no 0x";
    EXPECT_EQ(key->toPlainText().size(), 64);
    testsupport::screenshot(root, QStringLiteral("wallet-private-key"));
    ScreenshotEvents::instance().report();
    ASSERT_TRUE(live(QStringLiteral("screenshotWarning.ok")));
    tap(QStringLiteral("screenshotWarning.ok"));
    ASSERT_TRUE(gone(QStringLiteral("screenshotWarning.ok")));
    EXPECT_FALSE(log.contains(key->toPlainText())) << "the key is never logged";
    tap(QStringLiteral("sheet.close"));
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }, 4000));
    leave(app, finished);
}

// With biometric confirmation on and a phone that has a face, the owner is
// the face, not the password: a passing face leads to the warning, a failing
// one shows nothing of the key.
TEST_F(WalletScreensTest, PrivateKeyAsksTheFaceWhenBiometricConfirmationIsOn)
{
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    useLanguage(QStringLiteral("zh_CN"));
    const AccountBean account = nodeWallet(app);
    auto biometrics = std::make_shared<ScriptedBiometrics>();
    biometrics->kinds = QStringList { QStringLiteral("face") };
    in([&] { kit::BiometricUtil::setService(biometrics); });
    ASSERT_TRUE(app->pushNamed(QStringLiteral("/security"), RouteArguments::of(account)));
    auto* provider = live<AccountManagerProvider>(QStringLiteral("wallet/security.provider"));
    ASSERT_TRUE(provider);
    ASSERT_TRUE(testsupport::runUntil([&] { return provider->handler().state().accountBean.has_value(); }, 4000));
    WalletDependencies& deps = brindle::readHandler(app->scope().get(), walletDependenciesProvider());

    const auto exportOnce = [&](bool& ended) {
        ended = false;
        [](QPointer<QWidget> screen, AccountManagerHandler* handler, ChainService* chains, WalletScreenPorts ports,
            bool* ended) -> QCoro::Task<void> {
            co_await PrivateKeyExport::run(screen, handler, nullptr, chains, std::move(ports));
            *ended = true;
        }(live(QStringLiteral("WalletSecurityScreen")), &provider->handler(), deps.chainService, app->screenPorts(),
                             &ended);
        ASSERT_TRUE(testsupport::runUntil([&] { return !absent(QStringLiteral("selectChain.row0")); }, 4000));
        // On a busy machine the picker may show before its rows take taps.
        for (int i = 0; i < 3 && !absent(QStringLiteral("selectChain.row0")); ++i) {
            tap(QStringLiteral("selectChain.row0"));
            testsupport::runUntil([&] { return absent(QStringLiteral("selectChain.row0")); }, 5000);
        }
    };
    const auto warning = [&] { return !root->findChildren<QWidget*>(QStringLiteral("privateTip.ok")).isEmpty(); };

    ASSERT_TRUE(evmtest::await(in([] { return BiometricConfigService::enableBiometric(); })));
    bool ended = false;
    biometrics->passes = false;
    exportOnce(ended);
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }, 4000)) << "a failed face ends the export";
    EXPECT_EQ(biometrics->prompts, 1);
    EXPECT_TRUE(absent(QStringLiteral("privateKey.password"))) << "no password asked";
    EXPECT_FALSE(warning());
    EXPECT_TRUE(root->findChildren<QWidget*>(QStringLiteral("privateKey.text")).isEmpty());

    biometrics->passes = true;
    exportOnce(ended);
    std::optional<testsupport::VirtualTime> time(std::in_place);
    ASSERT_TRUE(time->runUntil(warning)) << "the face passed";
    time.reset();
    EXPECT_EQ(biometrics->prompts, 2);
    EXPECT_TRUE(absent(QStringLiteral("privateKey.password")));
    tap(QStringLiteral("privateTip.ok"));
    ASSERT_TRUE(live<QPlainTextEdit>(QStringLiteral("privateKey.text")));
    tap(QStringLiteral("sheet.close"));
    ASSERT_TRUE(testsupport::runUntil([&] { return ended; }, 4000));

    evmtest::await(in([] { return BiometricConfigService::disableBiometric(); }));
    leave(app, finished);
}

TEST(PrivateKeyText, SolanaTakesTheAddressAndOthersTheHexKey)
{
    const QByteArray key = QByteArray::fromHex("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
    EXPECT_EQ(PrivateKeyText::of(key, 60, QStringLiteral("0xabc")),
        QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80"));
    const QByteArray publicKey(32, '\x07');
    const std::optional<QString> solana = PrivateKeyText::of(key, PrivateKeyText::kSolana, encodeBase58(publicKey));
    ASSERT_TRUE(solana);
    EXPECT_EQ(decodeBase58(*solana), key + publicKey) << "64 bytes: the key, then the decoded address";
    EXPECT_EQ(PrivateKeyText::of(key, PrivateKeyText::kSolana, QStringLiteral("0OIl")), std::nullopt);

    auto chain = [](qint64 order) {
        auto c = std::make_shared<ChainBean>();
        c->orderBy = order;
        return c;
    };
    const QHash<qint64, std::shared_ptr<ChainBean>> table { { 1, chain(5) }, { 2, chain(1) }, { 3, chain(5) } };
    EXPECT_EQ(PrivateKeyText::sortedChainIds({ 1, 9, 2, 3 }, [&](qint64 id) { return table.value(id); }),
        (QList<qint64> { 2, 1, 3, 9 }))
        << "by order, ties in row order, a chain missing from the table last";
}

TEST_F(WalletScreensTest, ImportPageScansAMnemonicOrAKeyAndFillsForDevelopment)
{
    const QString testMnemonic = QString::fromLatin1(evmnode::AnvilNode::kMnemonic);
    Config::instance().set(QStringLiteral("wallet.dev.testMnemonic"), testMnemonic);
    Config::instance().set(QStringLiteral("wallet.dev.testPassword"), QStringLiteral("Pw123456"));
    app = open(finished);
    ASSERT_TRUE(app);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    in([] { AppConfig::runtime().env = AppEvn::dev; });
    useLanguage(QStringLiteral("zh_CN"));
    tap(QStringLiteral("intro.import"));
    ASSERT_TRUE(live(QStringLiteral("WalletImportPage")));
    const auto scan = [&](const QString& text) {
        tap(QStringLiteral("importPage.scan"));
        auto* scanner = live<kit::RScanCameraDialog>(QString());
        ASSERT_TRUE(scanner);
        kit::CustomPop::pop(scanner, text);
        ASSERT_TRUE(testsupport::runUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                auto* secret = live<QPlainTextEdit>(QStringLiteral("importPage.secret"));
                return secret && secret->toPlainText() == text;
            },
            4000))
            << text.toStdString();
    };
    const auto keyTab = [&] { return !root->findChildren<QWidget*>(QStringLiteral("importPage.network")).isEmpty(); };

    // A mnemonic stays on the open tab; a key turns to the key tab.
    scan(testMnemonic);
    EXPECT_FALSE(keyTab());
    const QString key = QStringLiteral("ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
    toasts.clear();
    scan(key);
    EXPECT_TRUE(keyTab());
    EXPECT_TRUE(toasts.isEmpty());

    // With a network chosen, a text that is no key of it still lands, with the failure toast.
    tap(QStringLiteral("importPage.network"));
    tap(QStringLiteral("selectTypeChain.row0"));
    auto* provider = live<WalletSetupProvider>(QStringLiteral("wallet/import.provider"));
    ASSERT_TRUE(provider);
    ASSERT_TRUE(testsupport::runUntil([&] { return provider->handler().state().typeChain.has_value(); }, 4000));
    toasts.clear();
    scan(QStringLiteral("not-a-key"));
    ASSERT_TRUE(testsupport::runUntil([&] { return toasts.contains(shown(QStringLiteral("识别失败"))); }, 4000));
    EXPECT_TRUE(keyTab());

    // Development fills: the configured mnemonic and password, or a new mnemonic.
    tap(QStringLiteral("tabBar.tab0"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !keyTab(); }, 4000));
    tap(QStringLiteral("importPage.devAssets"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            auto* secret = live<QPlainTextEdit>(QStringLiteral("importPage.secret"));
            return secret && secret->toPlainText() == testMnemonic;
        },
        4000));
    EXPECT_EQ(live<Input>(QStringLiteral("importPage.password"))->text(), QStringLiteral("Pw123456"));
    EXPECT_EQ(live<Input>(QStringLiteral("importPage.repeat"))->text(), QStringLiteral("Pw123456"));
    tap(QStringLiteral("importPage.devRandom"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            auto* secret = live<QPlainTextEdit>(QStringLiteral("importPage.secret"));
            return secret && secret->toPlainText() != testMnemonic
                && WalletSetupHandler::wordsOf(secret->toPlainText()).size() == 12;
        },
        4000));
    in([] { AppConfig::runtime().env = AppEvn::release; });
    leave(app, finished);
}

TEST(ImportForm, ScannedMnemonicsAreTwelveToTwentyFourLetterWords)
{
    const QString twelve = QString::fromLatin1(evmnode::AnvilNode::kMnemonic);
    EXPECT_TRUE(ImportForm::isMnemonic(twelve));
    EXPECT_TRUE(ImportForm::isMnemonic(QStringLiteral("  ")
        + QString(twelve).replace(QLatin1Char(' '), QStringLiteral(" \n\t")) + QStringLiteral(" ")));
    EXPECT_TRUE(ImportForm::isMnemonic(twelve + QLatin1Char(' ') + twelve)) << "24 words";
    EXPECT_FALSE(ImportForm::isMnemonic(twelve + QStringLiteral(" word"))) << "13 words";
    EXPECT_FALSE(ImportForm::isMnemonic(QString(twelve).replace(0, 1, QStringLiteral("1")))) << "letters only";
    EXPECT_FALSE(
        ImportForm::isMnemonic(QStringLiteral("0xac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80")));
}
