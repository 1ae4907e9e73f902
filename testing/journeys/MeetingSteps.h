#pragma once
// Steps the meeting journeys share: opening the meeting list from the Mine
// tab, and scheduling a public meeting whose start is turned back to now.
#include "JourneyApp.h"

#include <gtest/gtest.h>

namespace journeys {

inline void openMeetings(JourneyApp& app)
{
    ASSERT_TRUE(app.tap("tabItem4")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("mine.meetingsRow")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("mine.meetingsRow")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("meeting.list")) << app.error().toStdString();
}

// Fills the schedule sheet (its picture saved as "schedule-sheet") and creates the meeting.
inline void scheduleMeetingNow(JourneyApp& app, const QString& name)
{
    ASSERT_TRUE(app.tap("meeting.schedule")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("scheduleSheet.name")) << app.error().toStdString();
    ASSERT_TRUE(app.type("scheduleSheet.name", name)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("scheduleSheet.startTime")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("dateTimePicker.wheel")) << app.error().toStdString();
    ASSERT_TRUE(app.key("dateTimePicker.wheel", "Down")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("dateTimePicker.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("dateTimePicker.wheel")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("scheduleSheet.public")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("schedule-sheet"));
    ASSERT_TRUE(app.tap("scheduleSheet.create")) << app.error().toStdString();
}

} // namespace journeys
