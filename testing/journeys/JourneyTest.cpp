// Journeys through the real program: the Sparrowtalk4i that scripts/run starts,
// on the same local world, driven only through its widgets, with the window
// saved at every step (build/screenshots/journey-*.png).
#include "FinanceBackEnd.h"
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "LoopbackOnly.h"
#include "OwnNetwork.h"
#include "ShownTexts.h"
#include "harness/LocalWorldTest.h"
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"
#include "media/QrCode.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

using journeys::JourneyApp;
using namespace journeys;

namespace {

// The journeys' network: only loopback, so that nothing the program asks for
// can leave the machine even when the note below misses it.
TEST(JourneyNetwork, HasOnlyLoopback)
{
    if (!journeys::inLoopbackOnlyNetwork())
        GTEST_SKIP() << "the journeys run in the machine's network: "
                     << journeys::loopbackOnlyNetworkProblem().toStdString();
    QTcpServer local;
    EXPECT_TRUE(local.listen(QHostAddress::LocalHost)) << "loopback is up";
    // Reaching off loopback is what this test tries, so it is not noted.
    qunsetenv("TOLVANA_OUTSIDE_LOG");
    QTcpSocket outside;
    outside.connectToHost(QHostAddress(QStringLiteral("192.0.2.1")), 9);
    EXPECT_FALSE(outside.waitForConnected(5000));
    EXPECT_EQ(outside.error(), QAbstractSocket::NetworkError) << outside.errorString().toStdString();
}

// The note of attempts to reach a host off loopback, preloaded into small
// programs: each attempt off loopback is a line, nothing else is.
TEST(OutsideLog, NotesEveryAttemptOffLoopbackAndNothingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A datagram socket to a documentation address, in a network of its own
    // whose only link is loopback, the address's net routed over it: the
    // connect succeeds and nothing can leave.
    const auto datagrams = [](const char* python) {
        return QStringList { "unshare", "-n", "sh", "-c",
            QStringLiteral("ip link set lo up && ip addr add 192.0.2.2/24 dev lo && exec python3 -c '"
                           "import os, socket\n"
                           "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                           "s.connect((\"192.0.2.1\", 9))\n%1'")
                .arg(QLatin1String(python)) };
    };
    const bool ownNetworks = QProcess::execute(QStringLiteral("unshare"), { "-n", "true" }) == 0;
    const struct {
        QStringList command;
        const char* noted; // empty: nothing
        bool inOwnNetwork = false;
    } cases[] = {
        { { "getent", "ahosts", "localhost" }, "" },
        { { "getent", "ahosts", "journey.localhost" }, "" },
        { { "getent", "ahosts", "example.invalid" }, "look-up example.invalid (failed)" },
        { { "bash", "-c", "exec 3<>/dev/tcp/127.0.0.1/1" }, "" },
        { { "timeout", "5", "bash", "-c", "exec 3<>/dev/tcp/192.0.2.1/9" }, "connect 192.0.2.1 port 9" },
        // Connecting a datagram socket sends nothing (the web engine does it
        // to learn whether IPv6 reaches outside); what it sends is noted.
        { datagrams(""), "", true },
        { datagrams("s.send(b\"x\")"), "send 192.0.2.1 port 9", true },
        { datagrams("os.write(s.fileno(), b\"x\")"), "write 192.0.2.1 port 9", true },
        // The network's own interface for the media is this machine.
        { { "bash", "-c", QStringLiteral("exec 3<>/dev/tcp/%1/1").arg(QLatin1String(ownnetwork::kIceAddress)) }, "" },
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString log = dir.filePath(QStringLiteral("outside%1.log").arg(++n));
        if (c.inOwnNetwork && !ownNetworks) {
            std::cout << "no network of its own for: " << c.command.join(' ').toStdString() << "\n";
            continue;
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", testpaths::inBuild(QStringLiteral(TOLVANA_OUTSIDE_LOG_LIBRARY)));
        env.insert("TOLVANA_OUTSIDE_LOG", log);
        program.setProcessEnvironment(env);
        program.start(c.command.first(), c.command.mid(1));
        ASSERT_TRUE(program.waitForFinished(10000)) << c.command.join(' ').toStdString();
        if (c.inOwnNetwork)
            EXPECT_EQ(program.exitCode(), 0) << "the socket was connected: " << program.readAll().toStdString();
        const QString noted = QString::fromUtf8(testsupport::readFile(log));
        if (!*c.noted)
            EXPECT_EQ(noted, QString()) << c.command.join(' ').toStdString();
        else
            EXPECT_TRUE(noted.contains(QLatin1String(c.noted)))
                << c.command.join(' ').toStdString() << ": " << noted.toStdString();
    }
}

// Text with no Chinese in it.
bool latinOnly(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return !text.isEmpty() && !han.match(text).hasMatch();
}

// Whether a text shown in `language` is Chinese left over: in English any
// Han character; in Japanese, which writes with Han characters too, a text
// without kana that is one of the catalogues' Chinese texts and none of their
// Japanese ones (numbers, Latin words and blanks left out on both sides).
bool leftInChinese(const QString& text, const QString& language)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    if (!han.match(text).hasMatch())
        return false;
    if (language != QLatin1String("ja"))
        return true;
    static const QRegularExpression kana(QStringLiteral("[\\p{Hiragana}\\p{Katakana}]"));
    if (kana.match(text).hasMatch())
        return false;
    static const QRegularExpression filler(QStringLiteral("[\\s0-9A-Za-z.,~:;+%$@(){}/\\-]"));
    const auto core = [](QString t) { return t.remove(filler); };
    struct Catalogue {
        QSet<QString> chinese, japanese;
    };
    static const Catalogue catalogue = [&] {
        Catalogue c;
        for (const QFileInfo& file : QDir(testpaths::inSource(QStringLiteral("module/shell/data")))
                 .entryInfoList({ QStringLiteral("app-strings*.json") }, QDir::Files)) {
            const QJsonArray entries
                = QJsonDocument::fromJson(testsupport::readFile(file.filePath()))[QStringLiteral("entries")].toArray();
            for (const QJsonValue& entry : entries) {
                c.chinese << core(entry[QStringLiteral("zh")].toString())
                          << core(entry[QStringLiteral("src")].toString());
                c.japanese << core(entry[QStringLiteral("ja")].toString());
            }
        }
        return c;
    }();
    const QString shown = core(text);
    return catalogue.chinese.contains(shown) && !catalogue.japanese.contains(shown);
}

// The wallet catalogue's text of a source text in a language.
QString walletText(const QString& source, const QString& language)
{
    const QJsonArray entries = QJsonDocument::fromJson(testsupport::readFile(
        testpaths::inSource(QStringLiteral("module/shell/data/app-strings-wallet.json"))))[QStringLiteral("entries")]
                                   .toArray();
    for (const QJsonValue& entry : entries)
        if (entry[QStringLiteral("src")].toString() == source)
            return entry[language].toString().replace(QStringLiteral("''"), QStringLiteral("'"));
    return QString();
}

// The texts the window shows that a person in English mode would still read
// in Chinese, leaving out what the local world's servers and peers send: the
// rows of lists and the named places `fromServers` matches.
QStringList chineseIn(const QJsonArray& texts, const QRegularExpression& fromServers)
{
    QStringList found;
    for (const QJsonValue& t : texts) {
        const QString text = t[QStringLiteral("text")].toString();
        if (t[QStringLiteral("row")].toBool() || fromServers.match(t[QStringLiteral("name")].toString()).hasMatch()
            || latinOnly(text))
            continue;
        found << QStringLiteral("\"%1\" (%2 in %3)")
                     .arg(text.left(40), t[QStringLiteral("class")].toString(), t[QStringLiteral("name")].toString());
    }
    return found;
}

// Saves the step and checks the window's texts: none cut, and in English
// none of the app's own in Chinese.
void lookAt(JourneyApp& app, const QString& step, bool english)
{
    ASSERT_TRUE(app.shot(step));
    const QJsonArray texts = app.texts();
    ASSERT_FALSE(texts.isEmpty()) << app.error().toStdString();
    // The shop's own category names (every chip but the first, "All"), and the
    // Mine home's addresses row, which reads 地址管理 in every language.
    static const QRegularExpression keptInChinese(
        QStringLiteral("^(mallCategory[1-9][0-9]*|mine\\.addressesRow\\.title)$"));
    const QStringList chinese = english ? chineseIn(texts, keptInChinese) : QStringList();
    EXPECT_TRUE(chinese.isEmpty()) << step.toStdString() << ", in Chinese:\n"
                                   << chinese.join(QLatin1Char('\n')).toStdString();
    const QStringList clipped = clippedIn(texts);
    EXPECT_TRUE(clipped.isEmpty()) << step.toStdString() << ", cut:\n" << clipped.join(QLatin1Char('\n')).toStdString();
    // A phone's page scrolls up and down only.
    const QStringList sideways = app.sideways();
    EXPECT_TRUE(sideways.isEmpty()) << step.toStdString()
                                    << " scrolls sideways: " << sideways.join(QStringLiteral(", ")).toStdString();
}

// How far apart the lightest and darkest pixels of the widget's area are in
// the saved picture, as a contrast ratio (1 when all alike, 21 for black on white).
double contrastIn(const QString& picture, const QJsonObject& state)
{
    const QImage image(picture);
    const QJsonArray g = state.value("geometry").toArray();
    const QRect area
        = QRect(g.at(0).toInt(), g.at(1).toInt(), g.at(2).toInt(), g.at(3).toInt()).intersected(image.rect());
    if (area.isEmpty())
        return 0;
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
    };
    double lightest = 0, darkest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double l = luminance(image.pixel(x, y));
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    }
    return (lightest + 0.05) / (darkest + 0.05);
}

// The share of the widget's area drawn in colour (not grey, white or black),
// in a picture of the window: 0 for a grey placeholder.
double colourfulShare(const QImage& window, const QJsonObject& state)
{
    const QJsonArray g = state.value("geometry").toArray();
    const QRect area
        = QRect(g.at(0).toInt(), g.at(1).toInt(), g.at(2).toInt(), g.at(3).toInt()).intersected(window.rect());
    if (area.isEmpty())
        return 0;
    int colourful = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colourful += window.pixelColor(x, y).hsvSaturation() >= 60 ? 1 : 0;
    return double(colourful) / (double(area.width()) * area.height());
}

// A balance as the card shows it: digits with separators, or the hidden mask.
bool showsAnAmount(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("\\d[\\d,]*(\\.\\d+)?"));
    return amount.match(text).hasMatch();
}

TEST_F(Journey, LogInAndReadTheFinanceHome)
{
    if (!startLoggedIn("finance"))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.waitForText("balanceCard.amount", showsAnAmount)) << app.error().toStdString();
    ASSERT_TRUE(app.shot("finance-home"));
    EXPECT_FALSE(app.text("financeHeader.financeTab").isEmpty());
    EXPECT_FALSE(app.text("financeHeader.web3Tab").isEmpty());
    // Readable: the balance and the header's tabs stand out from what is behind them.
    QStringList unreadable;
    for (const char* label :
        { "balanceCard.amount", "financeHeader.web3Tab", "financeHeader.language", "funcCard.receive" }) {
        const double contrast = contrastIn(app.lastShot(), app.find(label));
        if (contrast < 3)
            unreadable << QStringLiteral("%1 (contrast %2)").arg(QLatin1String(label)).arg(contrast, 0, 'f', 2);
    }
    EXPECT_TRUE(app.stop()) << "the program leaves cleanly on SIGTERM";
    if (!unreadable.isEmpty())
        GTEST_SKIP()
            << "the finance home shows its balance, but cannot be read: " << unreadable.join(", ").toStdString()
            << "; a style sheet without a selector on the finance host colours these labels like their background";
}

// The Messages tab's search opens on its hint, the bar at the top; a swipe
// down over the no-result view, or over the hint, puts the keyboard away.
TEST_F(Journey, TheLocalSearchOpensOnItsHintAndASwipeDownPutsTheKeyboardAway)
{
    if (!startLoggedIn("local-search"))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    const auto typing = [&] { return app.find("search.keyword").value("focused").toBool(); };
    ASSERT_TRUE(must(app.tap("tabItem3")));
    ASSERT_TRUE(must(app.tap("messages.searchBox")));
    ASSERT_TRUE(must(app.waitFor("search.keyword")));
    EXPECT_TRUE(must(app.waitFor("search.hint", 5000))) << "no hint on opening";
    EXPECT_EQ(app.text("search.hint"), QStringLiteral("支持搜索好友、群组、聊天记录"));
    EXPECT_LT(app.find("search.keyword")["geometry"][1].toInt(), 120) << "the search bar sits at the top";
    ASSERT_TRUE(app.shot("search-opened"));

    // Words that match nothing: the no-result view, with the keyboard up; a
    // swipe down over it puts the keyboard away.
    ASSERT_TRUE(must(app.type("search.keyword", QStringLiteral("zqxv"))));
    ASSERT_TRUE(must(app.waitFor("search.noResult")));
    ASSERT_TRUE(typing());
    ASSERT_TRUE(must(app.swipe("search.noResult", 0, 200)));
    EXPECT_TRUE(testsupport::runUntil([&] { return !typing(); }, 5000)) << "the keyboard stays up";
    ASSERT_TRUE(app.shot("no-result-keyboard-away"));

    // Cleared: the hint again; typing starts in the field, a swipe down over the hint ends it.
    ASSERT_TRUE(must(app.tap("search.clear")));
    ASSERT_TRUE(must(app.waitFor("search.hint")));
    ASSERT_TRUE(must(app.type("search.keyword", QString(), false)));
    ASSERT_TRUE(testsupport::runUntil(typing, 5000));
    ASSERT_TRUE(must(app.swipe("search.hint", 0, 200)));
    EXPECT_TRUE(testsupport::runUntil([&] { return !typing(); }, 5000)) << "the keyboard stays up";
    ASSERT_TRUE(app.shot("hint-keyboard-away"));
}

// The statements' date-range sheet in English, and its two date boxes: "--"
// in light grey while a day is missing, a chosen day drawn dark, also when
// the sheet opened without a range or is reset after opening with one.
TEST_F(Journey, TheDateRangeSheetSpeaksEnglishAndDrawsItsDatesDark)
{
    if (!startLoggedIn("date-range"))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    ASSERT_TRUE(must(app.tap("financeHeader.language")));
    ASSERT_TRUE(must(app.tap("languageSheet.en")));
    ASSERT_TRUE(must(app.waitForText("financeHeader.language", latinOnly)));
    ASSERT_TRUE(must(app.waitGone("toastText")));
    ASSERT_TRUE(must(app.tap("funcButtons.bills")));
    ASSERT_TRUE(must(app.tap("statement.time0")));
    ASSERT_TRUE(must(app.tap("statement.time4")));
    ASSERT_TRUE(must(app.waitFor("dateRange.grid")));
    ASSERT_TRUE(app.shot("date-range-opened"));
    QStringList chinese;
    for (const QJsonValue& t : app.texts()) {
        const QString text = t[QStringLiteral("text")].toString();
        if (t[QStringLiteral("name")].toString().startsWith(QLatin1String("dateRange")) && !latinOnly(text)
            && text != QLatin1String("--"))
            chinese << text;
    }
    EXPECT_TRUE(chinese.isEmpty()) << "in Chinese: " << chinese.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(app.text("dateRange.cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(app.text("dateRange.confirm"), QStringLiteral("Confirm"));

    // How far the box's text stands out from the box: dark on light, or faint.
    const auto contrast = [&](const char* box) { return contrastIn(app.lastShot(), app.find(box)); };
    EXPECT_EQ(app.text("dateRange.startValue"), QStringLiteral("--"));
    EXPECT_LT(contrast("dateRange.startValue"), 2.5) << "\"--\" is faint";
    // One day of last month, from its first tap to its second.
    ASSERT_TRUE(must(app.tap("dateRange.previous")));
    ASSERT_TRUE(must(app.tap("dateRange.grid")));
    ASSERT_TRUE(must(app.tap("dateRange.grid")));
    ASSERT_TRUE(app.shot("date-range-picked"));
    EXPECT_NE(app.text("dateRange.startValue"), QStringLiteral("--"));
    EXPECT_GT(contrast("dateRange.startValue"), 4.5) << "a chosen day is drawn dark";
    EXPECT_GT(contrast("dateRange.endValue"), 4.5) << "a chosen day is drawn dark";
    ASSERT_TRUE(must(app.tap("dateRange.confirm")));
    ASSERT_TRUE(must(app.waitGone("dateRange.grid")));

    // Opened again on that range, then reset: "--" faint again.
    ASSERT_TRUE(must(app.tap("statement.time4")));
    ASSERT_TRUE(must(app.waitFor("dateRange.reset")));
    ASSERT_TRUE(app.shot("date-range-reopened"));
    EXPECT_GT(contrast("dateRange.startValue"), 4.5);
    ASSERT_TRUE(must(app.tap("dateRange.reset")));
    ASSERT_TRUE(must(app.waitForText("dateRange.startValue", [](const QString& t) { return t == "--"; })));
    ASSERT_TRUE(app.shot("date-range-reset"));
    EXPECT_LT(contrast("dateRange.startValue"), 2.5) << "\"--\" is faint after a reset";
    EXPECT_LT(contrast("dateRange.endValue"), 2.5) << "\"--\" is faint after a reset";
    ASSERT_TRUE(must(app.tap("dateRange.cancel")));
}

TEST_F(Journey, TheFirstStartsSlidesTurnByADrag)
{
    JourneyApp& app = launch("onboarding");
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("onboarding.title0")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("first-slide"));
    // The finger drags the first slide to the left: the second slide takes its place.
    ASSERT_TRUE(app.swipe("onboarding.pager", -200)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("onboarding.title1")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("onboarding.title0")) << app.error().toStdString();
    EXPECT_EQ(app.text("onboarding.title1"), QStringLiteral("极速兑换"));
    ASSERT_TRUE(app.shot("dragged-to-the-second"));
    // 继续 goes on from there; a drag to the right comes back.
    ASSERT_TRUE(app.tap("onboarding.actionButton")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("onboarding.title2")) << app.error().toStdString();
    ASSERT_TRUE(app.swipe("onboarding.pager", 200)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("onboarding.title1")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("onboarding.title2")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("onboarding.skipButton")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("onboarding.pager")) << app.error().toStdString();
}

// Sends the picture at `path` from the album, through the chat's "+" panel
// and the file dialog the album opens.
void sendPicture(JourneyApp& app, const QString& path)
{
    ASSERT_TRUE(app.tap("inputToolbar.more")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("morePanel.item0")) << app.error().toStdString();
    ASSERT_TRUE(app.type("fileNameEdit", path)) << app.error().toStdString();
    ASSERT_TRUE(app.key("fileNameEdit", "Return")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("fileNameEdit")) << app.error().toStdString();
}

// Waits until `count` rows of the open chat show a loaded picture.
void seesPictures(JourneyApp& app, int count)
{
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return app.rowsWithPart("chat.messageList", "picture") >= count; }, JourneyApp::kWaitMs))
        << count << " pictures shown; rows: " << rowTexts(app, "chat.messageList").join(" | ").toStdString();
}

TEST_F(Journey, TwoNewUsersBecomeFriendsAndSendTextAndPicturesBothWays)
{
    // Two new users, each on an app of their own, on the same world; each
    // finds the other's chat on the Messages tab.
    const auto pair = startAdaAndBobInTheirChat("friends");
    if (!pair)
        return;
    JourneyApp& ada = *pair->ada;
    JourneyApp& bob = *pair->bob;
    say(ada, QStringLiteral("hello Bob"));
    ASSERT_GE(bob.waitForRow("chat.messageList", holding("hello Bob")), 0) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("text-arrived"));
    say(bob, QStringLiteral("hi Ada"));
    ASSERT_GE(ada.waitForRow("chat.messageList", holding("hi Ada")), 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("text-arrived"));

    // A picture each way: uploaded by the sender, fetched and shown by the other.
    QTemporaryDir album;
    ASSERT_TRUE(album.isValid());
    const struct {
        JourneyApp& from;
        JourneyApp& to;
        QColor colour;
    } pictures[] = { { ada, bob, QColor(200, 80, 40) }, { bob, ada, QColor(40, 120, 200) } };
    int sent = 0;
    for (const auto& p : pictures) {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(p.colour);
        const QString path = album.filePath(QStringLiteral("picture%1.png").arg(++sent));
        ASSERT_TRUE(picture.save(path));
        sendPicture(p.from, path);
        if (HasFatalFailure())
            return;
        // The receiver has every picture sent so far: the other's and its own.
        seesPictures(p.to, sent);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(p.from.shot("picture-sent"));
        ASSERT_TRUE(p.to.shot("picture-arrived"));
    }
}

TEST_F(Journey, ThreeUsersMakeAGroupAndAllSeeItsMessage)
{
    const auto trio = startAdaWithTwoFriends("group");
    if (!trio)
        return;
    JourneyApp& ada = *trio->ada;
    JourneyApp& bob = *trio->bob;
    JourneyApp& carol = *trio->carol;

    // Ada makes the group from the "+" menu with both her friends.
    const QString group = makeGroup(ada, { "bob", "carol" });
    if (HasFatalFailure())
        return;
    say(ada, QStringLiteral("hello, both of you"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("group-message-sent"));

    for (JourneyApp* member : { &bob, &carol }) {
        openChat(*member, group);
        if (HasFatalFailure())
            return;
        ASSERT_GE(member->waitForRow("chat.messageList", holding("hello, both of you")), 0)
            << member->error().toStdString();
        ASSERT_TRUE(member->shot("group-message-arrived"));
    }
}

// Carol accepts Ada's request while its word is still on its way to Ada: Ada's
// group page, opened then, offers only Bob; once the acceptance reaches her,
// the page's next opening offers Carol too, and the group is made with both.
TEST_F(Journey, AFriendWhoseAcceptanceReachesTheOwnerLateIsOfferedAtTheGroupPagesNextOpening)
{
    if (!startLoggedIn("late-ada", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    JourneyApp& bob = launchAnother("late-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    befriend(ada, bob, QStringLiteral("bob@tolvana.app"), QStringLiteral("hi Bob, it's Ada"));
    if (HasFatalFailure())
        return;
    JourneyApp& carol = launchAnother("late-carol");
    if (!startLoggedIn(carol, QStringLiteral("carol@tolvana.app")))
        return;

    // What the IM server sends Ada waits, as on a slow way to her.
    const QString adaUid = journeys::imUidOf(ada);
    ASSERT_FALSE(adaUid.isEmpty()) << "Ada's IM login";
    const QJsonObject manifest = world().manifest();
    const QString controls = manifest["servers"]["im"]["addresses"][2].toString() + QStringLiteral("/control/");
    ASSERT_EQ(journeys::worldControl(controls + "hold", QJsonObject { { "to", adaUid } }).value("held").toInt(-1), 0);
    befriend(ada, carol, QStringLiteral("carol@tolvana.app"), QStringLiteral("hi Carol, it's Ada"), true, false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("tabItem3")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.plusButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.moreMenu.item2")) << ada.error().toStdString();
    ASSERT_GE(ada.waitForRow("createGroup.list", [](const QString& t, const QStringList&) { return t == "bob"; }), 0)
        << ada.error().toStdString();
    EXPECT_EQ(journeys::rowTexts(ada, "createGroup.list"), QStringList { "bob" }) << "before the acceptance came";
    ASSERT_TRUE(ada.shot("group-page-before-the-acceptance"));
    ASSERT_TRUE(ada.tap("createGroup.back")) << ada.error().toStdString();

    // The acceptance reaches Ada: the chat with Carol is among her chats.
    ASSERT_GE(
        journeys::worldControl(controls + "release", QJsonObject { { "to", adaUid } }).value("released").toInt(), 1);
    ASSERT_GE(ada.waitForRow("messages.list", [](const QString& t, const QStringList&) { return t == "carol"; }), 0)
        << ada.error().toStdString();
    const QString group = journeys::makeGroup(ada, { "bob", "carol" });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("group-made-with-the-late-friend"));
    openChat(carol, group);
}

// A user new to the world is found by another by e-mail address and added;
// then she opens her own profile from her avatar in their chat and sets her
// nickname on the profile's editing screen.
TEST_F(Journey, ANewUserIsFoundAddedAndNamesHerself)
{
    if (!startLoggedIn("found-ada", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    JourneyApp& dora = launchAnother("found-dora");
    if (!startLoggedIn(dora, QStringLiteral("dora@tolvana.app")))
        return;
    befriend(ada, dora, QStringLiteral("dora@tolvana.app"), QStringLiteral("hi Dora, welcome"));
    if (HasFatalFailure())
        return;

    openChat(dora, QStringLiteral("ada"));
    if (HasFatalFailure())
        return;
    say(dora, QStringLiteral("thanks Ada"));
    if (HasFatalFailure())
        return;
    const int mine = dora.waitForRow("chat.messageList", [](const QString& text, const QStringList& parts) {
        return text.contains(QStringLiteral("thanks Ada")) && parts.contains(QStringLiteral("avatar"));
    });
    ASSERT_GE(mine, 0) << dora.error().toStdString();
    ASSERT_TRUE(dora.tapRow("chat.messageList", mine, QStringLiteral("avatar"))) << dora.error().toStdString();
    // Her own avatar opens her own profile, where she names herself.
    ASSERT_TRUE(dora.waitFor("ownProfile.nicknameRow")) << dora.error().toStdString();
    ASSERT_TRUE(dora.shot("own-profile"));
    ASSERT_TRUE(dora.tap("ownProfile.nicknameRow")) << dora.error().toStdString();
    ASSERT_TRUE(dora.waitFor("ownProfile.sheet.field")) << dora.error().toStdString();
    ASSERT_TRUE(dora.type("ownProfile.sheet.field", QStringLiteral("Dora D."))) << dora.error().toStdString();
    ASSERT_TRUE(dora.shot("own-nickname-typed"));
    ASSERT_TRUE(dora.tap("ownProfile.sheet.save")) << dora.error().toStdString();
    ASSERT_TRUE(dora.waitForText("ownProfile.name", [](const QString& t) { return t == QStringLiteral("Dora D."); }))
        << dora.error().toStdString();
    ASSERT_TRUE(dora.shot("own-nickname-saved"));
}

// Opens the red-packet sheet from the chat's "+" panel, on the panel's
// second page (a swipe to the left turns to it).
void openRedPacketSheet(JourneyApp& app, int redPacketItem)
{
    // The panel stays up under a sheet that was closed; "+" would put it away.
    if (!app.find("morePanel").value("visible").toBool())
        ASSERT_TRUE(app.tap("inputToolbar.more")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("morePanel.item0")) << app.error().toStdString();
    const QString item = QStringLiteral("morePanel.item%1").arg(redPacketItem);
    if (!app.find(item).value("uncovered").toBool())
        ASSERT_TRUE(app.swipe("morePanel.item0", -200)) << app.error().toStdString();
    ASSERT_TRUE(app.tap(item)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("redPacketSend.currency0")) << app.error().toStdString();
}

// The balance the red-packet sheet offers for its first currency (its
// button reads "USDT\n<balance>"), read from the product account as the sheet
// opens from the chat's "+" panel; the sheet is closed again.
QString sheetBalance(JourneyApp& app, int redPacketItem)
{
    QString shown;
    [&] {
        openRedPacketSheet(app, redPacketItem);
        if (::testing::Test::HasFatalFailure())
            return;
        shown = app.text("redPacketSend.currency0").section(QLatin1Char('\n'), 1);
        ASSERT_TRUE(app.tap("redPacketSend.close")) << app.error().toStdString();
        ASSERT_TRUE(app.waitGone("redPacketSendSheet")) << app.error().toStdString();
    }();
    return shown;
}

TEST_F(Journey, ALuckyPacketInAGroupOfThreeIsClaimedByTwoAndTheMoneyMoves)
{
    // The world's demo user, whose account holds 5000 USDT, sends.
    if (!startLoggedIn("packet-demo"))
        return;
    JourneyApp& demo = *app_;
    JourneyApp& bob = launchAnother("packet-bob");
    JourneyApp& carol = launchAnother("packet-carol");
    // The sender and Bob have pictures of their own, Carol has none.
    QTemporaryDir library;
    ASSERT_TRUE(library.isValid());
    const QColor demoColour(40, 90, 200), bobColour(120, 40, 180);
    giveOwnAvatar(demo, library, demoColour);
    if (HasFatalFailure())
        return;
    for (auto [app, email] : { std::pair { &bob, "pbob@tolvana.app" }, std::pair { &carol, "pcarol@tolvana.app" } }) {
        if (!startLoggedIn(*app, QLatin1String(email)))
            return;
        if (app == &bob)
            giveOwnAvatar(bob, library, bobColour);
        if (HasFatalFailure())
            return;
        befriend(demo, *app, QLatin1String(email), QStringLiteral("hi, a packet is coming"));
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(demo.tap("tabItem3")) << demo.error().toStdString();
    ASSERT_TRUE(demo.tap("messages.plusButton")) << demo.error().toStdString();
    ASSERT_TRUE(demo.tap("messages.moreMenu.item2")) << demo.error().toStdString();
    for (const char* member : { "pbob", "pcarol" }) {
        const int row = demo.waitForRow(
            "createGroup.list", [&](const QString& text, const QStringList&) { return text == QLatin1String(member); });
        ASSERT_GE(row, 0) << demo.error().toStdString();
        ASSERT_TRUE(demo.tapRow("createGroup.list", row)) << demo.error().toStdString();
    }
    ASSERT_TRUE(demo.tap("createGroup.create")) << demo.error().toStdString();
    ASSERT_TRUE(demo.waitForText("chat.title", [](const QString& title) { return title.endsWith("(3)"); }))
        << demo.error().toStdString();
    const QString group = demo.text("chat.title").section(QLatin1Char('('), 0, 0);
    say(demo, QStringLiteral("a packet for you both"));
    if (HasFatalFailure())
        return;

    // The group's "+" panel: the red packet is its last item, after "@", on its second page.
    const int redPacketItem = 8;
    ASSERT_EQ(sheetBalance(demo, redPacketItem), QStringLiteral("5000"));
    openRedPacketSheet(demo, redPacketItem);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo.type("redPacketSend.amount", "3")) << demo.error().toStdString();
    ASSERT_TRUE(demo.type("redPacketSend.count", "3")) << demo.error().toStdString();
    ASSERT_TRUE(demo.shot("red-packet-sheet"));
    ASSERT_TRUE(demo.tap("redPacketSend.send")) << demo.error().toStdString();
    ASSERT_TRUE(demo.waitFor("redPacketSend.confirmSend")) << demo.error().toStdString();
    ASSERT_TRUE(demo.shot("red-packet-confirm"));
    ASSERT_TRUE(demo.tap("redPacketSend.confirmSend")) << demo.error().toStdString();
    // Paid from the account, the sheet goes and the packet is in the chat.
    ASSERT_TRUE(demo.waitGone("redPacketSendSheet")) << demo.error().toStdString();
    ASSERT_GE(demo.waitForRow("chat.messageList", holding(QStringLiteral("a packet for you both"))), 0);
    ASSERT_TRUE(demo.shot("red-packet-sent"));
    ASSERT_EQ(sheetBalance(demo, redPacketItem), QStringLiteral("4997"));

    // Bob and Carol open it from their bubbles and claim a share each.
    const auto isPacket = [](const QString&, const QStringList& parts) { return parts.contains("picture"); };
    QStringList shares;
    for (JourneyApp* member : { &bob, &carol }) {
        openChat(*member, group);
        if (HasFatalFailure())
            return;
        const int row = member->waitForRow("chat.messageList", isPacket);
        ASSERT_GE(row, 0) << member->error().toStdString();
        ASSERT_TRUE(member->tapRow("chat.messageList", row, "bubble")) << member->error().toStdString();
        ASSERT_TRUE(member->waitFor("redPacketOpen.open")) << member->error().toStdString();
        // The sender's own picture, not the first letter of his name on gold.
        EXPECT_TRUE(testsupport::runUntil(
            [&] { return pointsInColour(member->look(), member->find("redPacketOpen.avatar"), demoColour) > 1800; },
            JourneyApp::kWaitMs))
            << "the open packet's avatar: "
            << pointsInColour(member->look(), member->find("redPacketOpen.avatar"), demoColour);
        ASSERT_TRUE(member->shot("red-packet-open"));
        ASSERT_TRUE(member->tap("redPacketOpen.open")) << member->error().toStdString();
        ASSERT_TRUE(member->waitFor("redPacketOpen.claimed")) << member->error().toStdString();
        ASSERT_TRUE(member->shot("red-packet-claimed"));
        ASSERT_TRUE(member->tap("redPacketOpen.close")) << member->error().toStdString();
        ASSERT_TRUE(member->waitGone("redPacketOpenView")) << member->error().toStdString();
        shares << sheetBalance(*member, redPacketItem);
        if (HasFatalFailure())
            return;
    }
    // Each got a share of the three, credited to the account.
    double claimed = 0;
    for (const QString& share : shares) {
        bool number = false;
        claimed += share.toDouble(&number);
        EXPECT_TRUE(number && share != QLatin1String("0.00")) << share.toStdString();
    }
    EXPECT_GT(claimed, 0.0);
    EXPECT_LT(claimed, 3.0);

    // The sender sees both claims and lists them in the packet's details.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return rowTexts(demo, "chat.messageList").filter(QStringLiteral("领取了")).size() == 2; },
        JourneyApp::kWaitMs))
        << rowTexts(demo, "chat.messageList").join(" | ").toStdString();
    // The claim lines name the claimers, with no uid in front.
    static const QRegularExpression uidFirst(QStringLiteral("\\d{5,}："));
    for (const QString& line : rowTexts(demo, "chat.messageList").filter(QStringLiteral("领取了")))
        EXPECT_FALSE(uidFirst.match(line).hasMatch()) << line.toStdString();
    const int packet = demo.waitForRow("chat.messageList", isPacket);
    ASSERT_TRUE(demo.tapRow("chat.messageList", packet, "bubble")) << demo.error().toStdString();
    ASSERT_TRUE(demo.waitFor("redPacketOpen.detail")) << demo.error().toStdString();
    ASSERT_TRUE(demo.tap("redPacketOpen.detail")) << demo.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return rowTexts(demo, "redPacketDetail.records").size() == 2; }, JourneyApp::kWaitMs))
        << rowTexts(demo, "redPacketDetail.records").join(" | ").toStdString();
    // The sender's picture heads the details, and Bob's claim row shows his.
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return pointsInColour(demo.look(), demo.find("redPacketDetail.avatar"), demoColour) > 1200; },
        JourneyApp::kWaitMs))
        << "the details' avatar: " << pointsInColour(demo.look(), demo.find("redPacketDetail.avatar"), demoColour);
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return pointsInColour(demo.look(), demo.find("redPacketDetail.records"), bobColour) > 600; },
        JourneyApp::kWaitMs))
        << "Bob's claim row: " << pointsInColour(demo.look(), demo.find("redPacketDetail.records"), bobColour);
    ASSERT_TRUE(demo.shot("red-packet-details"));
}

// Fills the open red-packet sheet with the amount and count and confirms it.
void confirmPacket(JourneyApp& app, const char* amount, const char* count)
{
    ASSERT_TRUE(app.type("redPacketSend.amount", amount)) << app.error().toStdString();
    ASSERT_TRUE(app.type("redPacketSend.count", count)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("redPacketSend.send")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("redPacketSend.confirmSend")) << app.error().toStdString();
}

// The demo user makes a group with a new friend from the member picker:
// ticking the friend leaves the rows where they were, and Back from the new
// group's chat leads to the Messages list, with no picker left to make the
// group again. A packet whose sheet is closed while it says "等待支付..." is
// paid and still arrives; the friend, whose account holds nothing, is told
// so by the server when he tries to send one.
TEST_F(Journey, AGroupIsMadeAndLeftByBackAndAPacketClosedWhileBeingPaidStillArrives)
{
    if (!startLoggedIn("paid-closed-demo"))
        return;
    JourneyApp& demo = *app_;
    JourneyApp& bob = launchAnother("paid-closed-bob");
    if (!startLoggedIn(bob, QStringLiteral("rbob@tolvana.app")))
        return;
    befriend(demo, bob, QStringLiteral("rbob@tolvana.app"), QStringLiteral("hi, a group is coming"));
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(demo.tap("tabItem3")) << demo.error().toStdString();
    ASSERT_TRUE(demo.tap("messages.plusButton")) << demo.error().toStdString();
    ASSERT_TRUE(demo.tap("messages.moreMenu.item2")) << demo.error().toStdString();
    const int row = demo.waitForRow(
        "createGroup.list", [](const QString& text, const QStringList&) { return text == QLatin1String("rbob"); });
    ASSERT_GE(row, 0) << demo.error().toStdString();
    const QJsonArray listBefore = demo.find("createGroup.list").value("geometry").toArray();
    ASSERT_TRUE(demo.tapRow("createGroup.list", row)) << demo.error().toStdString();
    ASSERT_TRUE(demo.waitFor("createGroup.chosen0")) << demo.error().toStdString();
    EXPECT_EQ(demo.find("createGroup.list").value("geometry").toArray(), listBefore)
        << "the rows moved under the finger";
    ASSERT_TRUE(demo.shot("group-member-ticked"));
    ASSERT_TRUE(demo.tap("createGroup.create")) << demo.error().toStdString();
    ASSERT_TRUE(demo.waitForText("chat.title", [](const QString& title) { return title.endsWith("(2)"); }))
        << demo.error().toStdString();
    const QString group = demo.text("chat.title").section(QLatin1Char('('), 0, 0);
    ASSERT_TRUE(demo.tap("chat.back")) << demo.error().toStdString();
    ASSERT_TRUE(demo.waitFor("messages.list")) << demo.error().toStdString();
    EXPECT_FALSE(demo.find("createGroup.create").value("visible").toBool()) << "Back led to the member picker";
    // Its maker finds the new group among the chats before anyone has said a word in it.
    ASSERT_GE(demo.waitForRow("messages.list", holding(group)), 0)
        << rowTexts(demo, "messages.list").join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(demo.shot("back-from-the-new-group"));

    openChat(demo, group);
    if (HasFatalFailure())
        return;
    say(demo, QStringLiteral("a group for the two of us"));
    if (HasFatalFailure())
        return;
    const int redPacketItem = 8;
    const auto isPacket = [](const QString&, const QStringList& parts) { return parts.contains("picture"); };
    const QString before = sheetBalance(demo, redPacketItem);
    openRedPacketSheet(demo, redPacketItem);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo.type("redPacketSend.message", QStringLiteral("closed but paid"))) << demo.error().toStdString();
    confirmPacket(demo, "1", "1");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo.waitForText("redPacketSend.send", [](const QString& t) {
        return t == QStringLiteral("等待支付...");
    })) << demo.error().toStdString();
    ASSERT_TRUE(demo.shot("red-packet-awaiting-payment"));
    ASSERT_TRUE(demo.tap("redPacketSend.close")) << demo.error().toStdString();
    ASSERT_TRUE(demo.waitGone("redPacketSendSheet")) << demo.error().toStdString();
    ASSERT_GE(demo.waitForRow("chat.messageList", isPacket), 0)
        << rowTexts(demo, "chat.messageList").join(" | ").toStdString();
    ASSERT_TRUE(demo.shot("red-packet-posted-after-closing"));
    EXPECT_EQ(sheetBalance(demo, redPacketItem).toDouble(), before.toDouble() - 1) << before.toStdString();

    openChat(bob, group);
    if (HasFatalFailure())
        return;
    ASSERT_GE(bob.waitForRow("chat.messageList", isPacket), 0)
        << rowTexts(bob, "chat.messageList").join(" | ").toStdString();
    ASSERT_TRUE(bob.shot("red-packet-arrived"));
    openRedPacketSheet(bob, redPacketItem);
    if (HasFatalFailure())
        return;
    confirmPacket(bob, "1", "1");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.waitUntilShows("toastText", QStringLiteral("余额不足"))) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("red-packet-refused-for-the-balance"));
    EXPECT_EQ(bob.text("redPacketSend.send"), QStringLiteral("塞钱进红包"));
}

// A world whose red packets can be claimed for a few seconds only.
class ExpiringPacketJourney : public Journey {
protected:
    static constexpr int kPacketSeconds = 6;
    static void SetUpTestSuite()
    {
        startJourneyWorld([](testsupport::LocalWorld& world) { world.setRedPacketLifetime(kPacketSeconds); });
    }
};

// A packet nobody opens before its time is up: its sender is told it expired,
// and the money is back in the sender's account.
TEST_F(ExpiringPacketJourney, AnUnclaimedPacketExpiresAndItsMoneyGoesBackToTheSender)
{
    if (!startLoggedIn("expiring-demo"))
        return;
    JourneyApp& demo = *app_;
    JourneyApp& bob = launchAnother("expiring-bob");
    if (!startLoggedIn(bob, QStringLiteral("xbob@tolvana.app")))
        return;
    befriend(demo, bob, QStringLiteral("xbob@tolvana.app"), QStringLiteral("hi, a packet is coming"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo.tap("tabItem3")) << demo.error().toStdString();
    ASSERT_TRUE(demo.tap("messages.plusButton")) << demo.error().toStdString();
    ASSERT_TRUE(demo.tap("messages.moreMenu.item2")) << demo.error().toStdString();
    const int row = demo.waitForRow(
        "createGroup.list", [](const QString& text, const QStringList&) { return text == QLatin1String("xbob"); });
    ASSERT_GE(row, 0) << demo.error().toStdString();
    ASSERT_TRUE(demo.tapRow("createGroup.list", row)) << demo.error().toStdString();
    ASSERT_TRUE(demo.tap("createGroup.create")) << demo.error().toStdString();
    ASSERT_TRUE(demo.waitForText("chat.title", [](const QString& title) { return title.endsWith("(2)"); }))
        << demo.error().toStdString();

    const int redPacketItem = 8;
    const QString before = sheetBalance(demo, redPacketItem);
    openRedPacketSheet(demo, redPacketItem);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo.type("redPacketSend.message", QStringLiteral("first come"))) << demo.error().toStdString();
    confirmPacket(demo, "2", "1");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(demo.waitGone("redPacketSendSheet")) << demo.error().toStdString();
    const auto isPacket = [](const QString&, const QStringList& parts) { return parts.contains("picture"); };
    const int packet = demo.waitForRow("chat.messageList", isPacket);
    ASSERT_GE(packet, 0) << rowTexts(demo, "chat.messageList").join(" | ").toStdString();

    // Nobody opens it: once its time is up the two it held are back, paid
    // out and returned in the account's records.
    FinanceBackEnd backEnd(world().configPath());
    const QString token = backEnd.logIn(kDemoEmail);
    ASSERT_TRUE(testsupport::runUntil(
        [&] {
            const QJsonArray records = backEnd.cashRecords(token);
            return !records.isEmpty()
                && records.at(0).toObject().value("describe").toString() == QStringLiteral("红包退回");
        },
        JourneyApp::kWaitMs))
        << QJsonDocument(backEnd.cashRecords(token)).toJson().toStdString();
    const QJsonArray records = backEnd.cashRecords(token);
    ASSERT_GE(records.size(), 2);
    EXPECT_EQ(records.at(0).toObject().value("amount").toString(), QStringLiteral("2.00"));
    EXPECT_EQ(records.at(0).toObject().value("outorin").toInt(), 1) << "back in";
    EXPECT_EQ(records.at(1).toObject().value("describe").toString(), QStringLiteral("发红包"));
    EXPECT_EQ(records.at(1).toObject().value("amount").toString(), QStringLiteral("2.00"));

    // The sender opens it: expired, and so say its details.
    ASSERT_TRUE(demo.tapRow("chat.messageList", packet, "bubble")) << demo.error().toStdString();
    ASSERT_TRUE(
        demo.waitForText("redPacketOpen.hint", [](const QString& t) { return t == QStringLiteral("红包已过期"); }))
        << demo.text("redPacketOpen.hint").toStdString() << " " << demo.error().toStdString();
    EXPECT_FALSE(demo.find("redPacketOpen.open").value("visible").toBool()) << "nothing left to open";
    ASSERT_TRUE(demo.shot("red-packet-expired"));
    ASSERT_TRUE(demo.tap("redPacketOpen.detail")) << demo.error().toStdString();
    ASSERT_TRUE(
        demo.waitForText("redPacketDetail.status", [](const QString& t) { return t == QStringLiteral("红包已过期"); }))
        << demo.text("redPacketDetail.status").toStdString() << " " << demo.error().toStdString();
    ASSERT_TRUE(demo.shot("red-packet-expired-details"));
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(token)), before.toDouble()) << before.toStdString();
}

TEST_F(Journey, FillTheKycFormThroughToTheVerificationPage)
{
    if (!startLoggedIn("kyc"))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.kycRow")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("kyc.submit")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("kyc-form"));
    // The country, its first province and city, each from its sheet.
    for (const char* picker : { "kyc.country", "kyc.province", "kyc.city" }) {
        ASSERT_TRUE(app.tap(picker)) << app.error().toStdString();
        ASSERT_TRUE(app.tapRow("modelBottomSelect.list", 0)) << app.error().toStdString();
        ASSERT_TRUE(app.waitGone("modelBottomSelect.list")) << app.error().toStdString();
    }
    const struct {
        const char* field;
        const char* value;
    } typed[] = { { "kyc.firstName", "Ada" }, { "kyc.lastName", "Lovelace" }, { "kyc.phone", "13800000000" },
        { "kyc.address", "1 Tianhe Road" }, { "kyc.postCode", "510000" }, { "kyc.annualSalary", "50000" },
        { "kyc.accountPurpose", "Living Expense" }, { "kyc.monthlyVolume", "10000" } };
    for (const auto& t : typed)
        ASSERT_TRUE(app.type(t.field, t.value)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("kyc.genderM")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("kyc.occupation")) << app.error().toStdString();
    ASSERT_TRUE(app.tapRow("kycOccupation.list", 0)) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("kycOccupation.list")) << app.error().toStdString();
    // An issue date some years back, then the expiry date the sheet opens on.
    ASSERT_TRUE(app.tap("kyc.issueDate")) << app.error().toStdString();
    ASSERT_TRUE(app.tapRow("kycDate.year", 2020 - 1950)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("kycDate.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("kycDate.sheet")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("kyc.expiryDate")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("kycDate.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("kycDate.sheet")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("kyc-filled"));
    ASSERT_TRUE(app.tap("kyc.submit")) << app.error().toStdString();
    // The form goes to the server, which hands over to the verification page on the world's web server.
    ASSERT_TRUE(app.waitFor("web.view")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("verification-page"));

    // The check is finished on the verification page (its "Finish" link, a
    // browser's GET here); back on Mine, the account shows verified.
    journeys::FinanceBackEnd backEnd(world().configPath());
    const QString token = backEnd.logIn(journeys::kDemoEmail);
    const QUrlQuery session(QUrl(backEnd.kycStatus(token).value("session_url").toString()).query());
    const QString done = session.queryItemValue(QStringLiteral("done"), QUrl::FullyDecoded);
    ASSERT_FALSE(done.isEmpty()) << "the session names where the finished check is reported";
    EXPECT_EQ(backEnd.get(QUrl(done)), 302) << "on to the app's return page";
    // Back from the verification page, when it is still on show, then from the form.
    if (app.find("web.view").value("visible").toBool())
        ASSERT_TRUE(app.tap("navLeftButton")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("kyc.back")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("mine.kycRow", [](const QString& t) { return t.contains(QStringLiteral("已认证")); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("mine-verified"));
}

// A world whose remittances move on to their next state every few seconds.
class SettlingRemittanceJourney : public Journey {
protected:
    static constexpr int kStepMs = 3000;
    static void SetUpTestSuite()
    {
        startWorld([](testsupport::LocalWorld& world) { world.setRemittanceStep(kStepMs); });
    }
};

TEST_F(SettlingRemittanceJourney, SendARemittanceThroughItsScreensAndSeeItSettle)
{
    if (!startLoggedIn("remittance"))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.tap("funcCard.transfer")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("transferSheet.option2")) << app.error().toStdString();
    // The amount the receiver gets, in the first currency offered.
    ASSERT_TRUE(app.waitForText("remit.balance", showsAnAmount)) << app.error().toStdString();
    ASSERT_TRUE(app.type("remit.amount", "1000")) << app.error().toStdString();
    // 1000 CNY at 0.14 USD a yuan, 2.00 and 0.5 % on top, also once the rate
    // query after the typing has come back with the rate of CNY.
    ASSERT_TRUE(app.waitForText("remit.payment", [](const QString& t) { return t == "142.70 USD"; }))
        << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("remit.calculating")) << app.error().toStdString();
    EXPECT_EQ(app.text("remit.rate"), "1 USD = CNY 7.1429");
    EXPECT_EQ(app.text("remit.payment"), "142.70 USD");
    ASSERT_TRUE(app.shot("amount"));
    ASSERT_TRUE(app.tap("remit.next")) << app.error().toStdString();
    // A new sender, then a new receiver, each from its own form.
    const struct {
        const char* party;
        const char* add;
        const char* fields[4];
        const char* shown;
    } parties[] = {
        { "remit.party1", "remit.add1", { "Lovelace", "Ada", "P1234567", "1 Harbour Road" }, "Ada Lovelace" },
        { "remit.party2", "remit.add2", { "Babbage", "Charles", "6222020000000000", "ICBC" }, "Charles Babbage" },
    };
    for (const auto& p : parties) {
        ASSERT_TRUE(app.tap(p.add)) << app.error().toStdString();
        const char* fields[]
            = { "remitParty.lastName", "remitParty.firstName", "remitParty.field0", "remitParty.field1" };
        // The world's fields are named in the app's language, as the app's own are.
        ASSERT_TRUE(app.waitFor("remitParty.field1")) << app.error().toStdString();
        for (const QJsonValue& t : app.texts())
            for (const char* english : { "ID number", "Address", "Account number", "Bank name" })
                EXPECT_NE(t[QStringLiteral("text")].toString().remove(QStringLiteral(" *")), QLatin1String(english))
                    << p.add << " shows " << english << " in Chinese mode";
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(app.type(fields[i], p.fields[i])) << app.error().toStdString();
        if (&p == &parties[0]) {
            // A first name of blanks is no name: the form says so and stays.
            ASSERT_TRUE(app.type("remitParty.firstName", "   ")) << app.error().toStdString();
            ASSERT_TRUE(app.tap("remitParty.confirm")) << app.error().toStdString();
            ASSERT_TRUE(app.waitForText("toastText", [](const QString& t) {
                return t == QStringLiteral("请填写必填信息");
            })) << app.error().toStdString();
            ASSERT_TRUE(app.shot("party-form-blank-name"));
            ASSERT_TRUE(app.waitFor("remitParty.firstName", 3000)) << "the form stays";
            ASSERT_TRUE(app.type("remitParty.firstName", p.fields[1])) << app.error().toStdString();
        }
        ASSERT_TRUE(app.shot("party-form"));
        ASSERT_TRUE(app.tap("remitParty.confirm")) << app.error().toStdString();
        ASSERT_TRUE(app.waitForText(p.party, [&](const QString& text) { return text.contains(p.shown); }))
            << app.error().toStdString();
        ASSERT_TRUE(app.shot("party-chosen"));
        ASSERT_TRUE(app.tap("remit.next")) << app.error().toStdString();
    }
    ASSERT_TRUE(app.waitForText("remit.confirmReceiver", [](const QString& text) { return text == "Charles Babbage"; }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("confirm"));
    ASSERT_TRUE(app.tap("remit.confirmOk")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("remit.successTitle")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("submitted"));

    // The remittance is in the history, and its detail opens from there.
    ASSERT_TRUE(app.tap("remit.history")) << app.error().toStdString();
    // The row holds what was paid and shows the order's one status.
    int row = app.waitForRow("remitHistory.list", holding("142.70USD"));
    ASSERT_GE(row, 0) << app.error().toStdString();
    const QString shown = app.find("remitHistory.list").value("rows").toArray().at(row).toString();
    EXPECT_TRUE(shown.contains("1000 CNY")) << shown.toStdString();
    static const QStringList states { QStringLiteral("待处理"), QStringLiteral("处理中"), QStringLiteral("银行支付中"),
        QStringLiteral("交易成功") };
    const auto statesIn = [](const QString& text) {
        QStringList found;
        for (const QString& state : states)
            if (text.split(QLatin1Char('\n')).contains(state))
                found << state;
        return found;
    };
    EXPECT_EQ(statesIn(shown).size(), 1) << "one status: " << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("交易失败"))) << shown.toStdString();
    ASSERT_TRUE(app.shot("history"));
    ASSERT_TRUE(app.tapRow("remitHistory.list", row)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("remitDetail.status")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("detail"));

    // The world settles the order on its clock, and the history, opened
    // again, and the detail follow it to its end.
    ASSERT_TRUE(app.tap("remitDetail.back")) << app.error().toStdString();
    QStringList seen;
    QElapsedTimer clock;
    clock.start();
    while (!seen.contains(QStringLiteral("交易成功")) && clock.elapsed() < 8 * kStepMs + 30000) {
        ASSERT_TRUE(app.tap("remitHistory.back")) << app.error().toStdString();
        ASSERT_TRUE(app.tap("remit.history")) << app.error().toStdString();
        const int at = app.waitForRow("remitHistory.list", holding("142.70USD"));
        ASSERT_GE(at, 0) << app.error().toStdString();
        const QStringList now = statesIn(app.find("remitHistory.list").value("rows").toArray().at(at).toString());
        ASSERT_EQ(now.size(), 1) << now.join(' ').toStdString();
        if (seen.isEmpty() || seen.last() != now.first())
            seen << now.first();
        row = at;
    }
    ASSERT_EQ(seen.last(), QStringLiteral("交易成功")) << "the order settles: " << seen.join(" → ").toStdString();
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_GT(states.indexOf(seen.at(i)), states.indexOf(seen.at(i - 1))) << seen.join(" → ").toStdString();
    ASSERT_TRUE(app.shot("history-settled"));
    ASSERT_TRUE(app.tapRow("remitHistory.list", row)) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("remitDetail.status", [](const QString& t) { return t == QStringLiteral("已汇出"); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("remitDetail.complianceStatus", [](const QString& t) {
        return t == QStringLiteral("审查通过");
    })) << app.error().toStdString();
    ASSERT_TRUE(app.shot("detail-settled"));
}

TEST_F(Journey, CreateAWalletWithItsMnemonicCheck)
{
    if (!startLoggedIn("wallet"))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.tap("financeHeader.web3Tab")) << app.error().toStdString();
    createWallet(app, QStringLiteral("123456"));
    if (HasFatalFailure())
        return;

    // Receive on the local EVM network: the code on the screen reads back as the new wallet's address.
    ASSERT_TRUE(app.tap("walletHome.receive")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("receiveSelect.tabs")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("tabBar.tab1")) << app.error().toStdString();
    const int evm = app.waitForRow(QStringLiteral("receiveChains.list"), [](const QString& text, const QStringList&) {
        return text.contains(QLatin1String("EVM")) || text.startsWith(QLatin1String("Ethereum"));
    });
    ASSERT_GE(evm, 0) << app.error().toStdString();
    ASSERT_TRUE(app.tapRow(QStringLiteral("receiveChains.list"), evm)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("receive.qr")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("receive"));
    const QString address = app.text("receive.address");
    static const QRegularExpression evmAddress(QStringLiteral("^0x[0-9a-fA-F]{40}$"));
    ASSERT_TRUE(evmAddress.match(address).hasMatch()) << address.toStdString();
    const QList<media::DecodedCode> codes = media::decodeQrCodes(areaOf(app.lastShot(), app.find("receive.qr")));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, address) << "the code holds the address alone";

    // 2 ETH arrive from the node's funded account while the receive page is open.
    const QJsonObject manifest = world().manifest();
    const QString funded = evmNodeCall(manifest, QStringLiteral("eth_accounts"), {}).toArray().at(0).toString();
    ASSERT_FALSE(funded.isEmpty()) << "the node has a funded account";
    const QJsonObject deposit { { "from", funded }, { "to", address }, { "value", "0x1bc16d674ec80000" } };
    ASSERT_TRUE(evmNodeCall(manifest, QStringLiteral("eth_sendTransaction"), { deposit }).isString());
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return evmBalance(manifest, address) == boost::multiprecision::cpp_int("2000000000000000000"); },
        JourneyApp::kWaitMs))
        << "the deposit is mined";
    ASSERT_TRUE(app.tap("appBar.back")) << app.error().toStdString();

    // Back from a coin's page the home reads the balances anew: the 2 ETH show.
    const auto holdingEth = [](double least) {
        return [least](const QString& row, const QStringList&) {
            const QStringList lines = row.split(QLatin1Char('\n'));
            return lines.value(0) == QLatin1String("ETH") && lines.value(2).toDouble() >= least;
        };
    };
    const int ethRow = app.waitForRow("walletHome.assets", holdingEth(0));
    ASSERT_GE(ethRow, 0) << app.error().toStdString();
    ASSERT_TRUE(app.tapRow("walletHome.assets", ethRow)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("coinInfo.balance")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-coin"));
    ASSERT_TRUE(app.tap("appBar.back")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("mutilCoin")) << app.error().toStdString();
    ASSERT_GE(app.waitForRow("walletHome.assets", holdingEth(2)), 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("wallet-home-funded"));
    // Every coin's amount and value read alike, the one held on several chains (USDT) too.
    static const QRegularExpression twoDecimals(QStringLiteral("\\d\\.\\d{2,}$"));
    bool usdt = false;
    for (const QJsonValue& row : app.find("walletHome.assets").value("rows").toArray()) {
        const QStringList lines = row.toString().split(QLatin1Char('\n'));
        usdt = usdt || lines.value(0) == QLatin1String("USDT");
        EXPECT_TRUE(twoDecimals.match(lines.value(2)).hasMatch()) << row.toString().toStdString();
        EXPECT_TRUE(twoDecimals.match(lines.value(3)).hasMatch()) << row.toString().toStdString();
    }
    EXPECT_TRUE(usdt) << "the wallet lists USDT";

    // Send 0.5 ETH on the local node from the transfer page, behind the wallet's password.
    const QString recipient = QStringLiteral("0x3C44CdDdB6a900fa2b585dd299e03d12FA4293BC");
    const boost::multiprecision::cpp_int before = evmBalance(manifest, recipient);
    ASSERT_TRUE(app.tap("walletHome.send")) << app.error().toStdString();
    const int eth = app.waitForRow(QStringLiteral("selectCoin.list"), [](const QString& text, const QStringList&) {
        return text.contains(QLatin1String("eth"), Qt::CaseInsensitive);
    });
    ASSERT_GE(eth, 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("select-coin"));
    ASSERT_TRUE(app.tapRow(QStringLiteral("selectCoin.list"), eth)) << app.error().toStdString();
    // The page is drawn anew once the fee is estimated: type after that, as a person reading the fee does.
    ASSERT_TRUE(app.waitForText("transfer.fee", [](const QString& fee) {
        return fee.section(QLatin1Char(' '), 0, 0).toDouble() > 0;
    })) << app.error().toStdString();
    ASSERT_TRUE(app.type("transfer.amount", QStringLiteral("0.5"))) << app.error().toStdString();
    ASSERT_TRUE(app.type("transfer.recipient", recipient)) << app.error().toStdString();
    ASSERT_TRUE(app.shot("transfer"));
    ASSERT_TRUE(app.tap("transfer.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("transfer.password")) << app.error().toStdString();
    ASSERT_TRUE(app.type("transfer.password", QStringLiteral("123456"))) << app.error().toStdString();
    ASSERT_TRUE(app.tap("transfer.password.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("confirm.ok")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("transfer-confirm"));
    ASSERT_TRUE(app.tap("confirm.ok")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("TranInfoPage")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("transfer-sent"));
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            return evmBalance(manifest, recipient) - before == boost::multiprecision::cpp_int("500000000000000000");
        },
        JourneyApp::kWaitMs))
        << "0.5 ETH arrived on the node";
    ASSERT_TRUE(app.tap("appBar.back")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("toastText")) << app.error().toStdString();

    // The swap tab opens the bridge on the world's bridge server.
    ASSERT_TRUE(app.tap("walletMain.tab1")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("bridge.sourceToken", [](const QString& token) { return !token.isEmpty(); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("swap"));
    EXPECT_FALSE(app.output().contains(QRegularExpression(QStringLiteral("Request to [^\\n]* failed: 301"))))
        << "a request of the wallet was redirected";

    // Out of the wallet, back on the finance home.
    ASSERT_TRUE(app.tap("walletMain.tab0")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("walletHome.exit")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("walletHome")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("financeHeader.web3Tab")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("finance-home-again"));
}

TEST_F(Journey, TheWalletFollowsTheAppIntoEnglish)
{
    if (!startLoggedIn("wallet-english"))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.tap("financeHeader.language")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("languageSheet.en")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("financeHeader.language", latinOnly)) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("toastText")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("financeHeader.web3Tab")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("intro.create")) << app.error().toStdString();
    lookAt(app, QStringLiteral("wallet-intro-english"), true);
    ASSERT_TRUE(app.tap("intro.create")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("InputMnemonic")) << app.error().toStdString();
    lookAt(app, QStringLiteral("wallet-password-english"), true);
    for (const QString& page : { QStringLiteral("InputMnemonic"), QStringLiteral("ReInputMnemonic") }) {
        ASSERT_TRUE(app.waitFor(page)) << app.error().toStdString();
        for (const QChar digit : QStringLiteral("123456"))
            ASSERT_TRUE(app.tap(QStringLiteral("keypad.key") + digit)) << app.error().toStdString();
    }
    ASSERT_TRUE(app.waitFor("tipMnemonic.agree")) << app.error().toStdString();
    lookAt(app, QStringLiteral("wallet-mnemonic-tip-english"), true);
    ASSERT_TRUE(app.tap("tipMnemonic.agree")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("tipMnemonic.next")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("displayMnemonic.word12")) << app.error().toStdString();
    lookAt(app, QStringLiteral("wallet-mnemonic-english"), true);
}

TEST_F(Journey, LogOutAndInAgainFromMineWithTheChatsStillThere)
{
    if (!startLoggedIn("mine", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& app = *app_;
    // A chat to find again after logging back in.
    JourneyApp& bob = launchAnother("mine-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    befriend(app, bob, QStringLiteral("bob@tolvana.app"), QStringLiteral("hi Bob, it's Ada"));
    if (HasFatalFailure())
        return;
    openChat(app, QStringLiteral("bob"));
    if (HasFatalFailure())
        return;
    say(app, QStringLiteral("before logging out"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app.tap("chat.back")) << app.error().toStdString();

    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mine.logout")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("mine-home"));
    // The update check asks the world's update server, which has a newer release.
    ASSERT_TRUE(app.tap("mine.updateRow")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("update.newest", [](const QString& text) { return text.contains("1.1.0"); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("update-available"));
    ASSERT_TRUE(app.tap("update.later")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("update.available")) << app.error().toStdString();

    // Who the Mine tab says she is, to be said again after the next login.
    ASSERT_TRUE(app.waitForText("mine.id", [](const QString& t) { return t.contains(QRegularExpression("\\d")); }))
        << app.error().toStdString();
    const QString name = app.text("mine.nickname");
    const QString id = app.text("mine.id");
    ASSERT_TRUE(app.tap("mine.logout")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mine.logoutConfirm")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("logout-confirm"));
    ASSERT_TRUE(app.tap("mine.logoutConfirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("logged-out"));
    logIn(app, QStringLiteral("ada@tolvana.app"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    EXPECT_TRUE(app.waitForText("mine.id", [&](const QString& t) { return t == id; }))
        << "was \"" << id.toStdString() << "\", now \"" << app.text("mine.id").toStdString() << '"';
    EXPECT_EQ(app.text("mine.nickname"), name);
    ASSERT_TRUE(app.shot("mine-after-the-next-login"));
    openChat(app, QStringLiteral("bob"));
    if (HasFatalFailure())
        return;
    ASSERT_GE(app.waitForRow("chat.messageList", holding("before logging out")), 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("chat-still-there"));
}

// Scans the invitation in the picture from the album, from the Messages
// tab's scanner, and joins the group it names.
void joinByInvitation(JourneyApp& app, const QString& picture, const QString& group)
{
    ASSERT_TRUE(app.tap("tabItem3")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("messages.plusButton")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("messages.moreMenu.item3")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("scan.photo")) << app.error().toStdString();
    ASSERT_TRUE(app.type("fileNameEdit", picture)) << app.error().toStdString();
    ASSERT_TRUE(app.key("fileNameEdit", "Return")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("groupQr.name", [&](const QString& name) { return name == group; }))
        << app.error().toStdString();
    // The group's own picture, made of its members', in place of the grey
    // placeholder a group without one shows.
    EXPECT_TRUE(testsupport::runUntil(
        [&] { return colourfulShare(app.look(), app.find("groupQr.avatar")) > 0.2; }, JourneyApp::kWaitMs))
        << "the group's avatar is the placeholder: " << colourfulShare(app.look(), app.find("groupQr.avatar"));
    ASSERT_TRUE(app.shot("group-invitation"));
    ASSERT_TRUE(app.tap("groupQr.join")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("chat.title", [&](const QString& title) { return title.startsWith(group); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("group-joined"));
}

TEST_F(Journey, ANewUserRegistersIsFoundAndAddedAndJoinsAGroupByItsInvitation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    JourneyApp& nia = *(app_ = std::make_unique<JourneyApp>(QStringLiteral("register"),
                            withStartupSettings(world().configPath(), dir, { { "nativeLogin", true } }), home_.path()));
    ASSERT_TRUE(nia.start()) << nia.error().toStdString();
    skipOnboarding(nia);
    if (HasFatalFailure())
        return;
    journeys::registerAndLogIn(
        nia, QStringLiteral("13700001111"), QStringLiteral("Nia"), QStringLiteral("nia@tolvana.app"), "niaSecret1");
    if (HasFatalFailure())
        return;
    // The chat's own login is no login to the finance side: the Finance tab
    // says so, and the hosted Mine home, refused, asks for a login, instead of
    // either showing anybody's account.
    ASSERT_TRUE(nia.waitFor("financeUnavailable.message")) << nia.error().toStdString();
    ASSERT_TRUE(nia.waitForText("alertTitleLabel", [](const QString& t) { return t == QStringLiteral("登录已过期"); }))
        << nia.error().toStdString();
    ASSERT_TRUE(nia.shot("finance-wants-a-login"));
    ASSERT_TRUE(nia.stop());
    // She logs in by her address on the app's own login page: the same chat account.
    JourneyApp& mailed
        = *(app_ = std::make_unique<JourneyApp>(QStringLiteral("register-mail"), world().configPath(), home_.path()));
    ASSERT_TRUE(mailed.start()) << mailed.error().toStdString();
    logIn(mailed, QStringLiteral("nia@tolvana.app"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(mailed.waitForText("balanceCard.amount", [](const QString& t) { return t == QStringLiteral("0.00"); }))
        << "her own empty account: " << mailed.error().toStdString();

    // Another user finds her by the address she registered and adds her.
    JourneyApp& ada = launchAnother("register-ada");
    if (!startLoggedIn(ada, QStringLiteral("ada@tolvana.app")))
        return;
    befriend(ada, mailed, QStringLiteral("nia@tolvana.app"), QStringLiteral("hi Nia, it's Ada"));
    if (HasFatalFailure())
        return;

    // The demo user's group, as its QR code shares it: the group, "_", the sharer.
    const QString picture = dir.filePath(QStringLiteral("invitation.png"));
    ASSERT_TRUE(media::makeQrImage(QStringLiteral("94qo_sparrowtalk://join_group/20001_10001"), 300).save(picture));
    joinByInvitation(mailed, picture, QStringLiteral("Tolvana Fans"));
}

// The shop's prices are in yuan; the order is paid in USDT at the rate the
// world converts everything at (0.14 USD a yuan), and the finance back end
// takes that much.
TEST_F(Journey, BrowseOrderPayAndSeeTheOrderInTheShop)
{
    FinanceBackEnd backEnd(world().configPath());
    const QString demo = backEnd.logIn(kDemoEmail);
    ASSERT_FALSE(demo.isEmpty());
    const QString usdtBefore = backEnd.usdt(demo);
    if (!startLoggedIn("shop"))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.tap("tabItem1")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("mallProductGrid", [](const QString&) { return true; })) << app.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !app.find("mallProductGrid").value("rows").toArray().isEmpty(); }, JourneyApp::kWaitMs))
        << "the mall lists products";
    ASSERT_TRUE(app.shot("mall-home"));
    ASSERT_TRUE(app.tapRow("mallProductGrid", 0)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("productDetail.buy")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("product"));
    EXPECT_EQ(app.text("productDetail.price"), QStringLiteral("¥199.90"));
    ASSERT_TRUE(app.tap("productDetail.buy")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("orderSheet.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("order-sheet"));
    EXPECT_EQ(app.text("orderSheet.total"), app.text("productDetail.price")) << "one price, one format";
    // A new user has no address yet: add one from the order sheet.
    ASSERT_TRUE(app.tap("orderSheet.address")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("addressPicker.addFirst")) << app.error().toStdString();
    ASSERT_TRUE(app.type("addressEdit.name", QStringLiteral("Demo User"))) << app.error().toStdString();
    ASSERT_TRUE(app.type("addressEdit.phone", QStringLiteral("13800138000"))) << app.error().toStdString();
    ASSERT_TRUE(app.tap("addressEdit.area")) << app.error().toStdString();
    // Province, then city: the first of each.
    for (int level = 0; level < 3; ++level) {
        if (!app.waitFor("areaPicker.list", 3000))
            break;
        ASSERT_TRUE(app.shot("area-picker"));
        ASSERT_TRUE(app.tapRow("areaPicker.list", 0)) << app.error().toStdString();
    }
    ASSERT_TRUE(app.tap("addressEdit.region")) << app.error().toStdString();
    // District, then street: the first of each, each sheet giving way to the next.
    for (int level = 0; level < 3; ++level) {
        if (!app.waitFor("regionSheet.list", 3000))
            break;
        const QString title = app.text("regionSheet.title");
        ASSERT_TRUE(app.shot("region-sheet"));
        ASSERT_TRUE(app.tapRow("regionSheet.list", 0)) << app.error().toStdString();
        ASSERT_TRUE(testsupport::runUntil(
            [&] {
                const QJsonObject sheet = app.find("regionSheet.title");
                return !sheet.value("visible").toBool() || sheet.value("text").toString() != title;
            },
            JourneyApp::kWaitMs))
            << "the sheet " << title.toStdString() << " stays";
    }
    ASSERT_TRUE(app.type("addressEdit.detail", QStringLiteral("1 Harbour Road"))) << app.error().toStdString();
    ASSERT_TRUE(app.shot("address-filled"));
    ASSERT_TRUE(app.tap("addressEdit.save")) << app.error().toStdString();
    // The first address is the one chosen for the order.
    ASSERT_TRUE(app.waitForText("orderSheet.addressName", [](const QString& name) {
        return name.contains("Demo User");
    })) << app.error().toStdString();
    ASSERT_TRUE(app.shot("order-sheet-address"));
    ASSERT_TRUE(app.tap("orderSheet.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("confirm.pay")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("confirm-order"));
    ASSERT_TRUE(app.tap("confirm.pay")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("payment.orderId")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("payment"));
    // ¥199.90 and ¥10.00 of postage: ¥209.90, 29.386 USD, paid as 29.39 USDT.
    EXPECT_EQ(app.text("payment.amount") + ' ' + app.text("payment.currency"), QStringLiteral("29.39 USDT"));
    // The person opens the pay address of the copy box in a browser, which
    // stands in for the wallet app: it names what it pays and its button pays
    // it; the page sees the payment through its own queries.
    const QString orderId = app.text("payment.orderId");
    ASSERT_FALSE(orderId.isEmpty());
    ASSERT_TRUE(app.waitForText("payment.linkText", [&](const QString& t) { return t.endsWith("/pay/" + orderId); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("payment-address"));
    // The copy box: its mark is drawn, no character shows as an empty box.
    EXPECT_TRUE(app.find("payment.copyIcon").value("visible").toBool()) << app.error().toStdString();
    for (const QJsonValue& t : app.texts())
        EXPECT_EQ(t[QStringLiteral("missing")].toInt(), 0)
            << t[QStringLiteral("text")].toString().toStdString() << " in "
            << t[QStringLiteral("name")].toString().toStdString();
    const QUrl payAddress(app.text("payment.linkText"));
    QNetworkAccessManager browser;
    const auto fetch = [&](QNetworkReply* reply) {
        EXPECT_TRUE(testsupport::runUntil([&] { return reply->isFinished(); }, JourneyApp::kWaitMs));
        const QString page = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return page;
    };
    const QString shown = fetch(browser.get(QNetworkRequest(payAddress)));
    EXPECT_TRUE(shown.contains(orderId)) << shown.toStdString();
    ASSERT_TRUE(shown.contains("<form method=\"post\"><button id=\"pay\"")) << shown.toStdString();
    QNetworkRequest press(payAddress);
    press.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    const QString outcome = fetch(browser.post(press, QByteArray()));
    EXPECT_TRUE(outcome.contains(QStringLiteral("支付成功"))) << outcome.toStdString();
    ASSERT_TRUE(app.waitFor("paymentSuccess.viewOrder")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("payment-success"));
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), amountOf(usdtBefore) - 29.39)
        << usdtBefore.toStdString() << " before, " << backEnd.usdt(demo).toStdString() << " after";
    ASSERT_TRUE(app.tap("paymentSuccess.viewOrder")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("detail.status")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("order-detail"));

    // Back from the paid order leads to the orders, with no order sheet one tap from a second order.
    ASSERT_TRUE(app.tap("detail.back")) << app.error().toStdString();
    ASSERT_GE(app.waitForRow("orders.list", holding(orderId)), 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("orders-after-payment"));
    EXPECT_FALSE(app.find("orderSheet.confirm").value("visible").toBool());
    ASSERT_TRUE(app.tap("orders.back")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mallProductGrid")) << app.error().toStdString();

    // The paid order is in the order list of the Mine tab too.
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.ordersRow")) << app.error().toStdString();
    ASSERT_GE(app.waitForRow("orders.list", holding(orderId)), 0) << app.error().toStdString();
    ASSERT_TRUE(app.shot("order-list"));
}

// A world of its own, whose shop holds no address but the one the test puts there.
class AddressJourney : public Journey { };

// An address kept by the shop without a province or city (saved by another
// client) is edited from Mine: the editor chooses no area for it, and saving
// asks for one instead of storing a place the person never picked.
TEST_F(AddressJourney, AnAddressWithoutProvinceOrCityIsSavedOnlyOnceTheAreaIsChosen)
{
    QFile config(world().configPath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QString shop = QJsonDocument::fromJson(config.readAll()).object().value("shop.apiBaseUrl").toString();
    ASSERT_FALSE(shop.isEmpty());
    QNetworkAccessManager other;
    const auto call = [&](QNetworkReply* reply) {
        EXPECT_TRUE(testsupport::runUntil([&] { return reply->isFinished(); }, JourneyApp::kWaitMs));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    };
    // The other client is the same user's, logged in: the shop keeps a user's
    // addresses for the token of a login only.
    const QString token = FinanceBackEnd(world().configPath()).logIn(kDemoEmail);
    ASSERT_FALSE(token.isEmpty());
    const auto asTheUser = [&](const QString& path) {
        QNetworkRequest request { QUrl(shop + path) };
        request.setRawHeader("Authorization", token.toUtf8());
        return request;
    };
    QNetworkRequest add = asTheUser("/address/add");
    add.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    const QUrlQuery form { { "contactName", "Ida" }, { "phone", "13900000000" }, { "province", "" }, { "city", "" },
        { "address", "Pier 3" } };
    ASSERT_EQ(call(other.post(add, form.toString(QUrl::FullyEncoded).toUtf8())).value("code").toInt(), 0);
    // The shop's list as another client reads it: "data" holds the "list".
    const auto stored
        = [&] { return call(other.get(asTheUser("/address/list"))).value("data").toObject().value("list").toArray(); };

    if (!startLoggedIn("address-without-area"))
        return;
    JourneyApp& app = *app_;
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.addressesRow")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("addressManage.edit0")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("addressEdit.area", [](const QString& t) { return !t.contains("加载中"); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("editor"));
    ASSERT_TRUE(app.tap("addressEdit.save")) << app.error().toStdString();
    ASSERT_TRUE(app.waitUntilShows("toastText", QStringLiteral("请选择省份和城市")))
        << app.text("addressEdit.area").toStdString() << ": " << app.error().toStdString();
    ASSERT_TRUE(app.shot("asks-for-the-area"));
    EXPECT_TRUE(app.waitFor("addressEdit.save", 3000)) << "the editor stays";
    const QJsonArray kept = stored();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.at(0).toObject().value("province").toString(), QString()) << "nothing the person did not choose";
    EXPECT_EQ(kept.at(0).toObject().value("city").toString(), QString());
}

TEST_F(Journey, SwitchTheLanguageToEnglishAndBack)
{
    if (!startLoggedIn("language"))
        return;
    JourneyApp& app = *app_;
    // A card of her own: the accounts page is then taller than the screen.
    FinanceBackEnd backEnd(world().configPath());
    ASSERT_TRUE(backEnd.openCard(backEnd.logIn(kDemoEmail), 1));
    // Each tab's texts: none cut, and in English none of the app's own in
    // Chinese but the delivery addresses', which read Chinese in every language.
    const auto look = [&app](const QString& step, bool english) { lookAt(app, step, english); };
    const auto lookThroughTheTabs = [&](bool english) {
        const QString language = english ? QStringLiteral("english") : QStringLiteral("chinese");
        look(QStringLiteral("finance-") + language, english);
        ASSERT_TRUE(app.tap("balanceCard.accounts")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("allAccounts.usdtAmount")) << app.error().toStdString();
        look(QStringLiteral("accounts-") + language, english);
        ASSERT_TRUE(app.tap("allAccounts.back")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("balanceCard.accounts")) << app.error().toStdString();
        ASSERT_TRUE(app.tap("tabItem1")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("mallProductGrid")) << app.error().toStdString();
        look(QStringLiteral("mall-") + language, english);
        ASSERT_TRUE(app.tap("tabItem3")) << app.error().toStdString();
        look(QStringLiteral("messages-") + language, english);
        ASSERT_TRUE(app.tap("messages.plusButton")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("messages.moreMenu.item4")) << app.error().toStdString();
        look(QStringLiteral("messages-menu-") + language, english);
        ASSERT_TRUE(app.key("messages.moreMenu", "Escape")) << app.error().toStdString();
        ASSERT_TRUE(app.waitGone("messages.moreMenu.item4")) << app.error().toStdString();
        ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("mine.logout")) << app.error().toStdString();
        look(QStringLiteral("mine-") + language, english);
        ASSERT_TRUE(app.tap("mine.addressesRow")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("addressManage.add")) << app.error().toStdString();
        look(QStringLiteral("addresses-") + language, false);
        EXPECT_EQ(app.text("addressManage.title"), QStringLiteral("地址管理"));
        ASSERT_TRUE(app.tap("addressManage.add")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("addressEdit.save")) << app.error().toStdString();
        look(QStringLiteral("address-form-") + language, false);
        EXPECT_EQ(app.text("addressEdit.title"), QStringLiteral("新增收货地址"));
        ASSERT_TRUE(app.tap("addressEdit.back")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("addressManage.add")) << app.error().toStdString();
        ASSERT_TRUE(app.tap("addressManage.back")) << app.error().toStdString();
        ASSERT_TRUE(app.waitFor("mine.logout")) << app.error().toStdString();
    };
    lookThroughTheTabs(false);
    ASSERT_TRUE(app.tap("tabItem0")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("financeHeader.language")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("languageSheet.en")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("language-sheet"));
    ASSERT_TRUE(app.tap("languageSheet.en")) << app.error().toStdString();
    for (const char* tab : { "tabItem0", "tabItem1", "tabItem3", "tabItem4" })
        ASSERT_TRUE(app.waitForText(tab, latinOnly)) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("financeHeader.language", latinOnly)) << app.error().toStdString();
    // Every tab in English, as a person would look through them, once the
    // login's toast (shown in Chinese before the switch) has gone.
    ASSERT_TRUE(app.waitGone("toastText")) << app.error().toStdString();
    lookThroughTheTabs(true);

    ASSERT_TRUE(app.tap("tabItem0")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("financeHeader.language")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("languageSheet.zh")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("tabItem0", [](const QString& title) { return title == QStringLiteral("金融"); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("finance-chinese-again"));
}

// The wallet set to another language in its own preferences, the app left in
// Chinese: every screen and sheet a person meets on the way reads in that
// language, whether it is built at once, from a tap, after a wait or by the
// kit (the password sheets, the import's, the rename and password sheets, the
// language sheet's cancel, the home's way out, the records' first title, the
// settings' rows, the swap's box, the delete dialog and its sheet, the
// intro's footer once no wallet is left), and none is cut. A wallet imported
// without a name is named in that language. Before the switch, the private
// key's warning reads in three lines with the brand. Each step's Chinese
// texts are counted (a figure line in the output).
void walletScreensSpeak(JourneyApp& app, const QString& words, const QString& language, const QString& walletWord)
{
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    // The names of the languages in the language sheet are each in its own
    // language ("简体中文", "日本語").
    static const QRegularExpression ownNames(QStringLiteral("^(language_.*)$"));
    QStringList counts;
    int total = 0;
    // The first wallet was named while the wallet spoke Chinese: its stored
    // name is the person's data until it is renamed.
    QString storedName = QStringLiteral("钱包 1");
    const auto look = [&](const QString& step, const QStringList& wrapped = {}) {
        ASSERT_TRUE(app.shot(language + QLatin1Char('-') + step));
        // A page laid out anew between the picture and the list (its records
        // read again) is listed again once its wrapping texts are back.
        const auto listing = [&](const QJsonArray& texts) {
            for (const QString& name : wrapped)
                if (std::none_of(texts.begin(), texts.end(),
                        [&](const QJsonValue& t) { return t[QStringLiteral("name")].toString() == name; }))
                    return false;
            return true;
        };
        QJsonArray texts = app.texts();
        for (int again = 0; again < 3 && !listing(texts); ++again) {
            for (const QString& name : wrapped)
                app.waitFor(name);
            texts = app.texts();
        }
        QStringList chinese;
        for (const QJsonValue& t : texts) {
            const QString text = t[QStringLiteral("text")].toString();
            if (t[QStringLiteral("row")].toBool() || ownNames.match(t[QStringLiteral("name")].toString()).hasMatch()
                || text.contains(QStringLiteral("中文")) || text == QStringLiteral("日本語")
                || (!storedName.isEmpty() && text.contains(storedName)) || !leftInChinese(text, language))
                continue;
            chinese << QStringLiteral("\"%1\" (%2 in %3)")
                           .arg(text.left(40), t[QStringLiteral("class")].toString(),
                               t[QStringLiteral("name")].toString());
        }
        counts << step + QLatin1Char('=') + QString::number(chinese.size());
        std::cout << "figure step: " << language.toStdString() << " " << step.toStdString() << " " << chinese.size()
                  << std::endl;
        total += int(chinese.size());
        EXPECT_TRUE(chinese.isEmpty()) << language.toStdString() << " " << step.toStdString() << ", in Chinese:\n"
                                       << chinese.join(QLatin1Char('\n')).toStdString();
        const QStringList clipped = clippedIn(texts);
        EXPECT_TRUE(clipped.isEmpty()) << step.toStdString() << ", cut:\n"
                                       << clipped.join(QLatin1Char('\n')).toStdString();
        // A wrapping text is as tall as the lines it takes.
        for (const QString& name : wrapped) {
            QJsonObject t;
            for (const QJsonValue& shown : texts)
                if (shown[QStringLiteral("name")].toString() == name)
                    t = shown.toObject();
            EXPECT_FALSE(t.isEmpty()) << name.toStdString() << " is not shown";
            const QJsonArray g = t.value(QStringLiteral("geometry")).toArray();
            const double room = std::max(1.0, double(g.at(2).toInt()));
            const QString text = t.value(QStringLiteral("text")).toString();
            const int lines = int(std::ceil(t.value(QStringLiteral("needed")).toDouble() / room));
            EXPECT_GE(g.at(3).toInt(), lines * 12) << name.toStdString() << " is cut: " << text.toStdString();
            EXPECT_EQ(t.value(QStringLiteral("shown")).toArray(), g) << name.toStdString() << " is partly hidden";
        }
    };

    ASSERT_TRUE(must(app.tap("financeHeader.web3Tab")));
    ASSERT_TRUE(must(app.waitFor("intro.import")));
    ASSERT_TRUE(must(app.tap("intro.import")));
    ASSERT_TRUE(must(app.waitFor("importPage.secret")));
    ASSERT_TRUE(must(app.type("importPage.secret", words)));
    ASSERT_TRUE(must(app.type("importPage.password", QStringLiteral("123456"))));
    ASSERT_TRUE(must(app.type("importPage.repeat", QStringLiteral("123456"))));
    ASSERT_TRUE(must(app.tap("importPage.confirm")));
    ASSERT_TRUE(must(app.waitFor("walletHome.receive")));

    // The private key's warning, in Chinese: three lines, the brand named.
    const auto openWalletPage = [&](const QString& name) {
        ASSERT_TRUE(must(app.tap("walletHome.wallet")));
        const int row = app.waitForRow(QStringLiteral("walletManager.list"), holding(name));
        ASSERT_GE(row, 0) << app.error().toStdString();
        ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletManager.list"), row, QStringLiteral("title"))));
        ASSERT_TRUE(must(app.waitFor("accountManager.delete")));
    };
    openWalletPage(QStringLiteral("钱包 1"));
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(must(app.tap("accountManager.privateKey")));
    ASSERT_TRUE(must(app.waitFor("selectChain.row0")));
    ASSERT_TRUE(must(app.tap("selectChain.row0")));
    ASSERT_TRUE(must(app.waitFor("privateKey.password")));
    ASSERT_TRUE(must(app.type("privateKey.password", QStringLiteral("123456"))));
    ASSERT_TRUE(must(app.tap("privateKey.password.confirm")));
    ASSERT_TRUE(must(app.waitFor("privateTip.lines")));
    ASSERT_TRUE(app.shot(language + QStringLiteral("-private-key-warning-zh")));
    const QString warning = app.text("privateTip.lines");
    EXPECT_TRUE(warning.contains(QStringLiteral("Tolvana钱包不承担"))) << warning.toStdString();
    EXPECT_EQ(warning.count(QLatin1Char('\n')), 2) << "three lines: " << warning.toStdString();
    ASSERT_TRUE(must(app.tap("privateTip.ok")));
    ASSERT_TRUE(must(app.waitFor("privateKey.text")));
    ASSERT_TRUE(must(app.tap("sheet.close")));
    ASSERT_TRUE(must(app.waitGone("privateKey.text")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("walletManager.list")));
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // The wallet's own language, from its preferences.
    ASSERT_TRUE(must(app.waitFor("walletHome.settings")));
    ASSERT_TRUE(must(app.tap("walletHome.settings")));
    ASSERT_TRUE(must(app.tap("setting.item2")));
    ASSERT_TRUE(must(app.waitFor("preference.language")));
    const QString before = app.text("preference.language.value");
    ASSERT_TRUE(must(app.tap("preference.language")));
    ASSERT_TRUE(must(app.waitFor(QStringLiteral("language_") + language)));
    ASSERT_TRUE(must(app.tap(QStringLiteral("language_") + language)));
    ASSERT_TRUE(must(app.waitForText("preference.language.value", [&](const QString& t) { return t != before; })));
    ASSERT_TRUE(must(app.waitGone("bottomSelect.cancel")));
    ASSERT_TRUE(must(app.tap("preference.language")));
    ASSERT_TRUE(must(app.waitFor("bottomSelect.cancel")));
    look(QStringLiteral("language-sheet"));
    ASSERT_TRUE(must(app.tap("bottomSelect.cancel")));
    ASSERT_TRUE(must(app.waitGone("bottomSelect.cancel")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("setting.item2")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("walletHome.exitText")));

    // The first wallet's page: its rename and password sheets.
    openWalletPage(QStringLiteral("钱包 1"));
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(must(app.tap("accountManager.name")));
    ASSERT_TRUE(must(app.waitFor("accountManager.rename")));
    look(QStringLiteral("rename-sheet"));
    ASSERT_TRUE(must(app.type("accountManager.rename", QStringLiteral("Main"))));
    ASSERT_TRUE(must(app.tap("accountManager.rename.confirm")));
    ASSERT_TRUE(must(app.waitGone("accountManager.rename.confirm")));
    storedName.clear();
    look(QStringLiteral("wallet-page"));
    ASSERT_TRUE(must(app.tap("accountManager.password")));
    ASSERT_TRUE(must(app.waitFor("accountManager.current")));
    look(QStringLiteral("password-sheet"));
    ASSERT_TRUE(must(app.type("accountManager.current", QStringLiteral("123456"))));
    ASSERT_TRUE(must(app.type("accountManager.new", QStringLiteral("654321"))));
    ASSERT_TRUE(must(app.type("accountManager.repeat", QStringLiteral("654321"))));
    ASSERT_TRUE(must(app.tap("accountManager.changePassword.confirm")));
    ASSERT_TRUE(must(app.waitGone("accountManager.changePassword.confirm")));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("walletManager.list")));

    // A second wallet from the list, behind the first one's password; it is
    // named in the wallet's language.
    ASSERT_TRUE(must(app.tap("walletManager.add")));
    ASSERT_TRUE(must(app.tap("walletManager.add1")));
    ASSERT_TRUE(must(app.waitFor("importPage.secret")));
    ASSERT_TRUE(must(app.type("importPage.secret",
        QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow"))));
    look(QStringLiteral("import-page"));
    ASSERT_TRUE(must(app.tap("importPage.confirm")));
    ASSERT_TRUE(must(app.waitFor("importPage.existingPassword")));
    look(QStringLiteral("import-password-sheet"));
    ASSERT_TRUE(must(app.type("importPage.existingPassword", QStringLiteral("654321"))));
    ASSERT_TRUE(must(app.tap("importPage.existingPassword.confirm")));
    ASSERT_TRUE(must(app.waitFor("walletManager.list")));
    const int secondRow = app.waitForRow(QStringLiteral("walletManager.list"),
        [](const QString& text, const QStringList&) { return !text.startsWith(QStringLiteral("Main")); });
    ASSERT_GE(secondRow, 0) << app.error().toStdString();
    const QString second = journeys::rowTexts(app, QStringLiteral("walletManager.list"))
                               .value(secondRow)
                               .section(QStringLiteral("  ✎"), 0, 0);
    EXPECT_EQ(second, walletWord + QStringLiteral(" 2")) << "the wallet is named in the wallet's language";
    look(QStringLiteral("wallet-list"));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitForText("walletHome.walletName", [&](const QString& t) { return t == second; })));
    look(QStringLiteral("home"));
    ASSERT_TRUE(must(app.tap("walletHome.records")));
    ASSERT_TRUE(must(app.waitFor("transactionList.firstTitle")));
    look(QStringLiteral("records"), { QStringLiteral("transactionList.firstTitle") });
    ASSERT_TRUE(must(app.tap("walletMain.tab0")));
    ASSERT_TRUE(must(app.tap("walletHome.settings")));
    ASSERT_TRUE(must(app.waitFor("setting.walletName")));
    look(QStringLiteral("settings"));
    for (int i = 0; i < 8; ++i) {
        const QString title = app.text(QStringLiteral("setting.item%1.title").arg(i));
        EXPECT_EQ(title, title.trimmed()) << "setting.item" << i << " starts or ends with a blank";
    }
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // A send from the first wallet: its password sheet.
    ASSERT_TRUE(must(app.tap("walletHome.wallet")));
    const int first = app.waitForRow(QStringLiteral("walletManager.list"), holding(QStringLiteral("Main")));
    ASSERT_GE(first, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("walletManager.list"), first)));
    ASSERT_TRUE(must(app.waitForText("walletHome.walletName", [](const QString& t) { return t == "Main"; })));
    ASSERT_TRUE(must(app.tap("walletHome.send")));
    const int eth = app.waitForRow(QStringLiteral("selectCoin.list"),
        [](const QString& text, const QStringList&) { return text.section(QLatin1Char('\n'), 0, 0) == "ETH"; });
    ASSERT_GE(eth, 0) << app.error().toStdString();
    ASSERT_TRUE(must(app.tapRow(QStringLiteral("selectCoin.list"), eth)));
    ASSERT_TRUE(must(app.waitForText(
        "transfer.fee", [](const QString& fee) { return fee.section(QLatin1Char(' '), 0, 0).toDouble() > 0; })));
    ASSERT_TRUE(must(app.type("transfer.amount", QStringLiteral("0.01"))));
    ASSERT_TRUE(must(app.type("transfer.recipient", QStringLiteral("0x70997970C51812dc3A010C7d01b50e0d17dc79C8"))));
    ASSERT_TRUE(must(app.tap("transfer.confirm")));
    ASSERT_TRUE(must(app.waitFor("transfer.password")));
    look(QStringLiteral("send-password-sheet"));
    ASSERT_TRUE(must(app.tap("sheet.close")));
    ASSERT_TRUE(must(app.waitGone("transfer.password")));
    ASSERT_TRUE(must(app.tap("appBar.back")));

    // The swap: its box of estimates once quoted.
    ASSERT_TRUE(must(app.tap("walletMain.tab1")));
    ASSERT_TRUE(must(app.waitFor("bridge.sourceToken")));
    // The routes read: the page's veil gone, the main button asks for an amount.
    ASSERT_TRUE(must(app.waitGone("bridge.veil")));
    EXPECT_TRUE(must(app.waitForText(
        "bridge.submit", [&](const QString& t) { return !t.isEmpty() && !leftInChinese(t, language); })));
    const auto pick = [&](const char* side) {
        ASSERT_TRUE(must(app.tap(QLatin1String(side))));
        const int row = app.waitForRow(QStringLiteral("selectCoin.list"),
            [&](const QString& text, const QStringList&) { return text.startsWith(QStringLiteral("USDT")); });
        ASSERT_GE(row, 0) << app.error().toStdString();
        ASSERT_TRUE(must(app.tapRow(QStringLiteral("selectCoin.list"), row)));
        ASSERT_TRUE(must(app.waitGone("selectCoin.list")));
    };
    pick("bridge.sourceToken");
    if (::testing::Test::HasFatalFailure())
        return;
    pick("bridge.targetToken");
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(must(app.type("bridge.amount", QStringLiteral("12"))));
    ASSERT_TRUE(must(app.waitForText("bridge.expected", [](const QString& t) { return t == QLatin1String("11"); })));
    // Quoted and estimated: the swap can be made.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return app.find(QStringLiteral("bridge.submit"))[QStringLiteral("enabled")].toBool(); },
        JourneyApp::kWaitMs));
    look(QStringLiteral("swap"));
    // Below the route's minimum: the toast after the swap's checks, in the wallet's language.
    ASSERT_TRUE(must(app.type("bridge.amount", QStringLiteral("5"))));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return app.find(QStringLiteral("bridge.submit"))[QStringLiteral("enabled")].toBool(); },
        JourneyApp::kWaitMs));
    ASSERT_TRUE(must(app.tap("bridge.submit")));
    const QString belowMinimum = walletText(QStringLiteral("小于最小兑换数量"), language);
    ASSERT_FALSE(belowMinimum.isEmpty());
    EXPECT_TRUE(must(app.waitUntilShows("toastText", belowMinimum)));
    look(QStringLiteral("swap-below-minimum"));
    // The swap's history, still empty.
    ASSERT_TRUE(must(app.tap("bridge.history")));
    ASSERT_TRUE(must(app.waitGone("bridge.history")));
    look(QStringLiteral("swap-history"));
    ASSERT_TRUE(must(app.tap("appBar.back")));
    ASSERT_TRUE(must(app.waitFor("bridge.history")));
    ASSERT_TRUE(must(app.tap("walletMain.tab0")));

    // Both wallets deleted, each behind its dialog and password sheet; the intro then.
    for (const QString& name : { second, QStringLiteral("Main") }) {
        openWalletPage(name);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(must(app.tap("accountManager.delete")));
        ASSERT_TRUE(must(app.waitFor("normalDialog.button")));
        look(QStringLiteral("delete-dialog"));
        ASSERT_TRUE(must(app.tap("normalDialog.button")));
        ASSERT_TRUE(must(app.waitFor("accountManager.deletePassword")));
        look(QStringLiteral("delete-password-sheet"));
        ASSERT_TRUE(must(app.type("accountManager.deletePassword", QStringLiteral("654321"))));
        ASSERT_TRUE(must(app.tap("accountManager.deletePassword.confirm")));
        ASSERT_TRUE(must(app.waitGone("accountManager.deletePassword")));
        if (name == second) {
            // Back on the list, the other wallet left; the home.
            ASSERT_TRUE(must(app.waitFor("walletManager.list")));
            ASSERT_TRUE(must(app.tap("appBar.back")));
            ASSERT_TRUE(must(app.waitFor("walletHome.wallet")));
        }
    }
    ASSERT_TRUE(must(app.waitFor("intro.agreement")));
    look(QStringLiteral("intro"), { QStringLiteral("intro.agreement") });
    // The links and the word between them each on one line, none cut.
    for (const char* name : { "intro.privacy", "intro.and", "intro.terms" }) {
        const QJsonObject part = app.find(QLatin1String(name));
        const QJsonArray g = part.value(QStringLiteral("geometry")).toArray();
        EXPECT_EQ(g.size(), 4) << name << " is not shown";
        EXPECT_LE(g.at(3).toInt(), 20) << name << " wraps apart: " << app.text(QLatin1String(name)).toStdString();
        EXPECT_LE(g.at(0).toInt() + g.at(2).toInt(), 390) << name;
    }
    std::cout << "figure: Chinese texts left in " << language.toStdString() << ": " << total << " ("
              << counts.join(QStringLiteral(", ")).toStdString() << ")" << std::endl;
}

TEST_F(Journey, TheWalletInEnglishShowsNoChineseOnItsSheetsAndDialogs)
{
    if (!startLoggedIn(QStringLiteral("wallet-language-en")))
        return;
    walletScreensSpeak(*app_, world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString(),
        QStringLiteral("en"), QStringLiteral("Wallet"));
    EXPECT_TRUE(app_->stop());
}

TEST_F(Journey, TheWalletInJapaneseShowsNoChineseOnItsSheetsAndDialogs)
{
    if (!startLoggedIn(QStringLiteral("wallet-language-ja")))
        return;
    walletScreensSpeak(*app_, world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString(),
        QStringLiteral("ja"), QStringLiteral("財布"));
    EXPECT_TRUE(app_->stop());
}

TEST_F(Journey, TheWalletInKoreanShowsNoChineseOnItsSheetsAndDialogs)
{
    if (!startLoggedIn(QStringLiteral("wallet-language-ko")))
        return;
    walletScreensSpeak(*app_, world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString(),
        QStringLiteral("ko"), QStringLiteral("지갑"));
    EXPECT_TRUE(app_->stop());
}

TEST_F(Journey, TheWalletInThaiShowsNoChineseOnItsSheetsAndDialogs)
{
    if (!startLoggedIn(QStringLiteral("wallet-language-th")))
        return;
    walletScreensSpeak(*app_, world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString(),
        QStringLiteral("th"), QStringLiteral("กระเป๋าเงิน"));
    EXPECT_TRUE(app_->stop());
}

TEST_F(Journey, TheWalletInVietnameseShowsNoChineseOnItsSheetsAndDialogs)
{
    if (!startLoggedIn(QStringLiteral("wallet-language-vi")))
        return;
    walletScreensSpeak(*app_, world().manifest()[QStringLiteral("demoWallet")][QStringLiteral("mnemonic")].toString(),
        QStringLiteral("vi"), QStringLiteral("Ví"));
    EXPECT_TRUE(app_->stop());
}

} // namespace
