// Every method the module's tab pages call on a host channel, read from the
// module's sources, is served by the host the program puts in that tab: a
// call nobody serves would reach the page as a missing-handler failure.
#include "app/FinanceVeneerViewController.h"
#include "app/MallVeneerViewController.h"
#include "app/ScreenHostServices.h"
#include "harness/ChannelCall.h"
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"
#include "meeting/meeting/MeetingVeneerViewController.h"
#include "meeting/mine/MineVeneerViewController.h"
#include "os/Config.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kMine = QStringLiteral("com.oru.chat/mine");
const QString kFinance = QStringLiteral("com.oru.chat/finance");
const QString kMall = QStringLiteral("com.oru.chat/mall");
const QString kMeeting = QStringLiteral("com.oru.chat/meeting");

// The module's channel helpers and the channel each one calls.
const struct {
    const char* helper;
    const QString& channel;
} kHelpers[] = { { "callMine", kMine }, { "callFinanceHost", kFinance }, { "callMall", kMall },
    { "callMeetingHost", kMeeting } };

// Methods the module calls that the host leaves unserved on purpose: the
// update screen then tells the user it cannot update.
const QSet<QString> kUnservedByDesign { QStringLiteral("installDownloadedApk"), QStringLiteral("doAppUpdate") };

// (module folder, channel) -> the methods that folder's pages call on the
// channel with a literal name.
using Calls = QMap<QPair<QString, QString>, QSet<QString>>;

Calls moduleCalls()
{
    Calls calls;
    const QDir root(testpaths::inSource(QStringLiteral(TOLVANA_MODULE_SOURCES)));
    QDirIterator files(root.path(), { QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QLatin1String("/tests/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString folder = root.relativeFilePath(path).section(QLatin1Char('/'), 0, 0);
        const QString source = QString::fromUtf8(file.readAll());
        for (const auto& h : kHelpers) {
            const QRegularExpression call(
                QStringLiteral("\\b%1\\((?:[^,()]+,\\s*)?QStringLiteral\\(\"(\\w+)\"\\)").arg(QLatin1String(h.helper)));
            for (auto it = call.globalMatch(source); it.hasNext();)
                calls[{ folder, h.channel }].insert(it.next().captured(1));
        }
    }
    return calls;
}

} // namespace

TEST(ChannelContract, EveryMethodTheTabPagesCallIsServedByTheirHost)
{
    Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("tolvana_testmodule"));
    // Served methods run for real: the ones that leave the screen are recorded instead.
    AppHooks::setExitAndGotoLogin([](bool) { });
    ScreenHostServices::setWebViewFactory([](const QString&, const QString&) { return new ViewController; });
    ScreenHostServices::setHtmlPageFactory(
        [](const QString&, const QUrl&, const QString&) { return new ViewController; });
    struct QuietPicker : ImagePicker {
        void takePhoto() override { }
        void takeAlbum(bool) override { }
    };
    ScreenHostServices::setPickerFactory([](ViewController*, ImagePickerDelegate*, bool) {
        return std::unique_ptr<ImagePicker>(std::make_unique<QuietPicker>());
    });
    ScreenHostServices::setScannerOpener(
        [](NavigationController*, bool, std::function<void(const QString&)> done) { done(QString()); });
    const Calls calls = moduleCalls();
    ASSERT_TRUE(calls.value({ QStringLiteral("mine"), kMine }).contains(QStringLiteral("logout")))
        << "the sources were read";
    ASSERT_TRUE(calls.value({ QStringLiteral("kyc"), kFinance }).contains(QStringLiteral("openKycWebView")));
    ASSERT_TRUE(calls.value({ QStringLiteral("meeting"), kMeeting }).contains(QStringLiteral("launchMeeting")));

    ApplicationWindow window;
    auto* root = new ViewController;
    window.setRootViewController(new NavigationController(root));
    window.makeKeyAndVisible();
    // The tabs' hosts as the program makes them, and whose pages' calls reach
    // which channel: the Mine tab also runs the KYC form and the shop's order
    // pages, which ask the finance channel, and the meetings, which the
    // messages tab opens in a host of their own too.
    const struct {
        const char* tab;
        std::function<ViewController*()> make;
        QList<QPair<QString, QString>> callers; // (module folder, channel)
    } tabs[] = {
        { "finance", [] { return FinanceVeneerViewController::createDefault(); },
            { { "finance", kFinance }, { "kyc", kFinance } } },
        { "mall", [] { return MallVeneerViewController::createDefault(); },
            { { "shop", kMall }, { "shop", kFinance } } },
        { "mine", [] { return MineVeneerViewController::createDefault(); },
            { { "mine", kMine }, { "kyc", kFinance }, { "shop", kFinance }, { "meeting", kMeeting } } },
        { "messages' meeting", [] { return MeetingVeneerViewController::createDefault(); },
            { { "meeting", kMeeting } } },
    };
    for (const auto& tab : tabs) {
        std::unique_ptr<ViewController> host(tab.make());
        auto* veneerHost = qobject_cast<VeneerViewController*>(host.get());
        ASSERT_TRUE(veneerHost && veneerHost->engine()) << tab.tab;
        veneer::BinaryMessenger* module = veneerHost->engine()->context()->messenger();
        for (const auto& caller : tab.callers) {
            const QString& channel = caller.second;
            for (const QString& method : calls.value(caller)) {
                if (kUnservedByDesign.contains(method))
                    continue;
                // An empty map: a served method answers, refuses or waits; only an unserved one is "not implemented".
                const std::optional<veneer::MethodResponse> answer
                    = testsupport::callChannel(module, channel, method, QVariantMap(), 1000);
                const bool unserved = answer && answer->kind == veneer::MethodResponse::Kind::NotImplemented;
                EXPECT_FALSE(unserved) << tab.tab << " tab: nobody serves " << channel.toStdString() << " "
                                       << method.toStdString() << " (called from module/" << caller.first.toStdString()
                                       << ")";
            }
        }
        testsupport::drainEvents();
    }
    AppHooks::setExitAndGotoLogin({});
    ScreenHostServices::reset();
}
