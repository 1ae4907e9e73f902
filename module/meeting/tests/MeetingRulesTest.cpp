#include "ShellTestSupport.h"
#include "meeting/MeetingCreate.h"
#include "meeting/MeetingJoin.h"
#include "meeting/MeetingPageModel.h"
#include "meeting/MeetingTimeTexts.h"

#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace meeting;

namespace {

qint64 at(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
}

MeetingInfo meetingAt(const QString& id, std::optional<qint64> start, qint64 minutes = 60)
{
    MeetingInfo m;
    m.meetingId = id;
    m.startTime = start;
    m.duration = minutes;
    return m;
}

QStringList ids(const QList<MeetingInfo>& list)
{
    QStringList out;
    for (const MeetingInfo& m : list)
        out.append(m.meetingId.value_or(QString()));
    return out;
}

} // namespace

TEST(MeetingTimeTexts, CountdownAndElapsedFollowTheirTables)
{
    const shell::AppStrings en = shell::AppStrings::in(QStringLiteral("en"));
    const shell::AppStrings zh = shell::AppStrings::in(QStringLiteral("zh"));
    const struct {
        qint64 seconds;
        const char* english;
        const char* chinese;
    } countdowns[]
        = { { -5, "Starting soon", "即将开始" }, { 0, "Starting soon", "即将开始" }, { 59, "In 59s", "59秒后开始" },
              { 60, "In 1min", "1分钟后开始" }, { 90, "In 2min", "2分钟后开始" }, { 3599, "In 60min", "60分钟后开始" },
              { 3600, "In 1h", "1小时后" }, { 89 * 60, "In 1h 29m", "1小时29分钟后" }, { 7200, "In 2h", "2小时后" },
              { 86399, "In 23h 59m", "23小时59分钟后" }, { 86400, "In 1d", "1天后" }, { 36 * 3600, "In 2d", "2天后" } };
    for (const auto& c : countdowns) {
        EXPECT_EQ(MeetingTimeTexts::countdown(en, c.seconds), QString::fromUtf8(c.english)) << c.seconds;
        EXPECT_EQ(MeetingTimeTexts::countdown(zh, c.seconds), QString::fromUtf8(c.chinese)) << c.seconds;
    }
    const struct {
        qint64 seconds;
        const char* english;
    } elapsed[] = { { -3, "Just started" }, { 59, "Just started" }, { 60, "1min elapsed" }, { 3599, "59min elapsed" },
        { 3600, "1h elapsed" }, { 3660, "1h 1m elapsed" }, { 7199, "1h 59m elapsed" } };
    for (const auto& c : elapsed)
        EXPECT_EQ(MeetingTimeTexts::elapsed(en, c.seconds), QString::fromUtf8(c.english)) << c.seconds;
    EXPECT_EQ(MeetingTimeTexts::elapsed(zh, 3660), "已进行1小时1分钟");
}

TEST(MeetingTimeTexts, StartTimeLabelsNeverCrossAMonthEnd)
{
    const shell::AppStrings en = shell::AppStrings::in(QStringLiteral("en"));
    const qint64 now = at(2026, 1, 31, 10, 0);
    const struct {
        std::optional<qint64> start;
        const char* value;
        const char* label;
        const char* startTime;
    } cases[] = {
        { std::nullopt, "--", "", "" },
        { at(2026, 1, 31, 9, 5), "09:05", "Today", "Today 09:05" },
        { at(2026, 2, 1, 8, 0), "08:00", "2/1", "2/1 08:00" }, // the next day, but in the next month
        { at(2026, 1, 30, 23, 59), "23:59", "1/30", "1/30 23:59" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingTimeTexts::timeValue(c.start), QString::fromUtf8(c.value));
        EXPECT_EQ(MeetingTimeTexts::timeLabel(en, c.start, now), QString::fromUtf8(c.label));
        EXPECT_EQ(MeetingTimeTexts::startTime(en, c.start, now), QString::fromUtf8(c.startTime));
    }
    EXPECT_EQ(MeetingTimeTexts::timeLabel(en, at(2026, 1, 16, 7, 0), at(2026, 1, 15, 22, 0)), "Tomorrow");
    EXPECT_EQ(MeetingCreate::startTimeText(at(2026, 3, 5, 9, 5), true), "2026年3月5日 09:05");
    EXPECT_EQ(MeetingCreate::startTimeText(at(2026, 3, 5, 9, 5), false), "Mar 5, 2026 09:05");
}

TEST(MeetingList, SectionsSortAtLoadAndTheFilterSplitsPublicFromOwn)
{
    const qint64 now = at(2026, 5, 1, 12, 0);
    QList<MeetingInfo> all { meetingAt("late", now + 7'200'000), meetingAt("nostart", std::nullopt),
        meetingAt("soon", now + 60'000), meetingAt("live", now - 60'000), meetingAt("old", now - 9'000'000),
        meetingAt("older", now - 90'000'000) };
    all[1].status = 0; // no start time: upcoming by its status
    const MeetingSections s = MeetingSections::fromList(all, now);
    EXPECT_EQ(ids(s.ongoing), QStringList({ "live" }));
    EXPECT_EQ(ids(s.upcoming), QStringList({ "nostart", "soon", "late" }));
    EXPECT_EQ(ids(s.ended), QStringList({ "old", "older" }));

    MeetingInfo mine = meetingAt("mine", now);
    mine.hostId = QStringLiteral("u1");
    mine.showToPublic = false;
    MeetingInfo invited = meetingAt("invited", now);
    invited.hostId = QStringLiteral("u2");
    invited.showToPublic = false;
    MeetingInfo ownPublic = meetingAt("ownPublic", now);
    ownPublic.hostId = QStringLiteral("u1");
    MeetingInfo othersPublic = meetingAt("othersPublic", now);
    othersPublic.hostId = QStringLiteral("u2");
    const QList<MeetingInfo> list { mine, invited, ownPublic, othersPublic };
    EXPECT_EQ(ids(MeetingFilter::apply(list, false, "u1")), QStringList({ "ownPublic", "othersPublic" }));
    EXPECT_EQ(ids(MeetingFilter::apply(list, true, "u1")), QStringList({ "mine", "invited", "ownPublic" }));
    EXPECT_EQ(ids(MeetingFilter::apply(list, true, "")), QStringList({ "mine", "invited" }))
        << "without a user only the private meetings count as one's own";
    EXPECT_FALSE(CardBadges::of(invited, true, "u1").host);
    EXPECT_TRUE(CardBadges::of(mine, true, "u1").host);
    EXPECT_FALSE(CardBadges::of(mine, false, "u1").host);

    const ParticipantRow seven = ParticipantRow::of(7);
    EXPECT_EQ(seven.avatars, 5);
    EXPECT_EQ(seven.more, 2);
    EXPECT_EQ(seven.total, 7);

    // The ended section starts collapsed with its count; an empty list shows its empty state.
    const QList<MeetingRow> rows = MeetingRows::build(s, false, "u1", false, false);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().type, MeetingRow::Type::endedHeader);
    EXPECT_EQ(rows.last().count, 2);
    EXPECT_EQ(MeetingRows::build({}, true, "u1", false, false).value(0).type, MeetingRow::Type::myEmpty);
    EXPECT_EQ(MeetingRows::build({}, false, "u1", false, true).value(0).type, MeetingRow::Type::loading);
}

TEST(MeetingJoinRules, TypedIdsRoutesAndTheMapsHandedToTheHost)
{
    EXPECT_EQ(MeetingJoin::normalizeMeetingInput(QStringLiteral("  12 34\t5\n6 ")), "123456");
    EXPECT_EQ(MeetingJoin::normalizeMeetingInput(QStringLiteral(" \t ")), "");

    MeetingInfo conference;
    conference.meetingId = QStringLiteral("m1");
    conference.roomId = QStringLiteral("room-1");
    conference.name = QStringLiteral("Standup");
    conference.password = QStringLiteral("secret");
    EXPECT_EQ(MeetingJoin::routeForTypedId(conference), MeetingJoin::Route::detail);
    EXPECT_EQ(MeetingJoin::routeForJoinButton(conference), MeetingJoin::Route::preJoin);
    const QVariantMap launch = MeetingJoin::launchArguments(conference, false, true, true);
    EXPECT_EQ(launch,
        QVariantMap({ { "roomId", "room-1" }, { "meetingName", "Standup" }, { "isHost", true }, { "meetingId", "m1" },
            { "enableCamera", false }, { "enableMic", true } }));
    EXPECT_EQ(MeetingJoin::launchArguments(MeetingInfo {}, false, false, false).value("roomId"), QString());

    MeetingInfo room = conference;
    room.meetingType = QStringLiteral("voice_room");
    room.roomId.reset();
    EXPECT_EQ(MeetingJoin::routeForTypedId(room), MeetingJoin::Route::voiceRoom);
    EXPECT_EQ(MeetingJoin::voiceRoomReportId(room), "m1") << "a room without a room id reports its meeting id";
    const QVariantMap open = MeetingJoin::voiceRoomArguments(room, "u1", "", "http://a/x.png");
    EXPECT_EQ(open.value("nickname"), QString()) << "the nickname goes unchanged, also when empty";
    EXPECT_FALSE(open.value("meeting").toMap().contains("password")) << "the password never leaves the page";
    EXPECT_EQ(open.value("meeting").toMap().value("meeting_id"), "m1");
}

TEST(MeetingCreateRules, PickerSearchConfirmAndTheRequest)
{
    const QVariantList raw { QVariantMap { { "uid", "a" }, { "remarkName", "Boss" }, { "nickname", "Ann" } },
        QVariantMap { { "uid", "" }, { "nickname", "Nobody" } },
        QVariantMap { { "uid", "b" }, { "remarkName", "" }, { "nickname", "Bob" }, { "avatarUrl", "http://b" } },
        QVariantMap { { "uid", "c" }, { "nickname", "Carla bob" } } };
    const QList<InviteeFriend> friends = MeetingCreate::friendsFrom(QVariantMap { { "friends", raw } });
    ASSERT_EQ(friends.size(), 3) << "entries without a user id are dropped";
    EXPECT_EQ(friends[0].name, "Boss") << "the remark name wins";
    EXPECT_TRUE(MeetingCreate::friendsFrom(QVariant()).isEmpty());

    const struct {
        const char* text;
        QStringList ids;
    } searches[] = { { "", { "a", "b", "c" } }, { "   ", { "a", "b", "c" } }, { "BOB", { "b", "c" } },
        { " bob", { "c" } }, { "zed", {} } };
    for (const auto& c : searches) {
        QStringList found;
        for (const InviteeFriend& f : MeetingCreate::search(friends, QString::fromUtf8(c.text)))
            found.append(f.userId);
        EXPECT_EQ(found, c.ids) << c.text;
    }
    QList<InviteeFriend> chosen = MeetingCreate::confirm({ "c", "gone", "a" }, friends);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].userId, "c");
    EXPECT_TRUE(MeetingCreate::confirm({ "a" }, {}).isEmpty()) << "no friends loaded: confirming empties the list";

    ScheduleForm form = ScheduleForm::fresh(1'000'000);
    EXPECT_EQ(form.startMs, 1'060'000);
    EXPECT_EQ(form.duration, 60);
    EXPECT_FALSE(form.showToPublic);
    form.name = QStringLiteral("  Review  ");
    form.invitees = chosen;
    auto request = MeetingCreate::request(form, "u1", "Ann", "av");
    EXPECT_EQ(request.name, "Review");
    ASSERT_EQ(request.invitees.size(), 2);
    EXPECT_EQ(request.invitees[0].toObject().value("nickname").toString(), "Carla bob");
    form.setShowToPublic(true);
    EXPECT_TRUE(form.invitees.isEmpty());
    form.invitees = chosen; // chosen again after switching on: still not sent
    EXPECT_TRUE(MeetingCreate::request(form, "u1", "Ann", "av").invitees.isEmpty());

    EXPECT_EQ(MeetingCreate::pickerStart(500, 1000), 301'000) << "a passed start opens five minutes ahead";
    EXPECT_EQ(MeetingCreate::pickerStart(5000, 1000), 5000);
    ASSERT_EQ(MeetingCreate::types().size(), 3);
    EXPECT_EQ(MeetingCreate::types()[2].type, "voice_room");
    EXPECT_EQ(MeetingCreate::durations().size(), 7);
    EXPECT_EQ(MeetingCreate::durations().last().minutes, 480);
}
