// Meetings through the real program: Ada opens the meeting list from the Mine
// tab, schedules a public meeting that starts now, and Bob, on a program of
// his own, finds it among all meetings and joins it; Ada then sees him in it.
#include "JourneyFixture.h"
#include "MeetingSteps.h"

#include <gtest/gtest.h>

using journeys::JourneyApp;
using journeys::openMeetings;

namespace {

using MeetingJourney = journeys::Journey;

} // namespace

TEST_F(MeetingJourney, AMeetingScheduledFromMineIsJoinedByAnotherUser)
{
    if (!startLoggedIn("meeting-ada", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;
    openMeetings(ada);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("meeting-list"));

    // The schedule sheet: a public meeting whose start is turned back to now.
    journeys::scheduleMeetingNow(ada, QStringLiteral("Journey sync"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.tap("meeting.allTab")) << ada.error().toStdString();
    ASSERT_GE(ada.waitForRow("meeting.list", journeys::holding(QStringLiteral("Journey sync"))), 0)
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("meeting-created"));

    // Bob finds it among all meetings, ongoing, and joins with the camera off.
    JourneyApp& bob = launchAnother("meeting-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    openMeetings(bob);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(bob.tap("meeting.allTab")) << bob.error().toStdString();
    const int row = bob.waitForRow("meeting.list", [](const QString& text, const QStringList& parts) {
        return text.contains(QLatin1String("Journey sync")) && parts.contains(QLatin1String("join"));
    });
    ASSERT_GE(row, 0) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("meeting-listed"));
    ASSERT_TRUE(bob.tapRow("meeting.list", row, "join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitFor("mediaSheet.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("mediaSheet.microphone.switch")) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("join-settings"));
    ASSERT_TRUE(bob.tap("mediaSheet.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitGone("mediaSheet.join")) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("joined"));

    // Ada's list, reloaded, shows one participant in her meeting. Bob's app
    // tells the meeting server he is in once his conference has let him in,
    // which may come after his sheet closed: Ada reloads until it shows.
    const auto counted = [](const QString& text, const QStringList&) {
        return text.startsWith(QLatin1String("Journey sync"))
            && (text.endsWith(QLatin1String("\n1")) || text.endsWith(QStringLiteral("\n1人")));
    };
    bool seen = false;
    for (int reload = 0; reload < 15 && !seen; ++reload) {
        ASSERT_TRUE(ada.tap("meeting.refresh")) << ada.error().toStdString();
        seen = ada.waitForRow("meeting.list", counted, 3000) >= 0;
    }
    ASSERT_TRUE(seen) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("participant-seen"));
}
