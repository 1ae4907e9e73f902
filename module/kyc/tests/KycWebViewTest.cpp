// The verification web page: which addresses are callbacks and what they
// report, which are dropped, who gets the camera, the loading cover, the
// result and exit dialogs, and a provider page on loopback that sends the
// user back; without the web engine, a notice in the page's place.
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "kyc/KycWebViewPage.h"
#include "os/Config.h"
#include "veneer/WebSurface.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <gtest/gtest.h>

using kyc::KycWebPolicy;

namespace {

KycWebPolicy policy()
{
    return { QStringLiteral("https://verify.didit.test/session/abc?token=1"),
        QStringLiteral("https://app.tolvana.test/#/card/Kyc"), QStringLiteral("app.tolvana.test") };
}

} // namespace

TEST(KycWebPolicy, SortsNavigationsIntoCallbacksDroppedAndAllowed)
{
    using N = KycWebPolicy::Navigation;
    const struct {
        const char* url;
        N expected;
        bool success;
    } cases[] = {
        { "https://app.tolvana.test/#/card/Kyc?ifFromKyc=1", N::callback, true },
        { "https://app.tolvana.test/#/card/Kyc?success=false", N::callback, false },
        { "https://app.tolvana.test/done?status=success#/card/Kyc", N::callback, true },
        { "tolvana://kyc/result", N::callback, false },
        { "sparrowtalk://kyc?success=true", N::callback, true },
        { "https://www.app.tolvana.test/Kyc/back", N::callback, false },
        // The page stays on the provider's site; the product's domain and
        // "Kyc" inside another site's address make no callback.
        { "https://app.tolvana.test/#/card/home", N::prevent, false },
        { "https://evil.test/?next=app.tolvana.test/Kyc", N::prevent, false },
        { "https://app.tolvana.test.evil.test/Kyc", N::prevent, false },
        { "https://cdn.didit.test/face", N::allow, false },
        { "http://verify.didit.test/insecure", N::prevent, false },
        { "about:blank", N::allow, false },
        { "tel:+85212345678", N::prevent, false },
        { "mailto:help@didit.test", N::prevent, false },
        { "intent://scan#Intent;end", N::prevent, false },
        { "market://details?id=x", N::prevent, false },
        { "https://verify.didit.test/step/2", N::allow, false },
    };
    const KycWebPolicy p = policy();
    for (const auto& c : cases) {
        EXPECT_EQ(p.navigation(c.url), c.expected) << c.url;
        if (c.expected == N::callback) {
            EXPECT_EQ(KycWebPolicy::callbackSucceeded(c.url), c.success) << c.url;
        }
    }
    EXPECT_TRUE(p.grantsMedia(QUrl("https://verify.didit.test")));
    EXPECT_TRUE(p.grantsMedia(QUrl("https://verify.didit.test:443")));
    EXPECT_FALSE(p.grantsMedia(QUrl("https://other.test")));
    EXPECT_FALSE(p.grantsMedia(QUrl("http://verify.didit.test")));
    EXPECT_FALSE(p.grantsMedia(QUrl("https://verify.didit.test:8443")));
    EXPECT_EQ(KycWebPolicy::forLog("https://verify.didit.test/session/abc?token=1#x"),
        "https://verify.didit.test/session/abc");
}

TEST(KycWebViewPage, CallbacksShowTheResultAndTheExitAsksFirst)
{
    Config::instance().set(QStringLiteral("finance.webAppHost"), QStringLiteral("https://app.tolvana.test"));
    QList<bool> results;
    QWidget window;
    window.resize(390, 844);
    auto* page = new kyc::KycWebViewPage(
        QStringLiteral("about:blank"), QStringLiteral("https://app.tolvana.test/#/card/Kyc"),
        [&](bool ok) { results << ok; }, &window);
    page->resize(390, 844);
    window.show();
    auto find = [&](const char* name) { return page->findChild<QWidget*>(QLatin1String(name)); };

    // The cover hides at 30 %, the thin bar when loading ends.
    page->onPageStarted(QUrl("https://verify.didit.test/"));
    page->onProgress(20);
    EXPECT_TRUE(find("kycWeb.cover")->isVisible());
    page->onProgress(30);
    EXPECT_FALSE(find("kycWeb.cover")->isVisible());
    EXPECT_TRUE(find("kycWeb.progress")->isVisible());
    page->onProgress(100);
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(find("kycWeb.progress")->isVisible());

    EXPECT_FALSE(page->onNavigationRequest(QUrl("tel:123")));
    EXPECT_EQ(find("kycWeb.resultTitle"), nullptr);
    EXPECT_FALSE(page->onNavigationRequest(QUrl("https://elsewhere.test/")));
    EXPECT_TRUE(page->onNavigationRequest(QUrl("about:blank")));

    EXPECT_FALSE(page->onNavigationRequest(QUrl("https://app.tolvana.test/#/card/Kyc?ifFromKyc=1")));
    ASSERT_NE(find("kycWeb.resultTitle"), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(find("kycWeb.resultTitle"))->text(), "验证已提交");
    testsupport::screenshot(page, QStringLiteral("kyc-web-result"));
    static_cast<QPushButton*>(find("kycWeb.resultBack"))->click();
    EXPECT_EQ(results, QList<bool> { true });
    ASSERT_TRUE(testsupport::runUntil([&] { return find("kycWeb.resultTitle") == nullptr; }));

    page->onNavigationRequest(QUrl("https://app.tolvana.test/#/card/Kyc?success=false"));
    EXPECT_EQ(static_cast<QLabel*>(find("kycWeb.resultTitle"))->text(), "验证未完成");
    static_cast<QPushButton*>(find("kycWeb.resultBack"))->click();
    EXPECT_EQ(results, (QList<bool> { true, false }));
    ASSERT_TRUE(testsupport::runUntil([&] { return find("kycWeb.resultBack") == nullptr; }));

    // A page that finishes at the product's address (where a redirect the
    // navigation check never saw has taken the view) gives the result too.
    page->onPageFinished(QUrl("https://app.tolvana.test/#/card/Kyc?ifFromKyc=1"));
    ASSERT_NE(find("kycWeb.resultTitle"), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(find("kycWeb.resultTitle"))->text(), "验证已提交");
    static_cast<QPushButton*>(find("kycWeb.resultBack"))->click();
    EXPECT_EQ(results, (QList<bool> { true, false, true }));
    ASSERT_TRUE(testsupport::runUntil([&] { return find("kycWeb.resultBack") == nullptr; }));
    page->onPageFinished(QUrl("https://verify.didit.test/step/2"));
    EXPECT_EQ(find("kycWeb.resultTitle"), nullptr) << "the provider's own pages give none";

    // "继续验证" closes the question; "确认退出" reports false.
    static_cast<QPushButton*>(find("kycWeb.close"))->click();
    static_cast<QPushButton*>(find("kycWeb.exitStay"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return find("kycWeb.exitStay") == nullptr; }));
    EXPECT_EQ(results.size(), 3);
    static_cast<QPushButton*>(find("kycWeb.close"))->click();
    static_cast<QPushButton*>(find("kycWeb.exitConfirm"))->click();
    EXPECT_EQ(results, (QList<bool> { true, false, true, false }));
    Config::instance().reload();
}

TEST(KycWebViewPage, AProviderPageOnLoopbackSendsTheUserBack)
{
    fakehttp::HttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", "/session/1", [](const fakehttp::Request&) {
        return fakehttp::Response::make(200,
            "<html><head><title>ready</title></head><body>"
            "<a id='done' target='_blank' href='/back?success=true'>done</a>"
            "<script>setTimeout(function(){ document.getElementById('done').click(); }, 50);</script>"
            "</body></html>",
            "text/html");
    });
    server.route("GET", "/session/2", [](const fakehttp::Request&) {
        return fakehttp::Response::make(200,
            "<html><head><title>ready</title></head><body>"
            "<script>setTimeout(function(){ window.location.href = '/session/2/finish'; }, 50);</script>"
            "</body></html>",
            "text/html");
    });
    // The provider's server answers the last step by sending the browser to the product.
    server.route("GET", "/session/2/finish", [&server](const fakehttp::Request&) {
        fakehttp::Response moved = fakehttp::Response::make(302, "", "text/html");
        moved.headers.append({ "Location", (server.baseUrl() + "/back?status=success").toUtf8() });
        return moved;
    });
    server.route("GET", "/back", [](const fakehttp::Request&) {
        return fakehttp::Response::make(200, "<html><head><title>product</title></head></html>", "text/html");
    });
    struct Way {
        const char* how;
        QString session;
    };
    const Way ways[] = { { "a link to a new window", "/session/1" }, { "a redirect of its server", "/session/2" } };
    for (const Way& way : ways) {
        QList<bool> results;
        QWidget window;
        auto* page = new kyc::KycWebViewPage(
            server.baseUrl() + way.session, server.baseUrl() + "/back", [&](bool ok) { results << ok; }, &window);
        page->resize(390, 844);
        window.show();
        // Without OpenGL the page draws with the software renderer: it always loads.
        ASSERT_TRUE(testsupport::runUntil([&] { return page->webView()->title() == "ready"; }, 10000)) << way.how;
        ASSERT_TRUE(
            testsupport::runUntil([&] { return page->findChild<QWidget*>("kycWeb.resultBack") != nullptr; }, 10000))
            << way.how << ": the person is left with no result";
        EXPECT_EQ(page->findChild<QLabel*>("kycWeb.resultTitle")->text(), "验证已提交") << way.how;
        EXPECT_EQ(server.requestCount("/back"), 0)
            << way.how << ": the product's page is not opened in the verification";
        static_cast<QPushButton*>(page->findChild<QWidget*>("kycWeb.resultBack"))->click();
        EXPECT_EQ(results, QList<bool> { true }) << way.how;
    }
}

TEST(KycWebViewPage, WithoutTheWebEngineItSaysSoAndStillCloses)
{
    veneer::WebSurface::useLibrary(QStringLiteral("tolvana_no_such_engine"));
    auto restore = qScopeGuard([] { veneer::WebSurface::useLibrary(QStringLiteral("tolvana_web_view")); });
    QList<bool> results;
    QWidget window;
    auto* page = new kyc::KycWebViewPage(
        QStringLiteral("https://verify.didit.test/session/1"), QStringLiteral("https://app.tolvana.test/#/card/Kyc"),
        [&](bool ok) { results << ok; }, &window);
    page->resize(390, 844);
    window.show();
    auto find = [&](const char* name) { return page->findChild<QWidget*>(QLatin1String(name)); };

    EXPECT_EQ(page->webView(), nullptr);
    auto* notice = page->findChild<QLabel*>(QStringLiteral("web.unavailableText"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), "验证页面无法打开，请稍后再试。");
    EXPECT_FALSE(find("kycWeb.cover")->isVisible()) << "nothing is loading";
    EXPECT_FALSE(find("kycWeb.progress")->isVisible());
    static_cast<QPushButton*>(find("kycWeb.refresh"))->click();
    static_cast<QPushButton*>(find("kycWeb.close"))->click();
    static_cast<QPushButton*>(find("kycWeb.exitConfirm"))->click();
    EXPECT_EQ(results, QList<bool> { false });
}
