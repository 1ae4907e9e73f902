#include "shell/kyc/KycApp.h"

#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "kyc/KycWebViewPage.h"
#include "os/Config.h"
#include "veneer/Engine.h"

#include <QPushButton>
#include <gtest/gtest.h>

using shelltest::FakeHost;

TEST(KycApp, ShowsTheWebPageOrTheFailurePage)
{
    const QString kKyc = QStringLiteral("com.oru.chat/kyc");
    const QString fallback = Config::instance().string(QStringLiteral("shell.kyc.defaultCallbackUrl"));
    struct Case {
        const char* what;
        std::optional<QVariant> answer; // nothing: the call fails
        QString shown;
        QString callback;
    };
    const QList<Case> cases {
        { "session and callback",
            QVariantMap {
                { "sessionUrl", "http://127.0.0.1:9/s/1?t=secret" }, { "callbackUrl", "https://cb.example" } },
            "web", "https://cb.example" },
        { "no callback address", QVariantMap { { "sessionUrl", "http://127.0.0.1:9/s/1?t=secret" } }, "web", fallback },
        { "empty session address", QVariantMap { { "sessionUrl", "" }, { "callbackUrl", "https://cb.example" } },
            "failure", {} },
        { "a success without an answer", QVariant(), "failure", {} },
        { "the call fails", std::nullopt, "failure", {} },
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        veneer::Engine engine(QStringLiteral("kyc"));
        FakeHost host(engine);
        host.serve(kKyc, QStringLiteral("getSessionInfo"), [&](const QVariant&, veneer::MethodReply reply) {
            if (c.answer)
                reply.success(*c.answer);
            else
                reply.error(QStringLiteral("FAILED"), QStringLiteral("no session"));
        });
        host.serveValue(kKyc, QStringLiteral("close"), true);
        host.serveValue(kKyc, QStringLiteral("closeWithResult"), true);
        QVariantMap prefs;
        host.servePreferences(QStringLiteral("com.oru.chat/finance"), &prefs);
        ASSERT_TRUE(engine.run(QStringLiteral("kycMain")));
        auto* app = dynamic_cast<shell::KycApp*>(
            engine.view() ? engine.view()->findChild<QWidget*>(QStringLiteral("kyc")) : nullptr);
        ASSERT_TRUE(testsupport::runUntil([&] {
            app = dynamic_cast<shell::KycApp*>(engine.view()->findChild<QWidget*>(QStringLiteral("kyc")));
            return app && !app->isLoading();
        })) << c.what;
        EXPECT_EQ(app->shown(), c.shown) << c.what;
        if (c.shown == QLatin1String("web")) {
            auto* page = dynamic_cast<kyc::KycWebViewPage*>(app->findChild<QWidget*>(QStringLiteral("kyc.web")));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->callbackUrl(), c.callback) << c.what;
            page->finish(false);
            ASSERT_TRUE(testsupport::runUntil([&] { return host.methods(kKyc).contains("closeWithResult"); }));
            EXPECT_EQ(host.calls(kKyc).last().arguments, QVariant(QVariantMap { { "success", false } }));
            EXPECT_EQ(host.methods(kKyc).count("closeWithResult"), 1);
            EXPECT_FALSE(log.lines().join('\n').contains(QStringLiteral("secret")))
                << "the session address stays out of the log";
        } else {
            app->findChild<QPushButton*>(QStringLiteral("kyc.closeButton"))->click();
            ASSERT_TRUE(testsupport::runUntil([&] { return host.methods(kKyc).contains("close"); })) << c.what;
        }
    }
}
