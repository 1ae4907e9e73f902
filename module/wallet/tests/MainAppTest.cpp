#include "WalletServiceFixture.h"

#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "kit/SubmitButton.h"
#include "shell/EntryStart.h"
#include "wallet/MainApp.h"
#include "wallet/WalletTheme.h"
#include "wallet/WalletIntroScreen.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/sdk/NimboWalletSdk.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/utils/WalletToastHost.h"

#include "ui/Toast.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using evmtest::await;
using namespace wallettest;

namespace {

class MainAppTest : public WalletServiceTest {
protected:
    // Opens the wallet over a finance home and answers the root app once it is pushed.
    MainApp* open(bool& finished)
    {
        in([&] {
            shell::EngineRef::current().attach(root);
            shell::ShellContext::setNavigator(root);
            MainApp::install();
        });
        root->resize(390, 844);
        root->show();
        [](MainAppTest* self, bool* finished) -> QCoro::Task<void> {
            try {
                auto opening = self->in([&] { return NimboWalletSdk::openWallet(self->home); });
                co_await std::move(opening);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            *finished = true;
        }(this, &finished);
        EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 2; }, 15000));
        return qobject_cast<MainApp*>(root->top());
    }

    // Leaves through the exit screen and waits for the opening to end.
    void leave(MainApp* app, bool& finished)
    {
        app->exitWallet();
        EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 1; }, 4000)) << "leaving pops the wallet";
        EXPECT_TRUE(testsupport::runUntil([&] { return finished; }, 4000)) << "and ends the opening";
    }
    // The host's back press, as the entry channel answers it.
    bool systemBack()
    {
        return in([] { return shell::popRootNavigator(); });
    }

    QWidget* home = new QWidget;
    shell::Navigator* root = new shell::Navigator(home);
    std::unique_ptr<shell::Navigator> owner{root};
};

} // namespace

TEST_F(MainAppTest, WelcomeThenIntroThenExitLeavesTheWallet)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->navigator()->depth(), 2);
    EXPECT_TRUE(dynamic_cast<WelcomeScreen*>(app->navigator()->top())) << "the welcome screen opens over the home";
    EXPECT_EQ(app->navigator()->home()->property("walletScreen").toString(), QStringLiteral("IntroPage")) << "no wallet yet";
    EXPECT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000)) << "the welcome screen ends itself";
    testsupport::screenshot(app, QStringLiteral("wallet-root-intro"));

    EXPECT_TRUE(app->pushNamed(QStringLiteral("/nft_info")));
    EXPECT_FALSE(app->pushNamed(QStringLiteral("/missing")));
    app->exitWallet();
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 1; }, 4000)) << "leaving pops the wallet";
    ASSERT_TRUE(testsupport::runUntil([&] { return finished; }, 4000)) << "and ends the opening";
    EXPECT_EQ(await(in([&] { return getStringFromLocalStorage(QStringLiteral("enterWeb3"), engine.get()); })), QStringLiteral("0"));
}

TEST_F(MainAppTest, SystemBackStaysInTheWalletAndTheIntroScreensRefuseIt)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->font().family(), QString::fromLatin1(WalletTheme::kFontFamily));
    EXPECT_TRUE(systemBack()) << "the wallet handles the back";
    EXPECT_EQ(app->navigator()->depth(), 2) << "the welcome screen refuses it";
    EXPECT_EQ(root->depth(), 2);
    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));

    ASSERT_TRUE(app->pushNamed(QStringLiteral("/nft_info")));
    EXPECT_TRUE(systemBack());
    EXPECT_EQ(app->navigator()->depth(), 1) << "a wallet page pops as usual";
    EXPECT_TRUE(systemBack());
    EXPECT_EQ(root->depth(), 2) << "the wallet's home does not leave the wallet";

    app->exitWallet();
    EXPECT_TRUE(systemBack());
    EXPECT_TRUE(dynamic_cast<ExitScreen*>(app->navigator()->top())) << "the exit screen refuses it";
    EXPECT_EQ(root->depth(), 2);
    EXPECT_TRUE(testsupport::runUntil([&] { return root->depth() == 1; }, 4000));
    EXPECT_TRUE(testsupport::runUntil([&] { return finished; }, 4000));
    EXPECT_FALSE(systemBack()) << "nothing left to pop on the finance home";
}

TEST_F(MainAppTest, LanguageChangeReachesTheWalletPages)
{
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    const QString before = in([] { return WalletLocale::languageNotifier().value(); });
    const QString other = before == QLatin1String("ja") ? QStringLiteral("ko") : QStringLiteral("ja");
    in([&] { WalletLocale::languageNotifier().setValue(other); });
    EXPECT_EQ(app->languageRebuilds(), 1);
    in([&] { WalletLocale::languageNotifier().setValue(other); });
    EXPECT_EQ(app->languageRebuilds(), 1) << "an unchanged locale rebuilds nothing";
    in([&] { WalletLocale::languageNotifier().setValue(before); });
    EXPECT_EQ(app->languageRebuilds(), 2);
    leave(app, finished);
}

TEST_F(MainAppTest, ToastsAndSystemBarsTakeTheWalletsLook)
{
    // Whatever the finance page set before, the wallet's bars are its own.
    in([] { shell::setupSystemUi(true); });
    bool finished = false;
    MainApp* app = open(finished);
    ASSERT_TRUE(app);
    const shell::SystemUiStyle bars = in([] { return shell::ShellContext::systemUi(); });
    EXPECT_EQ(bars.statusBarColor, 0u) << "transparent status bar";
    EXPECT_TRUE(bars.statusBarIconsDark);
    EXPECT_EQ(bars.navigationBarColor, 0xFFFFFFFFu) << "white navigation bar";
    EXPECT_TRUE(bars.navigationBarIconsDark);

    ASSERT_TRUE(testsupport::runUntil([&] { return app->navigator()->depth() == 1; }, 4000));
    Toast* toast = WalletToastHost::show(app->navigator()->top(), QStringLiteral("当前代币已添加"));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->parentWidget(), app->window());
    EXPECT_EQ(toast->text(), QStringLiteral("当前代币已添加"));
    EXPECT_EQ(toast->geometry().center(), app->window()->rect().center()) << "centred";
    EXPECT_TRUE(toast->styleSheet().contains(QStringLiteral("rgba(0,0,0,222)"))) << "black at 87 %";
    const QImage shot = testsupport::screenshot(app->window(), QStringLiteral("wallet-toast"));
    ASSERT_FALSE(shot.isNull());
    const QPoint inside = toast->geometry().topLeft() + QPoint(4, toast->height() / 2);
    EXPECT_LT(qGray(shot.pixel(inside * shot.devicePixelRatio())), 60) << "a dark box over the white intro page";
    // A second toast takes the place of the first.
    Toast* next = WalletToastHost::show(app, QStringLiteral("请输入正确的地址"));
    ASSERT_TRUE(next);
    const QList<Toast*> toasts = app->window()->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(std::count_if(toasts.begin(), toasts.end(), [](Toast* t) { return t->isShowing(); }), 1);
    leave(app, finished);
}

TEST(WalletTheme, ButtonsTakeTheAccentAndTheWalletShape)
{
    QWidget page;
    page.setObjectName(QStringLiteral("walletTheme"));
    page.resize(390, 220);
    auto* column = new QVBoxLayout(&page);
    const auto tap = [] {};
    auto* filled = WalletTheme::filledButton(&page, QStringLiteral("确认"), tap);
    auto* disabled = WalletTheme::filledButton(&page, QStringLiteral("确认"), {});
    auto* outlined = WalletTheme::outlinedButton(&page, QStringLiteral("取消"), tap);
    filled->setObjectName(QStringLiteral("walletTheme.filled"));
    disabled->setObjectName(QStringLiteral("walletTheme.disabled"));
    outlined->setObjectName(QStringLiteral("walletTheme.outlined"));
    for (QWidget* b : {static_cast<QWidget*>(filled), static_cast<QWidget*>(disabled), static_cast<QWidget*>(outlined)})
        column->addWidget(b);
    page.show();

    const QColor accent = kit::CTheme::of(&page).accent();
    EXPECT_EQ(accent.rgba(), 0xFF0978FEu);
    EXPECT_EQ(filled->fillColor(), accent);
    EXPECT_EQ(disabled->fillColor().alpha(), WalletTheme::kDisabledAlpha);
    EXPECT_EQ(disabled->fillColor().rgb(), accent.rgb());
    EXPECT_EQ(filled->style().textColor, kit::CTheme::of(&page).white());
    EXPECT_EQ(outlined->style().borderColor, accent);
    EXPECT_EQ(outlined->style().textColor, accent);
    EXPECT_DOUBLE_EQ(outlined->borderWidth(), WalletTheme::kOutlineWidth);
    for (const kit::SubmitButton* b : {filled, disabled, outlined}) {
        EXPECT_EQ(b->style().titleSize, kit::FontSize::headline);
        EXPECT_EQ(b->style().height, WalletTheme::kButtonHeight);
        EXPECT_EQ(b->style().radius, WalletTheme::kButtonRadius);
    }
    EXPECT_FALSE(testsupport::screenshot(&page, QStringLiteral("wallet-theme-buttons")).isNull());
}
