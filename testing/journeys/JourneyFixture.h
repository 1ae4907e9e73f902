#pragma once
// The journeys' shared ground: one local world per test, the programs of its
// users (each with a home of its own), the first start and login, small
// readers of lists, and the steps several journeys take (befriending, opening
// a chat, saying a line).
#include "JourneyApp.h"
#include "harness/LocalWorldTest.h"
#include "harness/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariantMap>
#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace journeys {

inline const QString kDemoEmail = QStringLiteral("demo@tolvana.app");
inline const QString kCode = QStringLiteral("123456");

// With `leaveThePage` false the asker stays on the add-friend page, and sees
// the acceptance there.
// `askerHearsNow` false: what the server sends the asker is held back, so
// the acceptance reaches the asker later, when the journey lets it.
inline void befriend(JourneyApp& asker, JourneyApp& answerer, const QString& answererEmail, const QString& greeting,
    bool leaveThePage = true, bool askerHearsNow = true);
inline void openChat(JourneyApp& app, const QString& title);

class Journey : public testsupport::LocalWorldTest {
protected:
    // Each journey runs on a world of its own: one run after others in the
    // same program would otherwise meet their users, friendships and groups
    // (its new users already friends, its new groups not the only ones).
    // The journey's time runs from the start of its world.
    static void SetUpTestSuite() { startJourneyWorld({}); }
    // For a suite whose world differs: starts it, prepared so, for the first journey.
    static void startJourneyWorld(const std::function<void(testsupport::LocalWorld&)>& prepare)
    {
        suiteEnd_ = QDeadlineTimer(JourneyApp::kJourneyMs);
        startWorld(prepare);
        fresh_ = true;
    }
    void SetUp() override
    {
        QDeadlineTimer end = suiteEnd_ ? *suiteEnd_ : QDeadlineTimer(JourneyApp::kJourneyMs);
        suiteEnd_.reset();
        if (!fresh_) {
            end = QDeadlineTimer(JourneyApp::kJourneyMs);
            renewWorld();
        }
        fresh_ = false;
        JourneyApp::startJourney(end);
        LocalWorldTest::SetUp();
        if (!HasFatalFailure())
            ASSERT_TRUE(home_.isValid());
    }
    void TearDown() override
    {
        EXPECT_FALSE(JourneyApp::journeyRanOut())
            << "the journey ran out of its " << JourneyApp::kJourneyMs / 1000 << " s (see the first wait that failed)";
        JourneyApp::stopJourney();
        // Nothing the program did may have gone off loopback.
        for (JourneyApp* app : apps())
            EXPECT_EQ(app->outsideAttempts(), QStringList()) << "what the program tried to reach off loopback";
        // The programs end side by side (what they say on the way out is
        // part of their log), well within the test runner's bound.
        JourneyApp::stopAll(apps(), 15000);
        // Each program's whole log, so that a failure explains itself.
        if (HasFailure()) {
            for (JourneyApp* app : apps())
                std::cerr << "The program " << app->journey().toStdString() << " said (its whole log):\n"
                          << app->output().toStdString() << "\n(end of the log of " << app->journey().toStdString()
                          << ")" << std::endl;
        }
    }

    // Starts the program on the world, with this test's home; `extra` keys
    // over the world's configuration (a microphone or speaker file).
    JourneyApp& launch(const QString& journey, const QJsonObject& extra = {})
    {
        app_ = std::make_unique<JourneyApp>(journey, configFor(home_.path(), extra), home_.path());
        return *app_;
    }
    // Another user's program on the same world (or on a configuration made
    // from the world's), with a home of its own.
    JourneyApp& launchAnother(const QString& journey, const QString& config = {})
    {
        auto home = std::make_unique<QTemporaryDir>();
        others_.push_back(
            std::make_unique<JourneyApp>(journey, config.isEmpty() ? world().configPath() : config, home->path()));
        homes_.push_back(std::move(home));
        return *others_.back();
    }
    // Another user's program with `extra` keys over the world's configuration.
    JourneyApp& launchAnother(const QString& journey, const QJsonObject& extra)
    {
        auto dir = std::make_unique<QTemporaryDir>();
        const QString config = configFor(dir->path(), extra);
        homes_.push_back(std::move(dir));
        return launchAnother(journey, config);
    }
    // The world's configuration, or a copy of it in the home with `extra` over it.
    QString configFor(const QString& home, const QJsonObject& extra) const
    {
        if (extra.isEmpty())
            return world().configPath();
        QJsonObject config = QJsonDocument::fromJson(testsupport::readFile(world().configPath())).object();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            config.insert(it.key(), it.value());
        const QString path = home + QStringLiteral("/journey-config.json");
        EXPECT_TRUE(testsupport::writeFile(path, QJsonDocument(config).toJson()));
        return path;
    }
    std::vector<JourneyApp*> apps() const
    {
        std::vector<JourneyApp*> all;
        if (app_)
            all.push_back(app_.get());
        for (const auto& other : others_)
            all.push_back(other.get());
        return all;
    }

    // The first start's onboarding, skipped as a person in a hurry does.
    static void skipOnboarding(JourneyApp& app)
    {
        ASSERT_TRUE(app.waitFor("onboarding.skipButton")) << app.error().toStdString();
        ASSERT_TRUE(app.shot("onboarding"));
        ASSERT_TRUE(app.tap("onboarding.skipButton")) << app.error().toStdString();
    }

    // Starts the program and logs the user in from the first start; false
    // (with the test's failure) when that does not work.
    static bool startLoggedIn(JourneyApp& app, const QString& email)
    {
        [&] {
            ASSERT_TRUE(app.start()) << app.error().toStdString();
            skipOnboarding(app);
            if (!::testing::Test::HasFatalFailure())
                logIn(app, email);
        }();
        return !::testing::Test::HasFatalFailure();
    }
    bool startLoggedIn(const QString& journey, const QString& email = kDemoEmail)
    {
        return startLoggedIn(launch(journey), email);
    }

    // Logs in from the login page with the e-mail and the code, to the finance tab.
    static void logIn(JourneyApp& app, const QString& email)
    {
        ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
        const qsizetype logBefore = app.output().size();
        ASSERT_TRUE(app.shot("login-page"));
        ASSERT_TRUE(app.type("login.emailField", email)) << app.error().toStdString();
        ASSERT_TRUE(app.tap("login.sendCodeButton")) << app.error().toStdString();
        ASSERT_TRUE(app.type("login.codeField", kCode)) << app.error().toStdString();
        ASSERT_TRUE(app.shot("login-filled"));
        ASSERT_TRUE(app.tap("login.loginButton")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("financeHeader")) << app.error().toStdString();
        // A person's address is personal data: the program's log of the login
        // keeps it only masked.
        EXPECT_FALSE(app.output().mid(logBefore).contains(email, Qt::CaseInsensitive))
            << "the log holds " << email.toStdString() << " in clear";
    }

    // Ada and Bob, new users each on an app of their own ("<prefix>-ada",
    // "<prefix>-bob", Bob's on bobConfig when given), become friends and each
    // opens the chat with the other; none (with the test's failure) when that
    // does not work.
    struct Pair {
        JourneyApp *ada, *bob;
    };
    std::optional<Pair> startAdaAndBobInTheirChat(const QString& prefix, const QString& bobConfig = {})
    {
        if (!startLoggedIn(prefix + QStringLiteral("-ada"), QStringLiteral("ada@tolvana.app")))
            return std::nullopt;
        const Pair pair { app_.get(), &launchAnother(prefix + QStringLiteral("-bob"), bobConfig) };
        if (!startLoggedIn(*pair.bob, QStringLiteral("bob@tolvana.app")))
            return std::nullopt;
        befriend(*pair.ada, *pair.bob, QStringLiteral("bob@tolvana.app"), QStringLiteral("hi Bob, it's Ada"));
        if (HasFatalFailure())
            return std::nullopt;
        // New users are named after their address.
        for (auto [app, other] : { std::pair { pair.ada, "bob" }, std::pair { pair.bob, "ada" } }) {
            openChat(*app, QLatin1String(other));
            if (HasFatalFailure())
                return std::nullopt;
        }
        return pair;
    }

    // Ada, Bob and Carol, each on an app of their own ("<prefix>-ada", ...),
    // Bob and Carol become Ada's friends; none (with the test's failure) when
    // that does not work.
    struct Trio {
        JourneyApp *ada, *bob, *carol;
    };
    std::optional<Trio> startAdaWithTwoFriends(const QString& prefix)
    {
        if (!startLoggedIn(prefix + QStringLiteral("-ada"), QStringLiteral("ada@tolvana.app")))
            return std::nullopt;
        Trio trio { app_.get(), &launchAnother(prefix + QStringLiteral("-bob")),
            &launchAnother(prefix + QStringLiteral("-carol")) };
        for (auto [app, email] :
            { std::pair { trio.bob, "bob@tolvana.app" }, std::pair { trio.carol, "carol@tolvana.app" } }) {
            if (!startLoggedIn(*app, QLatin1String(email)))
                return std::nullopt;
            befriend(*trio.ada, *app, QLatin1String(email), QStringLiteral("hi, it's Ada"));
            if (HasFatalFailure())
                return std::nullopt;
        }
        return trio;
    }

    QTemporaryDir home_;
    std::unique_ptr<JourneyApp> app_;
    static inline bool fresh_ = false;
    static inline std::optional<QDeadlineTimer> suiteEnd_;
    std::vector<std::unique_ptr<QTemporaryDir>> homes_;
    std::vector<std::unique_ptr<JourneyApp>> others_;
};

// The share of the rows across the top `height` points of a widget's area
// (its "geometry" in the driver's state) that are drawn at least 80 % in
// `colour`, in a picture of the window.
inline double topRowsInColour(const QImage& window, const QJsonObject& state, const QColor& colour, int height)
{
    const QJsonArray g = state.value("geometry").toArray();
    const QRect area = QRect(g.at(0).toInt(), g.at(1).toInt(), g.at(2).toInt(), std::min(g.at(3).toInt(), height))
                           .intersected(window.rect());
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int inColour = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = window.pixelColor(x, y);
            inColour += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 40;
        }
        rows += inColour * 10 >= area.width() * 8 ? 1 : 0;
    }
    return area.isEmpty() ? 0 : double(rows) / area.height();
}

// A suite of journeys on a world that keeps its state in a folder of its
// own from the suite's first journey to its last: renewWorld() starts it
// again on what it kept, as a second scripts/run does.
template <class Base> class OnKeptWorld : public Base {
protected:
    static void SetUpTestSuite()
    {
        kept_ = new QTemporaryDir;
        Base::startJourneyWorld([dir = kept_->path()](testsupport::LocalWorld& world) { world.setStateDir(dir); });
    }
    static void TearDownTestSuite()
    {
        Base::TearDownTestSuite();
        delete kept_;
        kept_ = nullptr;
    }

private:
    static inline QTemporaryDir* kept_ = nullptr;
};

// Waits until `done` while every program answers its driver within
// `answerMs` (a second unless said), stretched by how much more work the
// machine has than processors: there a program that runs on waits its turn.
inline void waitAnswering(const std::vector<JourneyApp*>& apps, const std::function<bool()>& done, int timeoutMs,
    const std::string& what, int answerMs = 1000)
{
    JourneyApp* frozen = nullptr;
    const bool ended = testsupport::runUntil(
        [&] {
            const int withinMs = int(answerMs * std::max(1.0, testsupport::loadPerProcessor()));
            for (JourneyApp* app : apps) {
                if (!app->answers(withinMs)) {
                    frozen = app;
                    return true;
                }
            }
            return done();
        },
        timeoutMs);
    ASSERT_EQ(frozen, nullptr) << "a program froze while waiting for " << what << ": " << frozen->error().toStdString();
    ASSERT_TRUE(ended) << "no " << what;
}

// The world's HLS server (nginx, under this test's world): its processes.
inline std::vector<pid_t> hlsServers()
{
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, QString> names;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        const QString status = QString::fromLatin1(testsupport::readFile(QStringLiteral("/proc/%1/status").arg(pid)));
        for (const QString& line : status.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("Name:")))
                names[pid] = line.mid(5).trimmed();
            else if (line.startsWith(QLatin1String("PPid:")))
                parents[pid] = pid_t(line.mid(5).trimmed().toInt());
        }
    }
    std::vector<pid_t> found;
    for (const auto& [pid, name] : names) {
        if (name != QLatin1String("nginx"))
            continue;
        for (pid_t up = parents[pid]; up > 1; up = parents[up]) {
            if (up == ::getpid()) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

// Holds the world's HLS server still (its processes stopped, so that a
// player's read waits on it) and lets it go on again; it goes on at the latest
// when this goes.
class HlsStall {
public:
    HlsStall()
        : servers_(hlsServers())
    {
    }
    ~HlsStall() { set(false); }
    HlsStall(const HlsStall&) = delete;
    HlsStall& operator=(const HlsStall&) = delete;

    bool found() const { return !servers_.empty(); }
    void set(bool stalled)
    {
        if (stalled == stalled_)
            return;
        for (pid_t pid : servers_)
            ::kill(pid, stalled ? SIGSTOP : SIGCONT);
        stalled_ = stalled;
    }

private:
    std::vector<pid_t> servers_;
    bool stalled_ = false;
};

// Whether a font of this machine (the phone's fonts: the program runs on
// the same machine) has a glyph for the character.
inline bool drawable(char32_t character)
{
    for (const QString& family : QFontDatabase::families()) {
        if (QRawFont::fromFont(QFont(family)).supportsCharacter(character))
            return true;
    }
    return false;
}

// The texts of the list's rows, in order.
inline QStringList rowTexts(JourneyApp& app, const QString& list)
{
    QStringList texts;
    for (const QJsonValue& row : app.find(list).value("rows").toArray())
        texts << row.toString();
    return texts;
}

// A row whose text holds `text`.
inline JourneyApp::RowTest holding(const QString& text)
{
    return [text](const QString& row, const QStringList&) { return row.contains(text); };
}

// How many points of a widget's area (by its state) are drawn in `colour`, in
// a picture of the window: a picture of that colour, not a letter on a tint.
inline int pointsInColour(const QImage& window, const QJsonObject& state, const QColor& colour)
{
    const QJsonArray g = state.value("geometry").toArray();
    const QRect area
        = QRect(g.at(0).toInt(), g.at(1).toInt(), g.at(2).toInt(), g.at(3).toInt()).intersected(window.rect());
    int inColour = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = window.pixelColor(x, y);
            inColour += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 40;
        }
    return inColour;
}

// The user gives herself an avatar of one colour from her photo library
// (a picture saved in `library`), from Mine's header and her profile, and is
// back on the Mine home.
inline void giveOwnAvatar(JourneyApp& app, const QTemporaryDir& library, const QColor& colour)
{
    QImage picture(240, 240, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = library.filePath(app.journey() + QStringLiteral("-avatar.png"));
    ASSERT_TRUE(picture.save(path));
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.header")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("ownProfile.avatarTap")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("ownProfile.avatarTap")) << app.error().toStdString();
    // Without an avatar the sheet offers only a new one.
    ASSERT_TRUE(app.waitFor("ownProfile.avatarMenu.button0")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("avatar-menu"));
    EXPECT_EQ(app.text("ownProfile.avatarMenu.button0"), QStringLiteral("更换头像"));
    ASSERT_TRUE(app.tap("ownProfile.avatarMenu.button0")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("ownProfile.avatarSource.button1")) << app.error().toStdString();
    ASSERT_TRUE(app.type("fileNameEdit", path)) << app.error().toStdString();
    ASSERT_TRUE(app.key("fileNameEdit", "Return")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("ownProfile.avatar")) << "no avatar after the upload: " << app.error().toStdString();
    ASSERT_TRUE(app.shot("avatar-set"));
    ASSERT_TRUE(app.tap("ownProfile.back")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mine.header")) << app.error().toStdString();
}

// The part of the window's picture the widget (by its state) covers.
inline QImage areaOf(const QString& picture, const QJsonObject& state)
{
    const QJsonArray g = state.value(QStringLiteral("geometry")).toArray();
    return QImage(picture).copy(QRect(g.at(0).toInt(), g.at(1).toInt(), g.at(2).toInt(), g.at(3).toInt()));
}

// In the browser's current tab, found once and only once through find on
// page (opened from the tab counter's long press), the find bar closed again.
// An active match in a link or button leaves that element with the focus.
// When the wait runs out the find bar is closed all the same, so that the
// tab bar is back for the next step.
inline bool foundOnPage(JourneyApp& app, const QString& text, int waitMs = JourneyApp::kWaitMs)
{
    if (!app.tapRow("browser.tabCounter", -1, {}, 800)
        || !app.tapMenuItem("browser.tabMenu", "browser.tabMenu.findOnPage") || !app.type("browser.find.field", text))
        return false;
    // A page still loading has nothing to find yet: search again, as a person
    // would, until it shows the text or the wait runs out.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (!app.key("browser.find.field", QStringLiteral("Return")))
            return false;
        if (app.waitForText("browser.find.count", [](const QString& t) { return t == "1/1"; }, 2000))
            return app.tap("browser.find.close");
        if (deadline.hasExpired()) {
            app.tap("browser.find.close");
            return false;
        }
    }
}

// The address of the world's EVM node (its front), from the world's manifest.
inline QString evmNodeUrl(const QJsonObject& manifest)
{
    return manifest[QStringLiteral("servers")][QStringLiteral("evm")][QStringLiteral("addresses")][0].toString();
}

// The world's EVM node asked directly: the call's result (undefined when it
// failed or answered with an error).
inline QJsonValue evmNodeCall(const QJsonObject& manifest, const QString& method, const QJsonArray& params)
{
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(evmNodeUrl(manifest)) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body { { "jsonrpc", "2.0" }, { "id", 1 }, { "method", method }, { "params", params } };
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("result"));
}

// What the world's EVM node charged for the transaction, in wei: its gas used
// times the price paid (0 when the node does not hold it).
inline boost::multiprecision::cpp_int evmFeeOf(const QJsonObject& manifest, const QString& hash)
{
    const QJsonObject receipt = evmNodeCall(manifest, QStringLiteral("eth_getTransactionReceipt"), { hash }).toObject();
    if (receipt.isEmpty())
        return 0;
    return boost::multiprecision::cpp_int(receipt[QStringLiteral("gasUsed")].toString().toStdString())
        * boost::multiprecision::cpp_int(receipt[QStringLiteral("effectiveGasPrice")].toString().toStdString());
}

// On the wallet home: the network filter set to the network of that name, as
// a person picks it.
inline void pickWalletNetwork(JourneyApp& app, const QString& name)
{
    ASSERT_TRUE(app.tap("walletHome.chain")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("selectChain")) << app.error().toStdString();
    int row = -1;
    for (int i = 0; i < 24 && row < 0; ++i)
        if (app.text(QStringLiteral("selectChain.row%1.label").arg(i)) == name)
            row = i;
    ASSERT_GE(row, 0) << name.toStdString();
    ASSERT_TRUE(app.tap(QStringLiteral("selectChain.row%1").arg(row))) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("selectChain")) << app.error().toStdString();
}

// A control of the world called as a test calls it (a body makes it a POST,
// none a GET): its answer, empty when none came or it refused.
inline QJsonObject worldControl(const QString& url, const std::optional<QJsonObject>& body = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const std::unique_ptr<QNetworkReply> reply(
        body ? network.post(request, QJsonDocument(*body).toJson(QJsonDocument::Compact)) : network.get(request));
    if (!testsupport::runUntil([&] { return reply->isFinished(); }, JourneyApp::kWaitMs)
        || reply->error() != QNetworkReply::NoError)
        return {};
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// The world's IM REST server steered as a test does (its /control routes:
// holding a call's answers back, changing an account's record, revoking IM
// tokens).
inline QJsonObject imRestControl(
    const QJsonObject& manifest, const QString& pathAndQuery, const std::optional<QJsonObject>& body = {})
{
    const QString base
        = manifest[QStringLiteral("servers")][QStringLiteral("imrest")][QStringLiteral("addresses")][0].toString();
    return worldControl(base + pathAndQuery, body);
}

// What the address holds on the world's EVM node, in wei.
inline boost::multiprecision::cpp_int evmBalance(const QJsonObject& manifest, const QString& address)
{
    return boost::multiprecision::cpp_int(
        evmNodeCall(manifest, QStringLiteral("eth_getBalance"), { address, QStringLiteral("latest") })
            .toString()
            .toStdString());
}

// The world's configuration with these start-up settings added (such as the
// host's own IM login, "nativeLogin"), written into dir.
// From the wallet's intro: a new wallet made with `password` on the keypad,
// its twelve words read from the screen and checked; ends on the wallet home.
inline void createWallet(JourneyApp& app, const QString& password)
{
    ASSERT_TRUE(app.waitFor("intro.create")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-intro"));
    ASSERT_TRUE(app.tap("intro.create")) << app.error().toStdString();
    // The wallet's password on the keypad, then again on the page that asks for it again.
    for (const QString& page : { QStringLiteral("InputMnemonic"), QStringLiteral("ReInputMnemonic") }) {
        ASSERT_TRUE(app.waitFor(page)) << app.error().toStdString();
        ASSERT_TRUE(app.shot(page == QLatin1String("InputMnemonic") ? "password" : "password-again"));
        for (const QChar digit : password)
            ASSERT_TRUE(app.tap(QStringLiteral("keypad.key") + digit)) << app.error().toStdString();
    }
    ASSERT_TRUE(app.tap("tipMnemonic.agree")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("mnemonic-tip"));
    ASSERT_TRUE(app.tap("tipMnemonic.next")) << app.error().toStdString();

    // The twelve words as shown, "1  word" each.
    ASSERT_TRUE(app.waitFor("displayMnemonic.word12")) << app.error().toStdString();
    QStringList words;
    for (int i = 1; i <= 12; ++i)
        words << app.text(QStringLiteral("displayMnemonic.word%1").arg(i)).section(QLatin1Char(' '), -1);
    ASSERT_EQ(words.size(), 12);
    EXPECT_EQ(words.filter(QRegularExpression(QStringLiteral("^[a-z]+$"))).size(), 12) << words.join(' ').toStdString();
    ASSERT_TRUE(app.shot("mnemonic-words"));
    ASSERT_TRUE(app.tap("displayMnemonic.next")) << app.error().toStdString();

    // The check asks for three positions; the pool holds the words shuffled.
    ASSERT_TRUE(app.waitFor("confirmMnemonic.position2")) << app.error().toStdString();
    QStringList pool;
    for (int i = 0; i < 12; ++i)
        pool << app.text(QStringLiteral("confirmMnemonic.pool%1").arg(i));
    for (int slot = 0; slot < 3; ++slot) {
        static const QRegularExpression number(QStringLiteral("\\d+"));
        const int position
            = number.match(app.text(QStringLiteral("confirmMnemonic.position%1").arg(slot))).captured().toInt();
        ASSERT_TRUE(position >= 1 && position <= 12)
            << app.text(QStringLiteral("confirmMnemonic.position%1").arg(slot)).toStdString();
        const int index = int(pool.indexOf(words[position - 1]));
        ASSERT_GE(index, 0) << "the pool holds word " << position;
        ASSERT_TRUE(app.tap(QStringLiteral("confirmMnemonic.pool%1").arg(index))) << app.error().toStdString();
        ASSERT_TRUE(app.waitForText(QStringLiteral("confirmMnemonic.slot%1").arg(slot), [&](const QString& shown) {
            return shown == words[position - 1];
        })) << app.error().toStdString();
    }
    ASSERT_TRUE(app.shot("mnemonic-checked"));
    ASSERT_TRUE(app.tap("confirmMnemonic.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("createSuccess.headline")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-created"));
    ASSERT_TRUE(app.waitGone("createSuccess.headline")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("walletHome.receive")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-home"));
}

inline QString withStartupSettings(const QString& worldConfig, const QTemporaryDir& dir, const QVariantMap& settings)
{
    QJsonObject config = QJsonDocument::fromJson(testsupport::readFile(worldConfig)).object();
    QJsonObject startup = config.value("startup").toObject();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        startup.insert(it.key(), QJsonValue::fromVariant(it.value()));
    config.insert("startup", startup);
    const QString path = dir.filePath(QStringLiteral("startup-settings.json"));
    testsupport::writeFile(path, QJsonDocument(config).toJson());
    return path;
}

// `asker` finds `answerer` by mail from the Messages tab and asks to be
// friends with a greeting; `answerer` opens the request from its Messages tab
// and accepts it with the button drawn in the request's row.
// The answerer's program logs each friend request that reaches it.
inline int requestsHeard(JourneyApp& answerer)
{
    return int(answerer.output().count(QStringLiteral("的加好友请求！！！")));
}

// The request with this greeting comes to the answerer's Messages tab (whose
// rows were `before`, and `heard` requests had come), who accepts it from the
// requests' list and goes back.
inline void acceptRequest(JourneyApp& answerer, const QStringList& before, int heard, const QString& greeting)
{
    ASSERT_TRUE(testsupport::runUntil([&] { return requestsHeard(answerer) > heard; }, JourneyApp::kWaitMs))
        << "the request never came";
    // The requests have a row of their own on the Messages tab, new with the first one.
    const int requests = answerer.waitForRow("messages.list", [&](const QString& text, const QStringList&) {
        return !text.isEmpty() && (!before.contains(text) || text == QStringLiteral("确认提醒"));
    });
    ASSERT_GE(requests, 0) << answerer.error().toStdString();
    ASSERT_TRUE(answerer.shot("friend-request-arrived"));
    ASSERT_TRUE(answerer.tapRow("messages.list", requests)) << answerer.error().toStdString();
    const int request = answerer.waitForRow("friendRequests.list", [&](const QString& text, const QStringList& parts) {
        return text.contains(greeting) && parts.contains("accept");
    });
    ASSERT_GE(request, 0) << answerer.error().toStdString();
    ASSERT_TRUE(answerer.shot("friend-request"));
    ASSERT_TRUE(answerer.tapRow("friendRequests.list", request, "accept")) << answerer.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !rowTexts(answerer, "friendRequests.list").join('\n').contains(greeting); }, JourneyApp::kWaitMs))
        << "the accepted request leaves the list";
    ASSERT_TRUE(answerer.shot("friend-request-accepted"));
    ASSERT_TRUE(answerer.tap("friendRequests.back")) << answerer.error().toStdString();
}

inline void befriend(JourneyApp& asker, JourneyApp& answerer, const QString& answererEmail, const QString& greeting,
    bool leaveThePage, bool askerHearsNow)
{
    ASSERT_TRUE(answerer.tap("tabItem3")) << answerer.error().toStdString();
    ASSERT_TRUE(answerer.waitFor("messages.list")) << answerer.error().toStdString();
    const QStringList before = rowTexts(answerer, "messages.list");
    const int heard = requestsHeard(answerer);

    // The asker's program tells in its log of each friend the server said was added.
    static const QString added = QStringLiteral("已成功添加在好友列表中");
    const int friendsBefore = int(asker.output().count(added));
    ASSERT_TRUE(asker.tap("tabItem3")) << asker.error().toStdString();
    ASSERT_TRUE(asker.waitFor("messages.searchBox", 10000))
        << "a new user's empty list still shows the search: " << asker.error().toStdString();
    ASSERT_TRUE(asker.tap("messages.plusButton")) << asker.error().toStdString();
    ASSERT_TRUE(asker.tap("messages.moreMenu.item1")) << asker.error().toStdString();
    ASSERT_TRUE(asker.type("addFriend.search", answererEmail)) << asker.error().toStdString();
    ASSERT_TRUE(asker.tap("addFriend.searchButton")) << asker.error().toStdString();
    ASSERT_TRUE(asker.waitFor("addFriend.add")) << asker.error().toStdString();
    ASSERT_TRUE(asker.shot("friend-search"));
    ASSERT_TRUE(asker.tap("addFriend.add")) << asker.error().toStdString();
    // The greeting offered names the asker.
    ASSERT_TRUE(asker.waitFor("addFriend.dialog.message")) << asker.error().toStdString();
    const QString offered = asker.text("addFriend.dialog.message");
    EXPECT_TRUE(offered.startsWith(QStringLiteral("你好，我是 ")) && offered.trimmed().size() > 6)
        << offered.toStdString();
    ASSERT_TRUE(asker.type("addFriend.dialog.message", greeting)) << asker.error().toStdString();
    ASSERT_TRUE(asker.shot("friend-request-greeting"));
    ASSERT_TRUE(asker.tap("addFriend.dialog.button1")) << asker.error().toStdString();
    ASSERT_TRUE(asker.shot("friend-request-sent"));
    if (leaveThePage) {
        ASSERT_TRUE(asker.tap("addFriend.back")) << asker.error().toStdString();
    } else {
        ASSERT_TRUE(asker.waitForText("addFriend.tip", [](const QString& t) { return t.contains("等待对方同意"); }))
            << asker.error().toStdString();
    }
    acceptRequest(answerer, before, heard, greeting);
    if (::testing::Test::HasFatalFailure())
        return;
    if (!leaveThePage) {
        ASSERT_TRUE(asker.waitForText("addFriend.tip", [](const QString& t) { return t.contains("你们已经是好友了"); }))
            << "the page left open still says: " << asker.text("addFriend.tip").toStdString();
        ASSERT_TRUE(asker.shot("friend-request-accepted-on-the-page"));
    }
    if (!askerHearsNow)
        return;
    // Whatever the asker opens next (a group's member picker) has the new friend in it.
    ASSERT_TRUE(
        testsupport::runUntil([&] { return int(asker.output().count(added)) > friendsBefore; }, JourneyApp::kWaitMs))
        << "the asker never heard of the acceptance";
}

// A new user signs up on the native login with a mobile number and its SMS
// code and a password, and logs in with the account the registration hands
// back.
inline void registerAndLogIn(
    JourneyApp& app, const QString& phone, const QString& nickname, const QString& mail, const QString& password)
{
    ASSERT_TRUE(app.waitFor("login.register")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("native-login"));
    ASSERT_TRUE(app.tap("login.register")) << app.error().toStdString();
    // The notice of every opening: go on with the registration.
    ASSERT_TRUE(app.waitFor("alertAction1")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("register-notice"));
    ASSERT_TRUE(app.tap("alertAction1")) << app.error().toStdString();
    ASSERT_TRUE(app.type("register.phone", phone)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("register.getSms")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("register.getSms", [](const QString& t) { return t.startsWith("60"); }))
        << app.error().toStdString();
    // The world's IM server sends every number the same code.
    ASSERT_TRUE(app.type("register.sms", "1234")) << app.error().toStdString();
    ASSERT_TRUE(app.type("register.nickname", nickname)) << app.error().toStdString();
    ASSERT_TRUE(app.type("register.mail", mail)) << app.error().toStdString();
    ASSERT_TRUE(app.type("register.password", password)) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("progressHUD")) << "the code's toast: " << app.error().toStdString();
    ASSERT_TRUE(app.tap("register.hasRead")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("register-filled"));
    ASSERT_TRUE(app.tap("register.submit")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("register.startNow")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("registered"));
    ASSERT_TRUE(app.tap("register.startNow")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("login.name", [](const QString& uid) { return !uid.isEmpty(); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.tap("login.submit")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("tabItem3")) << app.error().toStdString();
}

// The IM user the program logged into the IM server as, from its log; empty
// when it did not say within the wait.
inline QString imUidOf(JourneyApp& app)
{
    static const QRegularExpression line(QStringLiteral("IM HTTP 登录成功 uid=(\\S+)"));
    QString uid;
    testsupport::runUntil(
        [&] {
            const QRegularExpressionMatch m = line.match(app.output());
            uid = m.hasMatch() ? m.captured(1) : QString();
            return !uid.isEmpty();
        },
        JourneyApp::kWaitMs);
    return uid;
}

// Opens the chat titled `title` from the Messages tab.
inline void openChat(JourneyApp& app, const QString& title)
{
    ASSERT_TRUE(app.tap("tabItem3")) << app.error().toStdString();
    const int row
        = app.waitForRow("messages.list", [&](const QString& text, const QStringList&) { return text == title; });
    ASSERT_GE(row, 0) << app.error().toStdString();
    ASSERT_TRUE(app.tapRow("messages.list", row)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("inputToolbar.composer")) << app.error().toStdString();
}

// In the open chat, picks the friend whose row holds `name` on the contacts
// the "+" panel's card item opens (`onTheContacts` runs while they show): the
// pick sends the friend's card, and the chat is back.
inline void sendFriendsCard(JourneyApp& app, const QString& name, const std::function<void()>& onTheContacts = {})
{
    if (!app.find("morePanel").value("visible").toBool())
        ASSERT_TRUE(app.tap("inputToolbar.more")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("morePanel.item5")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("morePanel.item5")) << app.error().toStdString();
    const int row = app.waitForRow("contacts.list", holding(name));
    ASSERT_GE(row, 0) << app.error().toStdString();
    if (onTheContacts)
        onTheContacts();
    ASSERT_TRUE(app.shot("card-chooser"));
    ASSERT_TRUE(app.tapRow("contacts.list", row)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("inputToolbar.composer")) << app.error().toStdString();
}

// Waits until a widget's area shows more than `points` points of `colour`.
inline bool showsColourSoon(JourneyApp& app, const QString& widget, const QColor& colour, int points)
{
    return testsupport::runUntil(
        [&] { return pointsInColour(app.look(), app.find(widget), colour) > points; }, JourneyApp::kWaitMs);
}

// Types a message in the open chat and sends it with the return key.
inline void say(JourneyApp& app, const QString& text)
{
    ASSERT_TRUE(app.type("inputToolbar.composer", text)) << app.error().toStdString();
    ASSERT_TRUE(app.key("inputToolbar.composer", "Return")) << app.error().toStdString();
    ASSERT_GE(app.waitForRow("chat.messageList", holding(text)), 0) << app.error().toStdString();
}

// `owner` makes a group from the Messages tab's "+" menu with these friends
// (by the names their rows show); its chat opens. The group's name.
inline QString makeGroup(JourneyApp& owner, const QStringList& members)
{
    [&] {
        ASSERT_TRUE(owner.tap("tabItem3")) << owner.error().toStdString();
        // The page lists the friends the app knows when it opens; a friend who
        // has just accepted may reach the app a moment later, so the page is
        // opened again (up to 15 times) until it lists every member.
        const auto isMember = [](const QString& member) {
            return [member](const QString& text, const QStringList&) { return text == member; };
        };
        for (int attempt = 0;; ++attempt) {
            ASSERT_TRUE(owner.tap("messages.plusButton")) << owner.error().toStdString();
            ASSERT_TRUE(owner.tap("messages.moreMenu.item2")) << owner.error().toStdString();
            const bool all = std::all_of(members.begin(), members.end(), [&](const QString& member) {
                return owner.waitForRow("createGroup.list", isMember(member), 3000) >= 0;
            });
            if (all || attempt == 14)
                break;
            ASSERT_TRUE(owner.tap("createGroup.back")) << owner.error().toStdString();
            ASSERT_TRUE(owner.waitFor("messages.plusButton")) << owner.error().toStdString();
        }
        for (const QString& member : members) {
            const int row = owner.waitForRow("createGroup.list", isMember(member));
            ASSERT_GE(row, 0) << owner.error().toStdString();
            ASSERT_TRUE(owner.tapRow("createGroup.list", row)) << owner.error().toStdString();
        }
        ASSERT_TRUE(owner.shot("group-members-chosen"));
        ASSERT_TRUE(owner.tap("createGroup.create")) << owner.error().toStdString();
        // The group's chat opens, titled with its name and its member count.
        const QString count = QStringLiteral("(%1)").arg(members.size() + 1);
        ASSERT_TRUE(owner.waitForText("chat.title", [&](const QString& title) { return title.endsWith(count); }))
            << owner.error().toStdString();
    }();
    return owner.text("chat.title").section(QLatin1Char('('), 0, 0);
}

} // namespace journeys

using journeys::Journey;
using journeys::JourneyApp;
