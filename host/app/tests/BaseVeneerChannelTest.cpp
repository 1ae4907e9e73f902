#include "FakeUpdateServer.h"
#include "HostAppFixture.h"
#include "app/AppDelegate.h"
#include "app/AppUpdateCheck.h"
#include "app/BaseVeneerViewController.h"
#include "app/LoginVeneerViewController.h"
#include "harness/FakeIMBridge.h"
#include "httpfake/FakeProductAccount.h"
#include "httpfake/HttpServer.h"
#include "im/base/LoginInfoToSave.h"
#include "im/base/UserDefaultsToolKits.h"
#include "os/Keychain.h"
#include "os/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QFileInfo>

using namespace veneer;

namespace {

constexpr int kCloud = 2; // a plain screen host on "com.oru.chat/ubo"
const QString kUbo = QStringLiteral("com.oru.chat/ubo");
const QString kFinance = QStringLiteral("com.oru.chat/finance");

// Records what the host asks of its container.
struct RecordingDelegate : QObject, VeneerFullscreenDelegate {
    void setSwipeEnabled(bool enabled) override { swipe.append(enabled); }
    void setBottomNavVisible(bool visible) override { bottomNav.append(visible); }
    void updateNavLanguageFromVeneer() override { ++languageUpdates; }
    QList<bool> swipe;
    QList<bool> bottomNav;
    int languageUpdates = 0;
};

// A picker the test answers by hand.
struct ManualPicker : ImagePicker {
    explicit ManualPicker(ImagePickerDelegate* d)
        : delegate(d)
    {
    }
    void takePhoto() override { ++opened; }
    void takeAlbum(bool) override { ++opened; }
    ImagePickerDelegate* delegate;
    int opened = 0;
};

QImage picture(QRgb color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class BaseVeneerChannelTest : public HostAppFixture {
protected:
    void SetUp() override
    {
        HostAppFixture::SetUp();
        ScreenHostServices::setPickerFactory([this](ViewController*, ImagePickerDelegate* d, bool) {
            auto picker = std::make_unique<ManualPicker>(d);
            lastPicker = picker.get();
            return picker;
        });
        host = new BaseVeneerViewController(kCloud);
        host->setFullscreenDelegate(&delegate, &delegate);
        window.setRootViewController(new NavigationController(host));
        window.makeKeyAndVisible();
    }
    MethodResponse ask(const QString& method, const QVariant& args = {}, const QString& channel = kUbo)
    {
        return call(host->engine(), channel, method, args);
    }
    // Starts a pick and waits until the picker is open; the answer arrives in *out.
    void startPick(std::optional<MethodResponse>* out)
    {
        lastPicker = nullptr;
        MethodChannel(host->engine()->context()->messenger(), kUbo)
            .invokeMethod("pickImage", QVariantMap {}, [out](const MethodResponse& r) { *out = r; });
        ASSERT_TRUE(testsupport::runUntil([&] { return lastPicker && lastPicker->opened == 1; }));
    }

    ApplicationWindow window;
    RecordingDelegate delegate;
    BaseVeneerViewController* host = nullptr;
    ManualPicker* lastPicker = nullptr;
};

} // namespace

TEST_F(BaseVeneerChannelTest, TokenMethods)
{
    EmailLoginAPIManager& client = EmailLoginAPIManager::sharedInstance();
    EXPECT_FALSE(ask("getAuthToken").value.isValid()) << "no token at all answers nil";
    EXPECT_FALSE(ask("getRefreshToken").value.isValid());

    // "N/A" in memory falls back to the stored token.
    client.setTokens("N/A", "r0");
    Keychain::standard().set(EmailLoginAPIManager::kTokenKey, "stored-1");
    EXPECT_EQ(ask("getAuthToken").value, QVariant("stored-1"));
    EXPECT_EQ(ask("getAuthToken", {}, kFinance).value, QVariant("stored-1")) << "also on the finance channel";

    struct Case {
        QVariantMap args;
        bool answer;
        const char* token;
        const char* refresh;
    };
    const QList<Case> cases {
        { { { "token", "" }, { "refreshToken", "x" } }, false, "N/A", "r0" },
        { { { "refreshToken", "x" } }, false, "N/A", "r0" },
        { { { "token", "t1" } }, true, "t1", "r0" },
        { { { "token", "t2" }, { "refreshToken", "r2" } }, true, "t2", "r2" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask("updateTokens", c.args).value, QVariant(c.answer)) << c.token;
        EXPECT_EQ(client.currentToken(), QString::fromLatin1(c.token));
        EXPECT_EQ(client.currentRefreshToken(), QString::fromLatin1(c.refresh));
    }
    EXPECT_EQ(ask("getAuthToken").value, QVariant("t2"));
    EXPECT_EQ(ask("getRefreshToken").value, QVariant("r2"));
    EXPECT_FALSE(UserDefaults::standard().contains(EmailLoginAPIManager::kTokenKey)) << "tokens stay in the keychain";

    client.clearTokens();
    EXPECT_FALSE(ask("refreshAuthToken").value.isValid()) << "no refresh token: nil at once";

    // A refresh against the product account answers the new token, a refused one nil.
    fakehttp::HttpServer server;
    ASSERT_TRUE(server.listen(0));
    fakehttp::FakeProductAccount account(server);
    Config::instance().set("account.baseUrl", server.baseUrl());
    account.addRefreshToken("good");
    client.setTokens("old", "good");
    const MethodResponse refreshed = ask("refreshAuthToken", {}, kFinance);
    EXPECT_EQ(refreshed.value, QVariant(account.lastIssuedToken()));
    EXPECT_FALSE(refreshed.value.toString().isEmpty());
    client.setTokens("old", "unknown");
    EXPECT_FALSE(ask("refreshAuthToken").value.isValid());
}

TEST_F(BaseVeneerChannelTest, Preferences)
{
    ModuleListener language;
    language.listen(host->engine(), "com.oru.chat/language");
    EXPECT_EQ(ask("savePreference", QVariantMap { { "value", 1 } }).value, QVariant(false));
    EXPECT_EQ(
        ask("savePreference", QVariantMap { { "key", "theme" }, { "value", "dark" }, { "type", "String" } }).value,
        QVariant(true));
    EXPECT_EQ(UserDefaults::standard().stringForKey("veneer_prefs_theme"), "dark");
    EXPECT_EQ(
        ask("getPreference", QVariantMap { { "key", "theme" }, { "defaultValue", "light" } }).value, QVariant("dark"));
    EXPECT_EQ(ask("getPreference", QVariantMap { { "key", "nope" }, { "defaultValue", 5 } }).value, QVariant(5));
    EXPECT_EQ(ask("getPreference", QVariantMap { { "defaultValue", "d" } }).value, QVariant("d"));

    // Saving the language switches the host language, which is pushed to the screen.
    EXPECT_EQ(ask("savePreference", QVariantMap { { "key", "app_language" }, { "value", "ja" } }, kFinance).value,
        QVariant(true));
    EXPECT_EQ(LanguageManager::sharedManager().currentLanguage(), LanguageManager::Japanese);
    ASSERT_TRUE(testsupport::runUntil([&] { return !language.calls.isEmpty(); }));
    EXPECT_EQ(language.calls.last().method, "onLanguageChanged");
    EXPECT_EQ(language.calls.last().arguments.toMap().value("language"), QVariant("ja"));
}

TEST_F(BaseVeneerChannelTest, FullScreenStaysWhilePicking)
{
    EXPECT_EQ(ask("enterFullscreen").value, QVariant(true));
    EXPECT_TRUE(host->isInSubPage());
    EXPECT_EQ(delegate.swipe, QList<bool> { false });
    EXPECT_EQ(delegate.bottomNav, QList<bool> { false });

    std::optional<MethodResponse> pick;
    startPick(&pick);
    EXPECT_EQ(ask("exitFullscreen").value, QVariant(true));
    EXPECT_TRUE(host->isInSubPage()) << "ignored while the picker is open";

    lastPicker->delegate->processImagePickerCancelled();
    ASSERT_TRUE(testsupport::runUntil([&] { return pick.has_value(); }));
    EXPECT_EQ(pick->code, "PICK_FAILED");
    EXPECT_EQ(pick->message, "用户取消选择图片");

    EXPECT_EQ(ask("exitFullscreen").value, QVariant(true));
    EXPECT_FALSE(host->isInSubPage());
    EXPECT_EQ(delegate.bottomNav.last(), true);
    EXPECT_EQ(delegate.swipe.last(), true);
    EXPECT_EQ(ask("enterFullscreen", {}, kFinance).kind, MethodResponse::Kind::NotImplemented)
        << "full screen is served on the screen's own channel only";
}

TEST_F(BaseVeneerChannelTest, PickAnswersOnePathOrAList)
{
    std::optional<MethodResponse> first;
    startPick(&first);
    const MethodResponse second = ask("pickImage");
    EXPECT_EQ(second.code, "PICK_IN_PROGRESS");
    EXPECT_EQ(second.message, "已有图片选择任务进行中");
    EXPECT_FALSE(first.has_value()) << "the first pick is untouched";

    lastPicker->delegate->processImagePickerComplete(picture(qRgb(255, 0, 0)), QString());
    ASSERT_TRUE(testsupport::runUntil([&] { return first.has_value(); }));
    ASSERT_EQ(first->value.typeId(), QMetaType::QString) << "one picture: a text, not a list";
    EXPECT_TRUE(QFileInfo(first->value.toString()).fileName().startsWith("veneer_pick_"));
    EXPECT_TRUE(QFileInfo::exists(first->value.toString()));

    std::optional<MethodResponse> many;
    startPick(&many);
    lastPicker->delegate->processImagePickerCompleteArray(
        { picture(qRgb(1, 2, 3)), picture(qRgb(4, 5, 6)), picture(qRgb(7, 8, 9)) }, QString());
    ASSERT_TRUE(testsupport::runUntil([&] { return many.has_value(); }));
    const QVariantList paths = many->value.toList();
    ASSERT_EQ(paths.size(), 3);
    QSet<QString> distinct;
    for (const QVariant& p : paths) {
        EXPECT_TRUE(QFileInfo::exists(p.toString()));
        distinct.insert(p.toString());
    }
    EXPECT_EQ(distinct.size(), 3) << "pictures saved in the same millisecond keep their own files";

    std::optional<MethodResponse> broken;
    startPick(&broken);
    lastPicker->delegate->processImagePickerComplete(QImage(), QString());
    ASSERT_TRUE(testsupport::runUntil([&] { return broken.has_value(); }));
    EXPECT_EQ(broken->code, "PICK_FAILED");
    EXPECT_EQ(broken->message, "图片保存失败");
}

TEST_F(BaseVeneerChannelTest, PickerClosedWithoutAnswerEndsAsCancelledWhenShownAgain)
{
    testsupport::VirtualTime time;
    std::optional<MethodResponse> pick;
    startPick(&pick);
    auto* nav = host->navigationController();
    nav->pushViewController(new ViewController, false);
    nav->popViewController(false);
    time.advance(799);
    EXPECT_FALSE(pick.has_value());
    time.advance(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return pick.has_value(); }));
    EXPECT_EQ(pick->message, "用户取消选择图片");
}

TEST_F(BaseVeneerChannelTest, ScannerAnswers)
{
    testsupport::VirtualTime time;
    std::function<void(const QString&)> scanned;
    bool hideBottomBar = false;
    ScreenHostServices::setScannerOpener(
        [&](NavigationController*, bool hide, std::function<void(const QString&)> done) {
            hideBottomBar = hide;
            scanned = std::move(done);
        });

    // A result is handed back as it is.
    std::optional<MethodResponse> first;
    MethodChannel(host->engine()->context()->messenger(), kUbo)
        .invokeMethod("openScanner", {}, [&](const MethodResponse& r) { first = r; });
    ASSERT_TRUE(testsupport::runUntil([&] { return bool(scanned); }));
    EXPECT_TRUE(hideBottomBar) << "not in a sub page: the scanner hides the bottom bar";
    scanned("94qo_sparrowtalk://add_user/10001");
    ASSERT_TRUE(testsupport::runUntil([&] { return first.has_value(); }));
    EXPECT_EQ(first->value, QVariant("94qo_sparrowtalk://add_user/10001"));

    // Closed without a result: nil half a second after the screen shows again.
    scanned = {};
    std::optional<MethodResponse> second;
    MethodChannel(host->engine()->context()->messenger(), kUbo)
        .invokeMethod("openScanner", {}, [&](const MethodResponse& r) { second = r; });
    ASSERT_TRUE(testsupport::runUntil([&] { return bool(scanned); }));
    auto* nav = host->navigationController();
    nav->pushViewController(new ViewController, false);
    nav->popViewController(false);
    time.advance(499);
    EXPECT_FALSE(second.has_value());
    time.advance(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(second->isSuccess());
    EXPECT_FALSE(second->value.isValid());
}

TEST_F(BaseVeneerChannelTest, ScannerMissingOnTheDeviceAnswersNilAtOnce)
{
    const MethodResponse r = ask("openScanner");
    EXPECT_TRUE(r.isSuccess());
    EXPECT_FALSE(r.value.isValid());
}

TEST_F(HostAppFixture, ScannerWithoutNavigationAnswersNilAtOnce)
{
    bool opened = false;
    ScreenHostServices::setScannerOpener(
        [&](NavigationController*, bool, std::function<void(const QString&)>) { opened = true; });
    std::unique_ptr<BaseVeneerViewController> alone(new BaseVeneerViewController(kCloud));
    const MethodResponse r = call(alone->engine(), kUbo, "openScanner");
    EXPECT_TRUE(r.isSuccess());
    EXPECT_FALSE(r.value.isValid());
    EXPECT_FALSE(opened);
}

TEST_F(BaseVeneerChannelTest, LinksAndKycPage)
{
    struct Case {
        const char* url;
        const char* code;
        const char* message;
    };
    const QList<Case> cases {
        { "", "INVALID_URL", "URL 不能为空" },
        { "file:///etc/passwd", "INVALID_URL", "无法打开 URL" },
        { "javascript:alert(1)", "INVALID_URL", "无法打开 URL" },
        { "smb://host/share", "INVALID_URL", "无法打开 URL" },
        { "not a url at all", "INVALID_URL", "无法打开 URL" },
        { "https://tolvana.app/help", nullptr, nullptr },
        { "mailto:help@tolvana.app", nullptr, nullptr },
        { "tel:+41441234567", nullptr, nullptr },
    };
    for (const Case& c : cases) {
        const MethodResponse r = ask("openUrl", QVariantMap { { "url", c.url } });
        if (c.code) {
            EXPECT_EQ(r.code, c.code) << c.url;
            EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.url;
        } else {
            EXPECT_EQ(r.value, QVariant(true)) << c.url;
        }
    }
    EXPECT_EQ(openedUrls, (QStringList { "https://tolvana.app/help", "mailto:help@tolvana.app", "tel:+41441234567" }));

    QStringList webViews;
    ScreenHostServices::setWebViewFactory([&](const QString& url, const QString& title) {
        webViews << url + QLatin1Char('|') + title;
        return new ViewController;
    });
    const MethodResponse empty = ask("openKycWebView", QVariantMap { { "orderNo", "o1" } });
    EXPECT_EQ(empty.code, "INVALID_URL");
    EXPECT_EQ(empty.message, "KYC URL 不能为空");
    EXPECT_EQ(ask("openKycWebView", QVariantMap { { "url", "https://kyc.example/s/1" } }).value, QVariant(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return !webViews.isEmpty(); }));
    EXPECT_EQ(webViews, QStringList { "https://kyc.example/s/1|身份验证" });
    EXPECT_TRUE(qobject_cast<NavigationController*>(window.topMostViewController()));
}

TEST_F(BaseVeneerChannelTest, SmallMethods)
{
    Config::instance().set("app.version", "2.3.4");
    Config::instance().set("app.build", "57");
    const QVariantMap info = ask("getAppVersionInfo").value.toMap();
    EXPECT_EQ(info.value("versionName"), QVariant("2.3.4"));
    EXPECT_EQ(info.value("versionCode").typeId(), QMetaType::Int);
    EXPECT_EQ(info.value("versionCode").toInt(), 57);
    const QVariantMap notImplemented { { "status", "not_implemented" } };
    EXPECT_EQ(ask("checkForUpdate").value.toMap(), notImplemented);
    EXPECT_EQ(ask("checkForUpdate", {}, kFinance).value.toMap(), notImplemented);
    EXPECT_EQ(ask("doAppUpdate").kind, MethodResponse::Kind::NotImplemented);
    EXPECT_EQ(ask("openUrl", {}, kFinance).kind, MethodResponse::Kind::NotImplemented);
    EXPECT_EQ(ask("updateNavLanguage").value, QVariant(true));
    EXPECT_EQ(delegate.languageUpdates, 1);
}

// With an update server configured, the check sets the release its version
// file names against the installed build.
TEST_F(BaseVeneerChannelTest, UpdateCheckReadsTheConfiguredServersVersionFile)
{
    fakehttp::HttpServer http;
    ASSERT_TRUE(http.listen());
    fakeupdate::FakeUpdateServer updates(http);
    updates.publish("1.1.0", 110, 2048, "Local test release");
    Config::instance().set("app.version", "1.0.0");
    Config::instance().set("app.build", "100");
    Config::instance().set("update.versionUrl", updates.versionUrl());
    const QVariantMap newer = ask("checkForUpdate").value.toMap();
    EXPECT_EQ(newer.value("status"), "need_update");
    EXPECT_EQ(newer.value("localName"), "1.0.0");
    EXPECT_EQ(newer.value("localCode").toInt(), 100);
    EXPECT_EQ(newer.value("serverName"), "1.1.0");
    EXPECT_EQ(newer.value("serverCode").toInt(), 110);
    EXPECT_EQ(newer.value("description"), "Local test release");
    EXPECT_EQ(newer.value("updateUrl"), http.baseUrl() + updates.packagePath());
    EXPECT_EQ(newer.value("fileSize").toLongLong(), 2048);
    EXPECT_EQ(newer.value("sha256"), updates.versionFile().value("sha256").toString());
    Config::instance().set("app.build", "110");
    EXPECT_EQ(ask("checkForUpdate").value.toMap().value("status"), "already_latest");

    // A server that does not answer fails the check with its reason.
    Config::instance().set("update.versionUrl", "http://127.0.0.1:1/version.json");
    const QVariantMap unreachable = ask("checkForUpdate").value.toMap();
    EXPECT_EQ(unreachable.value("status"), "check_failed");
    EXPECT_FALSE(unreachable.value("message").toString().isEmpty());
    Config::instance().set("update.versionUrl", "");

    // A version file that names no release fails the check rather than offering one.
    const QVariantMap installed { { "versionName", "1.0.0" }, { "versionCode", 100 } };
    const char* unreadable[] = {
        "not json",
        R"({"versionCode": "110", "fileSize": 1, "url": "https://u.example/a.apk"})",
        R"({"versionCode": 0, "fileSize": 1, "url": "https://u.example/a.apk"})",
        R"({"versionCode": 110.5, "fileSize": 1, "url": "https://u.example/a.apk"})",
        R"({"versionCode": 110, "fileSize": -1, "url": "https://u.example/a.apk"})",
        R"({"versionCode": 110, "fileSize": 1, "url": "file:///etc/passwd"})",
        R"({"versionCode": 110, "fileSize": 1})",
    };
    for (const char* file : unreadable) {
        const QVariantMap a = AppUpdateCheck::answer(installed, file);
        EXPECT_EQ(a.value("status"), "check_failed") << file;
        EXPECT_FALSE(a.contains("updateUrl")) << file;
    }
}

TEST_F(BaseVeneerChannelTest, NavigateToLoginClearsTokensAndOffersLogin)
{
    auto bridge = std::make_shared<FakeIMBridge>();
    AppDelegate app(bridge);
    app.bootstrapMainWindow(&window);
    auto* again = new NavigationController(host = new BaseVeneerViewController(kCloud));
    window.setRootViewController(again);
    EmailLoginAPIManager::sharedInstance().setTokens("t", "r");
    // The host's own login remembered from a login of its own, to log in by itself.
    UserDefaultsToolKits::saveDefaultLoginName(LoginInfoToSave::initWith("10003", "secret", "crypt"));

    EXPECT_EQ(ask("navigateToLogin").value, QVariant(true));
    EXPECT_TRUE(EmailLoginAPIManager::sharedInstance().currentToken().isEmpty());
    EXPECT_FALSE(Keychain::standard().get(EmailLoginAPIManager::kTokenKey).has_value());
    // The login it leads to waits for the person; the remembered name stays.
    const auto remembered = UserDefaultsToolKits::getDefaultLoginName();
    ASSERT_TRUE(remembered);
    EXPECT_FALSE(remembered->autoLogin());
    EXPECT_EQ(remembered->loginName(), "10003");

    AlertController* alert = nullptr;
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return (alert = qobject_cast<AlertController*>(window.topMostViewController())); }));
    EXPECT_EQ(alert->alertTitle(), "登录已过期");
    EXPECT_EQ(alert->message(), "您的登录已过期，请重新登录");
    ASSERT_EQ(alert->actions().size(), 1);
    EXPECT_EQ(alert->actions().first().title, "重新登录");
    alert->triggerAction(0);
    EXPECT_TRUE(
        testsupport::runUntil([&] { return qobject_cast<LoginVeneerViewController*>(window.rootViewController()); }));
}
