// The native meeting list's decisions, without its widgets.
#include "meeting/meeting/MeetingListLogic.h"

#include "app/LanguageManager.h"
#include "im/base/AppHooks.h"
#include "im/base/UserEntity.h"
#include "meeting/meeting/MeetingListTexts.h"

#include <QJsonObject>
#include <gtest/gtest.h>

TEST(MeetingListLogic, DurationField)
{
    const struct {
        const char* field;
        int minutes;
    } cases[] = { { "", 60 }, { "0", 60 }, { "-5", 60 }, { "abc", 60 }, { "90", 90 }, { "90abc", 90 }, { " 15", 15 },
        { "1", 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(MeetingListLogic::parseDuration(QString::fromUtf8(c.field)), c.minutes) << c.field;
    EXPECT_EQ(MeetingListLogic::meetingNameFromTopic(QString()), "新会议");
    EXPECT_EQ(MeetingListLogic::meetingNameFromTopic(QStringLiteral("周会")), "周会");
}

TEST(MeetingListLogic, OnlyTheHostMayDelete)
{
    MeetingInfo m;
    const struct {
        const char* hostId;
        const char* localUser;
        bool deletable;
    } cases[]
        = { { "42", "42", true }, { "42", "7", false }, { "", "", false }, { "", "42", false }, { "42", "", false } };
    for (const auto& c : cases) {
        m.setHostId(QString::fromLatin1(c.hostId));
        EXPECT_EQ(MeetingListLogic::canDelete(m, QString::fromLatin1(c.localUser)), c.deletable)
            << c.hostId << "/" << c.localUser;
    }
}

TEST(MeetingListLogic, EmptyAreaStates)
{
    const auto loading = MeetingListLogic::emptyArea(MeetingEmptyState::Loading);
    EXPECT_TRUE(loading.visible);
    EXPECT_EQ(loading.title, "加载中...");
    EXPECT_EQ(loading.hint, "");
    EXPECT_EQ(MeetingListLogic::emptyArea(MeetingEmptyState::Failed).hint, "下拉刷新重试");
    EXPECT_EQ(MeetingListLogic::emptyArea(MeetingEmptyState::Empty).title, "暂无会议");
    EXPECT_FALSE(MeetingListLogic::emptyArea(MeetingEmptyState::Hidden).visible);
    EXPECT_EQ(MeetingListLogic::afterRebuild(false), MeetingEmptyState::Empty);
    EXPECT_EQ(MeetingListLogic::afterRebuild(true), MeetingEmptyState::Hidden);

    // A load refused because another one runs is no failure.
    LanguageManager::provideAppTexts();
    const MeetingAPIError refusal { QStringLiteral("MeetingAPIManager"), -1, QStringLiteral("正在加载中") };
    EXPECT_FALSE(MeetingListLogic::afterLoadError(refusal));
    const MeetingAPIError failed { QStringLiteral("MeetingAPIManager"), -1, QStringLiteral("获取失败") };
    EXPECT_EQ(MeetingListLogic::afterLoadError(failed), MeetingEmptyState::Failed);
    AppHooks::setLocalizedStringProvider({});
}

TEST(MeetingListLogic, RowAndAlertTexts)
{
    const QDateTime start(QDate(2026, 3, 5), QTime(9, 30));
    auto m = MeetingInfo::meetingFromDictionary(QJsonObject { { QStringLiteral("id"), QStringLiteral("m1") },
        { QStringLiteral("room_id"), QStringLiteral("r1") },
        { QStringLiteral("start_time"), start.toMSecsSinceEpoch() }, { QStringLiteral("duration"), 45 } });
    EXPECT_EQ(MeetingListLogic::rowName(*m), "未命名会议");
    EXPECT_EQ(MeetingListLogic::rowHostLine(*m), "主持人: 未知");
    EXPECT_EQ(MeetingListLogic::rowTimeLine(*m, true), "开始于 03-05 09:30 · 45分钟");
    EXPECT_EQ(MeetingListLogic::rowTimeLine(*m, false), "预计 03-05 09:30 · 45分钟");
    EXPECT_EQ(MeetingListLogic::rowBadge(false), " 即将开始 ");
    EXPECT_EQ(MeetingListLogic::detailTitle(*m), "会议详情");
    EXPECT_EQ(MeetingListLogic::detailMessage(*m),
        "会议ID: m1\n房间号: r1\n主持人: 未知\n开始时间: 2026-03-05 09:30\n时长: 45分钟");
    EXPECT_EQ(MeetingListLogic::createdMessage(*m), "会议ID: m1\n房间号: r1");
    m->setMeetingName(QStringLiteral("周会"));
    m->setHostName(QStringLiteral("Ann"));
    EXPECT_EQ(MeetingListLogic::detailTitle(*m), "周会");
    EXPECT_EQ(MeetingListLogic::rowHostLine(*m), "主持人: Ann");

    // The same rows in the app's other languages.
    LanguageManager& language = LanguageManager::sharedManager();
    language.setLanguage(LanguageManager::English);
    EXPECT_EQ(MeetingListLogic::rowHostLine(*m), "Host: Ann");
    EXPECT_EQ(MeetingListLogic::rowTimeLine(*m, true), "Started 03-05 09:30 · 45 min");
    language.setLanguage(LanguageManager::Korean);
    EXPECT_EQ(MeetingListLogic::rowBadge(false), " 곧 시작 ");
    language.setLanguage(LanguageManager::Chinese);
}

TEST(MeetingListLogic, HostIdentityAndPickerBounds)
{
    auto user = std::make_shared<UserEntity>();
    user->setUser_uid(QStringLiteral("42"));
    EXPECT_EQ(MeetingListLogic::hostIdentity(user).hostName, "用户42");
    user->setNickname(QStringLiteral("Ann"));
    EXPECT_EQ(MeetingListLogic::hostIdentity(user).hostName, "Ann");
    EXPECT_EQ(MeetingListLogic::hostIdentity(user).hostId, "42");
    EXPECT_EQ(MeetingListLogic::hostIdentity(nullptr).hostId, "");
    EXPECT_EQ(MeetingListLogic::hostIdentity(nullptr).hostName, "用户");

    const QDateTime now(QDate(2026, 3, 5), QTime(9, 30));
    EXPECT_EQ(MeetingListLogic::clampStart(now.addSecs(-60), now), now);
    EXPECT_EQ(MeetingListLogic::clampStart(now.addDays(31), now), now.addSecs(2592000));
    EXPECT_EQ(MeetingListLogic::clampStart(now.addDays(3), now), now.addDays(3));
}
