#include "app/LanguageManager.h"
#include "harness/ImageBytes.h"
#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "im/base/AppHooks.h"
#include "im/base/BasicTool.h"
#include "im/base/ProgressHUDTimmer.h"
#include "im/base/PromtHelper.h"
#include "im/base/UserDefaultsToolKits.h"
#include "media/SoundEffect.h"
#include "os/Paths.h"
#include "screens/photobrowser/PhotoBrowserViewController.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/ProgressHUD.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {
// A shown key window with a plain root screen.
struct Screen {
    ApplicationWindow window;
    ViewController* root = new ViewController;
    Screen()
    {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }
    AlertController* alert() const { return qobject_cast<AlertController*>(root->presentedViewController()); }
};

class Language {
public:
    explicit Language(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~Language() { QLocale::setDefault(QLocale::system()); }
};
}

TEST(BasicToolAlerts, OneButtonAlertsOnTheParent)
{
    Screen screen;
    int ran = 0;
    BasicTool::showAlert(
        QStringLiteral("标题"), QStringLiteral("内容"), QStringLiteral("好"), screen.root, [&] { ++ran; });
    AlertController* alert = screen.alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), QStringLiteral("标题"));
    EXPECT_EQ(alert->message(), QStringLiteral("内容"));
    ASSERT_EQ(alert->actions().size(), 1);
    EXPECT_EQ(alert->actions().at(0).title, QStringLiteral("好"));
    EXPECT_EQ(alert->actions().at(0).style, AlertAction::Style::Default);
    alert->triggerAction(0);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(screen.root->presentedViewController(), nullptr);

    BasicTool::showAlert(
        QStringLiteral("t"), StyledString { QStringLiteral("<b>x</b>") }, QStringLiteral("ok"), screen.root);
    ASSERT_NE(screen.alert(), nullptr);
    EXPECT_EQ(screen.alert()->message(), QStringLiteral(""));
    EXPECT_EQ(screen.alert()->styledMessage(), QStringLiteral("<b>x</b>"));
    screen.alert()->triggerAction(0);

    BasicTool::showAlert(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("ok"), nullptr); // nothing to show on
}

TEST(BasicToolAlerts, TitlesAndButtonsAreTheAppsTextsOfTheirKeys)
{
    struct Case {
        void (*show)(const QString&, ViewController*);
        const char* title;
    };
    const Case cases[] = {
        { BasicTool::showAlertInfo, "general_tip" },
        { BasicTool::showAlertWarn, "general_warn" },
        { BasicTool::showAlertError, "general_error" },
    };
    for (const bool installed : { false, true }) {
        // The app's texts in its language; without them, the keys.
        AppHooks::setLocalizedStringProvider(installed
                ? [](const QString& key) { return QStringLiteral("<%1>").arg(key); }
                : std::function<QString(const QString&)>());
        for (const Case& c : cases) {
            Screen screen;
            c.show(QStringLiteral("内容"), screen.root);
            ASSERT_NE(screen.alert(), nullptr);
            const QString title = QString::fromLatin1(c.title);
            EXPECT_EQ(screen.alert()->alertTitle(), installed ? QStringLiteral("<%1>").arg(title) : title);
            EXPECT_EQ(screen.alert()->actions().at(0).title,
                installed ? QStringLiteral("<general_confirm_btn>") : QStringLiteral("general_confirm_btn"));
        }
    }
    AppHooks::setLocalizedStringProvider({});
}

TEST(BasicToolAlerts, QueuedAlertGoesToTheTopMostScreenLater)
{
    Screen screen;
    BasicTool::showAlert(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("ok"));
    EXPECT_EQ(screen.alert(), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return screen.alert() != nullptr; }));
    EXPECT_EQ(screen.alert()->message(), QStringLiteral("c"));
}

TEST(BasicToolAlerts, SureAlertAddsCancelFirst)
{
    Screen screen;
    QStringList ran;
    BasicTool::areYouSureAlert(
        QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("删除"), QStringLiteral("取消"), screen.root,
        [&] { ran << QStringLiteral("ok"); }, [&] { ran << QStringLiteral("cancel"); },
        AlertAction::Style::Destructive);
    ASSERT_NE(screen.alert(), nullptr);
    const auto actions = screen.alert()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).title, QStringLiteral("取消"));
    EXPECT_EQ(actions.at(1).title, QStringLiteral("删除"));
    EXPECT_EQ(actions.at(1).style, AlertAction::Style::Destructive);
    screen.alert()->triggerAction(1);
    EXPECT_EQ(ran, QStringList { QStringLiteral("ok") });
}

TEST(BasicToolAlerts, KickOutAlertRunsTheLogoutThatKeepsTheLogin)
{
    Screen screen;
    std::optional<bool> forget;
    AppHooks::setExitAndGotoLogin([&](bool f) { forget = f; });
    LanguageManager::provideAppTexts();
    BasicTool::showAlertAndGotoLogin(QStringLiteral("提示"), QStringLiteral("你被踢了"));
    AppHooks::setLocalizedStringProvider({});
    ASSERT_NE(screen.alert(), nullptr);
    EXPECT_EQ(screen.alert()->actions().at(0).title, QStringLiteral("知道了！"));
    EXPECT_FALSE(forget);
    screen.alert()->triggerAction(0);
    AppHooks::setExitAndGotoLogin({});
    ASSERT_TRUE(forget);
    EXPECT_FALSE(*forget);
}

TEST(BasicToolToast, CheckmarkHidesAfterTwoSecondsThenCompletes)
{
    testsupport::VirtualTime time;
    Screen screen;
    bool done = false;
    BasicTool::showUserDefintToast(QStringLiteral("已保存"), screen.root->view(), [&] { done = true; });
    ProgressHUD* hud = ProgressHUD::HUDForView(screen.root->view());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), QStringLiteral("已保存"));
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::CustomView);
    EXPECT_FALSE(hud->isSquare());
    time.advance(1999);
    EXPECT_FALSE(done);
    time.advance(1);
    EXPECT_TRUE(done);
}

TEST(ProgressHUDTimmer, TimesOutAndKeepsTheIndicatorUp)
{
    testsupport::VirtualTime time;
    Screen screen;
    LanguageManager::provideAppTexts();
    ProgressHUDTimmer timer(0, QString());
    AppHooks::setLocalizedStringProvider({});
    EXPECT_EQ(timer.delay(), 10000);
    EXPECT_EQ(timer.content(), QStringLiteral("加载中"));
    int timeouts = 0;
    timer.setOnTimeoutObserver([&] { ++timeouts; });

    timer.showProgressing(true, screen.root->view());
    ASSERT_NE(timer.hud(), nullptr);
    EXPECT_EQ(timer.hud()->labelText(), QStringLiteral("加载中"));
    EXPECT_TRUE(timer.isShowing());
    time.advance(6000);
    ProgressHUD* first = timer.hud();
    timer.showProgressing(true, screen.root->view()); // restarts the time-out, same indicator
    EXPECT_EQ(timer.hud(), first);
    time.advance(9999);
    EXPECT_EQ(timeouts, 0);
    time.advance(1);
    EXPECT_EQ(timeouts, 1);
    EXPECT_TRUE(timer.isShowing());
    EXPECT_NE(timer.hud(), nullptr);

    timer.showProgressing(false, screen.root->view());
    EXPECT_FALSE(timer.isShowing());
    EXPECT_EQ(timer.hud(), nullptr);
    time.advance(20000);
    EXPECT_EQ(timeouts, 1);

    ProgressHUDTimmer never(1500, QStringLiteral("登录中"));
    never.showProgressing(false, screen.root->view()); // hiding what was never shown does nothing
    EXPECT_EQ(never.delay(), 1500);
}

TEST(PromtHelper, PlaysBundledSoundsOneAtATimeWhenTheToneIsOn)
{
    PromtHelper& helper = PromtHelper::sharedInstance();
    UserDefaultsToolKits::setAPPMsgToneOpen(false);
    const media::SoundEffect* before = helper.avAudioPlayer();
    const QUrl beforeSource = before ? before->source() : QUrl();
    helper.tixintPromt();
    EXPECT_EQ(helper.avAudioPlayer() ? helper.avAudioPlayer()->source() : QUrl(), beforeSource);

    UserDefaultsToolKits::setAPPMsgToneOpen(true);
    testsupport::LogCapture log;
    helper.tixintPromt();
    ASSERT_NE(helper.avAudioPlayer(), nullptr);
    const QString file = Paths::bundle() + QStringLiteral("/sounds/audio_msg.wav");
    EXPECT_EQ(helper.avAudioPlayer()->source(), QUrl::fromLocalFile(file));
    EXPECT_TRUE(QFileInfo::exists(file)) << "the build copies the sounds into the bundle";
    EXPECT_TRUE(log.contains(
        QStringLiteral("[PromtHelper] 提示音要播放的声音文件完整url=%1").arg(QUrl::fromLocalFile(file).toString())));

    // Each sound is read in the media library's own loader thread: a program
    // that ends while one is still being read leaves that read's objects behind.
    const auto loaded = [&] { return !helper.avAudioPlayer()->isLoading(); };
    ASSERT_TRUE(testsupport::runUntil(loaded));

    helper.scanQRPromt();
    EXPECT_EQ(helper.avAudioPlayer()->source(),
        QUrl::fromLocalFile(Paths::bundle() + QStringLiteral("/sounds/scan_qr_beep.wav")));
    ASSERT_TRUE(testsupport::runUntil(loaded));
    for (const char* name : { "audio_new_friend_add_sucess", "audio_voice_recording", "audio_voice_send",
             "audio_voice_stoped", "message_sent", "message_received" })
        EXPECT_TRUE(QFileInfo::exists(Paths::bundle() + QStringLiteral("/sounds/%1.wav").arg(QLatin1String(name))))
            << name;
}

TEST(BasicToolViews, InputLimitKeepsWholeCharacters)
{
    struct Case {
        QString text;
        int maxLen;
        QString expected;
    };
    const Case cases[] = {
        { QStringLiteral("abcdef"), 3, QStringLiteral("abc") }, { QStringLiteral("abc"), 5, QStringLiteral("abc") },
        { QStringLiteral("ab😀c"), 3, QStringLiteral("ab😀") }, { QStringLiteral("ab😀c"), 2, QStringLiteral("ab") },
        { QString::fromUtf16(u"ae\u0301x"), 2, QString::fromUtf16(u"ae\u0301") },
        { QStringLiteral("😀😀😀"), 3, QStringLiteral("😀😀😀") }, // three characters, six units
    };
    for (const Case& c : cases) {
        QLineEdit field;
        field.setText(c.text);
        BasicTool::textFieldInputLimit(&field, c.maxLen);
        EXPECT_EQ(field.text(), c.expected) << c.text.toStdString() << " " << c.maxLen;
    }
}

TEST(BasicToolViews, TapsRunTheActionWhileTheTargetLives)
{
    QWidget view;
    view.resize(100, 100);
    view.show();
    auto target = std::make_unique<QObject>();
    int taps = 0;
    BasicTool::addFingerClick(&view, [&] { ++taps; }, target.get());
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(taps, 1);
    target.reset();
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(taps, 1);
    BasicTool::addFingerClick(&view, [&] { ++taps; }, nullptr);

    QLineEdit input;
    input.setText(QStringLiteral("hello"));
    input.setCursorPosition(0);
    BasicTool::setCursorToEnd(&input);
    EXPECT_EQ(input.cursorPosition(), 5);
}

TEST(BasicToolViews, RoundedMaskAndHighlight)
{
    QWidget view;
    view.resize(100, 60);
    BasicTool::viewRoundCorner(&view, BasicTool::TopLeftCorner | BasicTool::TopRightCorner, QSizeF(20, 20));
    EXPECT_FALSE(view.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(view.mask().contains(QPoint(1, 58))) << "bottom corners stay square";
    EXPECT_TRUE(view.mask().contains(QPoint(50, 30)));
    BasicTool::viewRoundCorner(nullptr, BasicTool::AllCorners, QSizeF(1, 1));
    BasicTool::roundView(nullptr, BasicTool::AllCorners, QSizeF(1, 1));

    struct Message {
        bool highlightOnce = true;
    } msg;
    BasicTool::highlightOnceMessageItem(&view, &msg);
    EXPECT_FALSE(msg.highlightOnce);
    EXPECT_NE(view.findChild<QVariantAnimation*>(QStringLiteral("highlightOnceAnimation")), nullptr);
    Message other;
    BasicTool::highlightOnceMessageItem(static_cast<QWidget*>(nullptr), &other);
    EXPECT_TRUE(other.highlightOnce);
}

TEST(BasicToolViews, StretchedImagesFollowTheViewSize)
{
    QLabel label;
    label.resize(120, 40);
    QImage bubble = BasicTool::imageWithColor(Qt::white, QSize(30, 30));
    for (int i = 0; i < 30; ++i)
        bubble.setPixelColor(i, 0, Qt::red); // the top cap
    BasicTool::setStretchImage(&label, QMargins(10, 10, 10, 10), bubble);
    EXPECT_EQ(label.pixmap().size(), QSize(120, 40));
    EXPECT_EQ(label.pixmap().toImage().pixelColor(60, 0), QColor(Qt::red));
    EXPECT_EQ(label.pixmap().toImage().pixelColor(60, 20), QColor(Qt::white));
    label.show(); // resize events reach shown widgets
    label.resize(200, 50);
    EXPECT_EQ(label.pixmap().size(), QSize(200, 50));

    QPushButton button;
    BasicTool::setStretchBackgroundImage(&button, QMargins(1, 2, 3, 4), bubble, QStringLiteral("pressed"));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral("QPushButton:pressed { border-image: url(")));
    EXPECT_TRUE(button.styleSheet().contains(QStringLiteral(") 2 3 4 1 stretch stretch; }")));

    QWidget boxed;
    QWidget child(&boxed);
    BasicTool::setBorder(&boxed, 1, Qt::black, 0);
    EXPECT_TRUE(boxed.styleSheet().contains(QStringLiteral("border: 1px solid #ff000000")));
    EXPECT_FALSE(child.property("tolvanaBorder").isValid()) << "the rule keeps off the children";
}

TEST(BasicToolImages, SolidRoundedAndCompressed)
{
    const QImage solid = BasicTool::imageWithColor(Qt::red, QSize(40, 20), 8);
    EXPECT_EQ(solid.size(), QSize(40, 20));
    EXPECT_EQ(solid.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(solid.pixelColor(20, 10), QColor(Qt::red));

    const QImage scaled
        = BasicTool::imageCompressForWidthScale(BasicTool::imageWithColor(Qt::blue, QSize(400, 300)), 200);
    EXPECT_EQ(scaled.size(), QSize(200, 150));
    testsupport::LogCapture log;
    EXPECT_TRUE(BasicTool::imageCompressForWidthScale(QImage(), 200).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("scale image fail")));

    const QString dir = testsupport::home() + QStringLiteral("/pics/new");
    const QString path = BasicTool::imageCompressForQualityAndWidth(
        BasicTool::imageWithColor(Qt::green, QSize(400, 300)), 0.7, 100, dir, QStringLiteral("p.jpg"));
    EXPECT_EQ(path, dir + QStringLiteral("/p.jpg"));
    EXPECT_TRUE(log.contains(QStringLiteral("【缩放和压缩图片】要保存的文件目录 %1 不存在，马上创建之！").arg(dir)));
    EXPECT_TRUE(log.contains(QStringLiteral("【缩放和压缩图片】压缩后的图片最终保存：%1").arg(path)));
    const QImage saved = BasicTool::loadImage(path);
    EXPECT_EQ(saved.size(), QSize(100, 75));
    EXPECT_TRUE(BasicTool::loadImage(dir + QStringLiteral("/none.jpg")).isNull());

    // a write that fails gives no path
    EXPECT_TRUE(BasicTool::imageCompressForQualityAndWidth(
        BasicTool::imageWithColor(Qt::green, QSize(4, 3)), 0.7, 4, dir, QStringLiteral("missing/p.jpg"))
            .isNull());
}

TEST(PhotoBrowser, LoadsRemotePicturesItselfAndAsksAgainForAFailedOne)
{
    fakehttp::HttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", QStringLiteral("/a.png"), [](const fakehttp::Request&) {
        return fakehttp::Response::make(200, testsupport::pngBytes(Qt::green, 12), "image/png");
    });
    const QString missing = server.baseUrl() + QStringLiteral("/missing.png"); // answered 404
    const auto asked = [&] {
        int n = 0;
        for (const fakehttp::Request& r : server.requests())
            n += r.path == QLatin1String("/missing.png");
        return n;
    };
    testsupport::LogCapture log;
    Screen screen;
    auto* browser = PhotoBrowserViewController::withItems(
        { { QUrl(server.baseUrl() + QStringLiteral("/a.png")), {} }, { QUrl(missing), {} } }, 0);
    screen.root->presentViewController(browser, false);
    ASSERT_TRUE(testsupport::runUntil([&] { return !browser->image().isNull(); }));
    EXPECT_EQ(browser->image().size(), QSize(12, 12));
    ASSERT_TRUE(
        testsupport::runUntil([&] { return log.contains(QStringLiteral("[PhotoBrowser] cannot load ") + missing); }));
    EXPECT_EQ(asked(), 1) << "the neighbour loads ahead";

    browser->showIndex(1);
    EXPECT_TRUE(browser->image().isNull());
    ASSERT_TRUE(testsupport::runUntil([&] { return asked() == 2; }))
        << "a failed picture is asked for again when shown";
}

TEST(PhotoBrowser, ShowsOnePictureAndClosesOnTap)
{
    Screen screen;
    BasicTool::showImage(BasicTool::imageWithColor(Qt::red, QSize(30, 30)));
    auto* browser = qobject_cast<PhotoBrowserViewController*>(screen.root->presentedViewController());
    ASSERT_NE(browser, nullptr);
    auto* label = browser->view()->findChild<QLabel*>(QStringLiteral("photoBrowser.image"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->pixmap().isNull());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(screen.root->presentedViewController(), nullptr);

    const QString file = testsupport::home() + QStringLiteral("/pic.png");
    BasicTool::imageWithColor(Qt::blue, QSize(10, 10)).save(file);
    BasicTool::showImageWithURL(QUrl::fromLocalFile(file));
    browser = qobject_cast<PhotoBrowserViewController*>(screen.root->presentedViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->image().size(), QSize(10, 10));
}
