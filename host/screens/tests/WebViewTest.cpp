#include "app/LanguageManager.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "screens/WebViewController.h"
#include "screens/WebViewPolicy.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "veneer/WebSurface.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using Content = WebViewPolicy::Content;

TEST(WebViewPolicy, WhatIsLoaded)
{
    struct Case {
        const char* html;
        const char* url;
        Content expected;
    };
    const QList<Case> cases {
        { "<p>hi</p>", "https://tolvana.app", Content::Html },
        { "", "https://tolvana.app/a?b=c", Content::Url },
        { "", "http://127.0.0.1:8080/", Content::Url },
        { "", "", Content::Nothing },
        { "", "file:///etc/passwd", Content::Nothing },
        { "", "javascript:alert(1)", Content::Nothing },
        { "", "tolvana://group/join?gid=3", Content::Nothing },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebViewPolicy::contentFor(QString::fromUtf8(c.html), QString::fromUtf8(c.url)), c.expected) << c.url;

    EXPECT_TRUE(WebViewPolicy::baseUrlFor("").isEmpty()) << "no base: relative links stay unresolved";
    EXPECT_EQ(WebViewPolicy::baseUrlFor("https://help.example/"), QUrl("https://help.example/"));
    EXPECT_TRUE(WebViewPolicy::baseUrlFor("file:///tmp/").isEmpty());
}

TEST(WebViewPolicy, NavigationsAlertsAndCloseButton)
{
    struct Case {
        const char* url;
        bool initialHtml;
        bool allowed;
    };
    const QList<Case> cases {
        { "https://kyc.example/step/2", false, true },
        { "http://kyc.example/", false, true },
        { "about:blank", false, true },
        { "data:text/html,<p>x</p>", true, true },
        { "data:text/html,<p>x</p>", false, false },
        { "file:///home/user/.ssh/id_rsa", false, false },
        { "javascript:alert(1)", false, false },
        { "tel:123", false, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebViewPolicy::allowsNavigation(QUrl(c.url), c.initialHtml), c.allowed) << c.url;

    EXPECT_TRUE(WebViewPolicy::shouldAlert(WebViewPolicy::LoadEnd::Failed));
    EXPECT_FALSE(WebViewPolicy::shouldAlert(WebViewPolicy::LoadEnd::Stopped)) << "a cancelled load is not an error";
    EXPECT_FALSE(WebViewPolicy::shouldAlert(WebViewPolicy::LoadEnd::Succeeded));
    EXPECT_TRUE(WebViewPolicy::isHttpErrorStatus(400));
    EXPECT_TRUE(WebViewPolicy::isHttpErrorStatus(599));
    EXPECT_FALSE(WebViewPolicy::isHttpErrorStatus(399));
    EXPECT_FALSE(WebViewPolicy::isHttpErrorStatus(600));
    EXPECT_TRUE(WebViewPolicy::hasCloseButton(true, true));
    EXPECT_FALSE(WebViewPolicy::hasCloseButton(true, false)) << "pushed on a tab's stack: the back button closes it";
    EXPECT_FALSE(WebViewPolicy::hasCloseButton(false, false));
}

TEST(WebViewController, CloseButtonOnlyWhenPresentedAndFailureAlert)
{
    ApplicationWindow window;
    auto* root = new NavigationController(new ViewController);
    window.setRootViewController(root);
    window.makeKeyAndVisible();

    auto* pushed = new WebViewController;
    pushed->webTitle = QStringLiteral("我的开源");
    root->pushViewController(pushed, false);
    EXPECT_EQ(pushed->title(), "我的开源");
    EXPECT_TRUE(pushed->leftBarButtonItem().isEmpty());

    auto* presented = new WebViewController;
    presented->webTitle = QStringLiteral("身份验证");
    auto* nav = new NavigationController(presented);
    root->presentViewController(nav, false);
    presented->view();
    ASSERT_EQ(presented->leftBarButtonItem().title, "关闭");

    // A stopped load shows nothing; a failed one shows the alert.
    presented->didFinishNavigation(WebViewPolicy::LoadEnd::Stopped, -3, "net");
    EXPECT_FALSE(qobject_cast<AlertController*>(window.topMostViewController()));
    presented->didFinishNavigation(WebViewPolicy::LoadEnd::Failed, -105, "net");
    auto* alert = qobject_cast<AlertController*>(window.topMostViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), WebViewController::requestServerFailedText());
    alert->triggerAction(0);

    presented->leftBarButtonItem().action();
    EXPECT_EQ(window.topMostViewController(), root) << "关闭 dismisses the whole navigation controller";
}

TEST(WebViewController, WithoutTheWebEngineTheScreenSaysSo)
{
    veneer::WebSurface::useLibrary(QStringLiteral("tolvana_no_such_engine"));
    ApplicationWindow window;
    auto* screen = new WebViewController;
    screen->webUrl = QStringLiteral("https://tolvana.app/help");
    window.setRootViewController(new NavigationController(screen));
    window.makeKeyAndVisible();
    screen->view();
    veneer::WebSurface::useLibrary(QStringLiteral("tolvana_web_view"));

    EXPECT_EQ(screen->webView(), nullptr);
    auto* notice = screen->view()->findChild<QLabel*>(QStringLiteral("web.unavailableText"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), LanguageManager::sharedManager().localizedString(QStringLiteral("web_view_unavailable")));
    // The page's events find no view to draw on and do no harm.
    screen->didStartProvisionalNavigation();
    screen->didFinishNavigation(WebViewPolicy::LoadEnd::Succeeded, 0, {});
    testsupport::drainEvents();

    // A later screen, with the engine there, shows its page.
    auto* next = new WebViewController;
    next->htmlContent = QStringLiteral("<p>hi</p>");
    window.rootViewController()->presentViewController(new NavigationController(next), false);
    next->view();
    EXPECT_NE(next->webView(), nullptr);
}

namespace {

// Runs the real page when the machine can start Qt WebEngine's renderer.
class WebViewPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WebViewController::setDialogPresenters([this](WebViewController*, const QString& m) { alerts << m; },
            [this](WebViewController*, const QString& m) {
                confirms << m;
                return confirmAnswer;
            });
        screen = new WebViewController;
    }
    void TearDown() override { WebViewController::setDialogPresenters({}, {}); }

    QString titleAfter(const std::function<void()>& action, const QString& expected)
    {
        action();
        testsupport::runUntil([&] { return screen->webView()->title() == expected; }, 15000);
        return screen->webView()->title();
    }
    void showLoaded()
    {
        // Shown only now: the screen loads the texts set before it shows.
        window.setRootViewController(new NavigationController(screen));
        window.makeKeyAndVisible();
        screen->view();
        // Without OpenGL the page draws with the software renderer: it always loads.
        ASSERT_TRUE(testsupport::runUntil([&] { return screen->webView()->title() == "ready"; }, 10000));
    }

    ApplicationWindow window;
    WebViewController* screen = nullptr;
    QStringList alerts;
    QStringList confirms;
    bool confirmAnswer = false;
};

} // namespace

TEST_F(WebViewPageTest, HtmlWinsConfirmAnswersAndNewWindowsStayInTheView)
{
    screen->webUrl = QStringLiteral("https://never.invalid/");
    screen->htmlContent = QStringLiteral("<html><head><title>ready</title></head><body>"
                                         "<a id='n' target='_blank' href='data:text/html,<title>popup</title>'>n</a>"
                                         "</body></html>");
    ASSERT_NO_FATAL_FAILURE(showLoaded());

    EXPECT_EQ(titleAfter(
                  [&] { screen->webView()->runJavaScript("document.title = confirm('sure?') ? 'yes' : 'no';"); }, "no"),
        "no");
    EXPECT_EQ(confirms, QStringList { "sure?" });
    screen->webView()->runJavaScript("alert('hello')");
    EXPECT_TRUE(testsupport::runUntil([&] { return alerts == QStringList { "hello" }; }, 15000));
    EXPECT_TRUE(screen->webView()->url().scheme() != "https") << "the address was never loaded";
}

namespace {

// Pages of their own on loopback: "/next" and "/script" name themselves in
// their title; "/slow" does too, once the test lets its answer go.
class WebViewLinksTest : public WebViewPageTest {
protected:
    void SetUp() override
    {
        WebViewPageTest::SetUp();
        WebViewController::setDialogPresenters({}, {});
        ASSERT_TRUE(server.listen());
        for (const char* page : { "/next", "/script", "/slow" })
            server.route("GET", QLatin1String(page), [page](const fakehttp::Request&) {
                return fakehttp::Response::make(200,
                    QByteArray("<html><head><title>") + (page + 1) + "</title></head><body>here</body></html>",
                    "text/html");
            });
    }
    QString address(const char* path) const { return server.baseUrl() + QLatin1String(path); }
    // The web view's own input widget, where a finger's tap lands.
    QWidget* touchTarget() const
    {
        QWidget* target = screen->webView();
        while (target->focusProxy())
            target = target->focusProxy();
        return target;
    }

    fakehttp::HttpServer server;
};

} // namespace

// The page's confirm is a native alert titled 确认 whose 取消 answers false
// and 确定 true; its alert is titled 提示 with 确定 alone.
TEST_F(WebViewLinksTest, TheRealDialogsAnswerThePage)
{
    screen->htmlContent = QStringLiteral("<html><head><title>ready</title></head><body></body></html>");
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    struct Seen {
        QString title;
        QString message;
        QStringList buttons;
    };
    QList<Seen> seen;
    int tap = 0;
    // The page waits inside the dialog: the answer comes from a timer that
    // looks for it there.
    QTimer answerer;
    answerer.setInterval(20);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<AlertController*>(window.topMostViewController());
        if (!dialog || dialog->objectName() != QLatin1String("web.dialog"))
            return;
        Seen s { dialog->alertTitle(), dialog->message(), {} };
        for (const AlertAction& action : dialog->actions())
            s.buttons << action.title;
        seen << s;
        dialog->triggerAction(tap);
    });
    answerer.start();

    tap = 0;
    EXPECT_EQ(titleAfter(
                  [&] { screen->webView()->runJavaScript("document.title = confirm('sure?') ? 'yes' : 'no';"); }, "no"),
        "no");
    tap = 1;
    EXPECT_EQ(
        titleAfter(
            [&] { screen->webView()->runJavaScript("document.title = confirm('really?') ? 'yes' : 'no';"); }, "yes"),
        "yes");
    tap = 0;
    EXPECT_EQ(
        titleAfter([&] { screen->webView()->runJavaScript("alert('hello'); document.title = 'after the alert';"); },
            "after the alert"),
        "after the alert");
    answerer.stop();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].title, "确认");
    EXPECT_EQ(seen[0].message, "sure?");
    EXPECT_EQ(seen[0].buttons, (QStringList { "取消", "确定" }));
    EXPECT_EQ(seen[1].message, "really?");
    EXPECT_EQ(seen[2].title, "提示");
    EXPECT_EQ(seen[2].message, "hello");
    EXPECT_EQ(seen[2].buttons, QStringList { "确定" });
}

// A link meant for a new window, tapped, opens its page in this view; so
// does a page's script that opens a window without a tap. While a page
// loads, the indicator turns over the view, and goes when it has loaded.
TEST_F(WebViewLinksTest, NewWindowsOpenHereAndTheIndicatorShowsWhileAPageLoads)
{
    screen->htmlContent = QStringLiteral(
        "<html><head><title>ready</title></head><body style='margin:0'>"
        "<a target='_blank' href='%1' style='position:fixed;left:0;top:0;right:0;bottom:0;display:block'>next</a>"
        "</body></html>")
                              .arg(address("/next"));
    ASSERT_NO_FATAL_FAILURE(showLoaded());
    ASSERT_TRUE(testsupport::runUntil([&] { return !ProgressHUD::HUDForView(screen->webView()); }, 15000));

    bool drawn = false;
    screen->webView()->whenDrawn(15000, [&](bool d) { drawn = d; });
    ASSERT_TRUE(testsupport::runUntil([&] { return drawn; }, 20000));
    QTest::mouseClick(touchTarget(), Qt::LeftButton, {}, touchTarget()->rect().center());
    EXPECT_TRUE(testsupport::runUntil([&] { return screen->webView()->title() == "next"; }, 15000))
        << screen->webView()->title().toStdString();
    EXPECT_EQ(screen->webView()->url(), QUrl(address("/next")));

    EXPECT_EQ(titleAfter(
                  [&] {
                      screen->webView()->runJavaScript(
                          QStringLiteral("setTimeout(() => window.open('%1'), 0);").arg(address("/script")));
                  },
                  "script"),
        "script");

    server.holdAnswers(QStringLiteral("/slow"));
    screen->webView()->runJavaScript(QStringLiteral("location.href = '%1';").arg(address("/slow")));
    ASSERT_TRUE(testsupport::runUntil([&] { return server.heldCount(QStringLiteral("/slow")) == 1; }, 15000));
    EXPECT_TRUE(testsupport::runUntil([&] { return ProgressHUD::HUDForView(screen->webView()) != nullptr; }))
        << "the indicator shows while the page loads";
    server.releaseAnswers(QStringLiteral("/slow"));
    EXPECT_TRUE(testsupport::runUntil([&] { return screen->webView()->title() == "slow"; }, 15000));
    EXPECT_TRUE(testsupport::runUntil([&] { return !ProgressHUD::HUDForView(screen->webView()); }))
        << "and goes once it has loaded";
}
