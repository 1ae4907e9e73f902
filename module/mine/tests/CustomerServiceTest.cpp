#include "MineScreen.h"
#include "mine/CustomerServicePage.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <optional>

using mine::CustomerServicePage;
using minetest::kMine;
using minetest::MineScreen;

namespace {

CustomerServicePage* openService(MineScreen& s)
{
    s.open();
    MineScreen::tap(s.find<QWidget>("mine.serviceRow"));
    CustomerServicePage* page = nullptr;
    EXPECT_TRUE(s.until([&] { return (page = s.find<CustomerServicePage>("CustomerServicePage")) != nullptr; }));
    return page;
}

} // namespace

TEST(CustomerService, OpensTheHelpDeskOrSaysWhyNot)
{
    MineScreen s;
    CustomerServicePage* page = openService(s);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(s.text("service.title"), "客服中心");
    EXPECT_EQ(s.text("service.first.title"), "适合处理");
    ASSERT_TRUE(s.until([&] { return s.count("enterFullscreen") >= 2; })) << "the home's and the page's own";
    testsupport::screenshot(&s.window, QStringLiteral("mine-customer-service"));
    s.until([] { return false; }, 20); // the window's own activation may add one
    const int entered = s.count("enterFullscreen");

    s.find<QPushButton>("service.open")->click();
    ASSERT_TRUE(s.until([&] { return !s.toastText().isEmpty(); }));
    EXPECT_EQ(s.toastText(), "Zendesk 暂时无法打开，请稍后重试。") << "a host without the method";
    EXPECT_EQ(s.count("enterFullscreen"), entered + 1);

    s.useLanguage(QStringLiteral("ko"));
    EXPECT_EQ(s.find<QPushButton>("service.open")->text(), "온라인 상담 열기");
    s.host.serveValue(kMine, QStringLiteral("openZendeskSupportWeb"), QVariant());
    s.host.serve(kMine, QStringLiteral("enterFullscreen"),
        [](const QVariant&, veneer::MethodReply reply) { reply.error("BUSY", "no"); });
    s.find<QPushButton>("service.open")->click();
    ASSERT_TRUE(s.until([&] { return s.toastText() == "Zendesk를 지금 열 수 없습니다. 잠시 후 다시 시도해 주세요."; }))
        << "a failed full-screen call fails the action";
    EXPECT_EQ(s.count("openZendeskSupportWeb"), 1) << "only the first, unserved try";

    s.host.serveValue(kMine, QStringLiteral("enterFullscreen"), true);
    for (::Toast* toast : s.window.findChildren<::Toast*>())
        toast->dismiss();
    s.until([&] { return s.toastText().isEmpty(); });
    s.find<QPushButton>("service.open")->click();
    ASSERT_TRUE(s.until([&] { return s.count("openZendeskSupportWeb") == 2; }));
    s.until([] { return false; }, 20);
    EXPECT_EQ(s.toastText(), "") << "success shows nothing";
    EXPECT_EQ(s.root->top(), page) << "the page stays under the host's web page";
}

TEST(CustomerService, KeepsTheTabBarHiddenOnEveryReturnToTheApp)
{
    MineScreen s;
    CustomerServicePage* page = openService(s);
    ASSERT_TRUE(s.until([&] { return s.count("enterFullscreen") >= 2; }));
    s.until([] { return false; }, 20); // the window's own activation may add one
    const int entered = s.count("enterFullscreen");
    page->didChangeAppLifecycleState(Qt::ApplicationInactive);
    s.until([] { return false; }, 10);
    EXPECT_EQ(s.count("enterFullscreen"), entered);
    page->didChangeAppLifecycleState(Qt::ApplicationActive);
    ASSERT_TRUE(s.until([&] { return s.count("enterFullscreen") == entered + 1; }));
    s.find<QToolButton>("service.back")->click();
    ASSERT_TRUE(s.until([&] { return s.root->top() == s.home && s.count("exitFullscreen") == 1; }));
}

TEST(CustomerService, BackDoesNothingOnTheOnlyRoute)
{
    MineScreen s;
    auto* page = s.inEngine([] { return new CustomerServicePage(); });
    auto* alone = s.inEngine([&] { return new shell::Navigator(page, &s.window); });
    alone->resize(390, 844);
    alone->show();
    s.find<QToolButton>("service.back", alone)->click();
    EXPECT_EQ(alone->top(), page);
    EXPECT_EQ(alone->depth(), 1);
}

TEST(CustomerService, APageClosedWhileTheHostAnswersIsNotReadFrom)
{
    MineScreen s;
    QPointer<CustomerServicePage> page = openService(s);
    ASSERT_TRUE(page);
    s.until([] { return false; }, 20);
    std::optional<veneer::MethodReply> held;
    s.host.serve(
        kMine, QStringLiteral("enterFullscreen"), [&](const QVariant&, veneer::MethodReply reply) { held = reply; });
    s.host.serveValue(kMine, QStringLiteral("openZendeskSupportWeb"), QVariant());
    s.find<QPushButton>("service.open")->click();
    ASSERT_TRUE(s.until([&] { return held.has_value(); }));
    delete page.data();
    held->success(true);
    ASSERT_TRUE(s.until([&] { return s.count("openZendeskSupportWeb") == 1; })) << "the help desk opens all the same";
    s.until([] { return false; }, 20);
    EXPECT_EQ(s.toastText(), "");
}
