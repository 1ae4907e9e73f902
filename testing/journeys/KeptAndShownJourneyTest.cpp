// Journeys one step off the main paths, through the real program on the local
// world: what a person changes stays through the next change and the next
// start (a wallet's name through its password change, a friend's remark, the
// wallet's own language), clearing a chat's history leaves the screen usable,
// a dialog with a field takes typing at once, and a long name is cut at its
// end instead of widening its page.
#include "JourneyFixture.h"
#include "harness/TestSupport.h"
#include "os/LibSqlite.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace journeys;

namespace {
// The widget lies inside the phone's window, as wide as it is at most.
::testing::AssertionResult insideTheWindow(JourneyApp& app, const QString& name)
{
    const QJsonArray g = app.find(name).value(QStringLiteral("geometry")).toArray();
    if (g.size() != 4)
        return ::testing::AssertionFailure() << name.toStdString() << " not found";
    if (g.at(0).toInt() < 0 || g.at(0).toInt() + g.at(2).toInt() > 390)
        return ::testing::AssertionFailure()
            << name.toStdString() << " reaches from x " << g.at(0).toInt() << " over " << g.at(2).toInt();
    return ::testing::AssertionSuccess();
}

using KeptAndShownJourney = journeys::Journey;

// A 14-character nickname on the Mine home: one line cut at its end, the QR
// button and the chevrons in the window, nothing scrolls sideways.
TEST_F(KeptAndShownJourney, ALongNicknameIsCutAtItsEndOnTheMineHome)
{
    if (!startLoggedIn(QStringLiteral("long-nickname"), QStringLiteral("nova@tolvana.app")))
        return;
    JourneyApp& app = *app_;
    const auto must = [&](bool done) {
        return done ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << app.error().toStdString();
    };
    const QString nickname = QStringLiteral("星期四晚上合唱团第二排女低音");
    ASSERT_EQ(nickname.size(), 14);
    ASSERT_TRUE(must(app.tap("tabItem4")));
    ASSERT_TRUE(must(app.waitFor("mine.header")));
    ASSERT_TRUE(must(app.tap("mine.header")));
    ASSERT_TRUE(must(app.tap("ownProfile.nicknameRow")));
    ASSERT_TRUE(must(app.type("ownProfile.sheet.field", nickname)));
    ASSERT_TRUE(must(app.tap("ownProfile.sheet.save")));
    ASSERT_TRUE(must(app.waitForText("ownProfile.name", [&](const QString& t) { return nickname.startsWith(t.chopped(1)); })));
    ASSERT_TRUE(app.shot("profile-long-nickname"));
    EXPECT_EQ(app.sideways(), QStringList()) << "the profile scrolls sideways";
    ASSERT_TRUE(must(app.tap("ownProfile.back")));
    ASSERT_TRUE(must(app.waitFor("mine.header")));
    ASSERT_TRUE(must(app.waitForText("mine.nickname", [&](const QString& t) { return t != "---"; })));
    ASSERT_TRUE(app.shot("mine-long-nickname"));
    const QString shown = app.text("mine.nickname");
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")) && nickname.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(app.sideways(), QStringList()) << "the Mine home scrolls sideways";
    for (const char* name : { "mine.header", "mine.nickname", "mine.email", "mine.qr" })
        EXPECT_TRUE(insideTheWindow(app, QLatin1String(name)));
}

} // namespace
