#include "HostAppFixture.h"
#include "app/KycVeneerViewController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

using namespace veneer;

namespace {
const QString kKyc = QStringLiteral("com.oru.chat/kyc");
}

TEST_F(HostAppFixture, KycHostHandsOverTheSessionAndReportsTheOutcome)
{
    Config::instance().set("startup.kycCallbackUrl", "https://app.example/#/card/Kyc");
    ApplicationWindow window;
    auto* root = new ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();

    QList<QPair<bool, QString>> outcomes;
    // The cached engine of type 6 already exists when the host is made: listen first.
    Engine* engine
        = VeneerEngineManager::sharedInstance().engineForEntryPoint(KycVeneerViewController::kEntryType).get();
    ModuleListener module;
    module.listen(engine, kKyc);
    KycVeneerViewController* kyc = KycVeneerViewController::presentFrom(root, "https://kyc.example/s/9", "order-9",
        QString(), [&](bool ok, const QString& order) { outcomes.append({ ok, order }); });
    EXPECT_EQ(kyc->callbackUrl(), "https://app.example/#/card/Kyc") << "the configured default";
    ASSERT_TRUE(testsupport::runUntil([&] { return !module.calls.isEmpty(); }));
    EXPECT_EQ(module.calls.first().method, "initKycParams");
    EXPECT_EQ(module.calls.first().arguments.toMap(),
        (QVariantMap { { "sessionUrl", "https://kyc.example/s/9" }, { "orderNo", "order-9" },
            { "callbackUrl", "https://app.example/#/card/Kyc" } }));

    EmailLoginAPIManager::sharedInstance().setTokens("tok-kyc", "r");
    EXPECT_EQ(call(engine, kKyc, "getAuthToken").value, QVariant("tok-kyc"));
    EXPECT_EQ(call(engine, kKyc, "getSessionInfo").kind, MethodResponse::Kind::NotImplemented);

    QStringList opened;
    ScreenHostServices::setWebViewFactory([&](const QString& url, const QString& title) {
        opened << url + '|' + title;
        return new ViewController;
    });
    EXPECT_EQ(
        call(engine, kKyc, "openUrl", QVariantMap { { "url", "https://provider.example/x" } }).value, QVariant(true));
    EXPECT_EQ(opened, QStringList { "https://provider.example/x|验证" });
    ASSERT_TRUE(qobject_cast<NavigationController*>(window.topMostViewController()));
    window.topMostViewController()->dismissViewController(false);

    EXPECT_EQ(call(engine, kKyc, "onKycComplete", QVariantMap { { "success", true }, { "orderNo", "order-9" } }).value,
        QVariant(true));
    EXPECT_EQ(outcomes, (QList<QPair<bool, QString>> { { true, "order-9" } }));
    EXPECT_EQ(window.topMostViewController(), root) << "the host closed";
}

// A verification that did not pass reaches the caller as not passed, also
// when the module leaves the outcome out.
TEST_F(HostAppFixture, KycHostReportsAFailedVerificationAsFailed)
{
    ApplicationWindow window;
    auto* root = new ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    Engine* engine
        = VeneerEngineManager::sharedInstance().engineForEntryPoint(KycVeneerViewController::kEntryType).get();
    const struct {
        const char* what;
        QVariantMap arguments;
    } cases[] = {
        { "refused", { { "success", false }, { "orderNo", "order-3" } } },
        { "no outcome", { { "orderNo", "order-3" } } },
    };
    for (const auto& c : cases) {
        QList<QPair<bool, QString>> outcomes;
        KycVeneerViewController::presentFrom(root, "https://kyc.example/s/3", "order-3", QString(),
            [&](bool ok, const QString& order) { outcomes.append({ ok, order }); });
        ASSERT_TRUE(testsupport::runUntil([&] { return window.topMostViewController() != root; })) << c.what;
        EXPECT_EQ(call(engine, kKyc, "onKycComplete", c.arguments).value, QVariant(true)) << c.what;
        EXPECT_EQ(outcomes, (QList<QPair<bool, QString>> { { false, "order-3" } })) << c.what;
        ASSERT_TRUE(testsupport::runUntil([&] { return window.topMostViewController() == root; })) << c.what;
    }
}
