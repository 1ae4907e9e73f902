#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/IMClientHooks.h"
#include "im/base/LoginInfoToSave.h"
#include "im/base/ORUToolKits.h"
#include "im/base/TimeTool.h"
#include "im/base/UserEntity.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
QJsonObject objectOf(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}
}

TEST(Records, UserReadFromServerJsonTakesNumbersAsTextAndIgnoresUnknownKeys)
{
    const QString json = QStringLiteral(
        R"({"user_uid":400123,"nickname":"小明","user_sex":"1","maxFriend":500,"latest_login_time":1700000000123,)"
        R"("liveStatus":"1","ex15":"x","ex2":"no such property","whatever":{"a":1},"whatsUp":null})");
    const auto user = ORUToolKits::fromJSON<UserEntity>(json);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->user_uid(), QStringLiteral("400123"));
    EXPECT_EQ(user->nickname(), QStringLiteral("小明"));
    EXPECT_EQ(user->maxFriend(), QStringLiteral("500"));
    EXPECT_EQ(user->latest_login_time(), QStringLiteral("1700000000123"));
    EXPECT_EQ(user->liveStatus(), 1);
    EXPECT_EQ(user->ex15(), QStringLiteral("x"));
    EXPECT_TRUE(user->isMan());
    // missing and JSON-null keys leave the text without a value
    EXPECT_TRUE(user->user_mail().isNull());
    EXPECT_TRUE(user->whatsUp().isNull());
}

TEST(Records, NumbersAFieldCannotHoldReadAsZero)
{
    const struct {
        const char* json;
        int liveStatus;
        const char* uid;
    } cases[] = {
        { R"({"liveStatus":2147483647,"user_uid":9007199254740993})", 2147483647, "9007199254740993" },
        { R"({"liveStatus":-2147483648,"user_uid":-12})", -2147483647 - 1, "-12" },
        { R"({"liveStatus":2147483648,"user_uid":0.1})", 0, "0.1" },
        { R"({"liveStatus":1e30,"user_uid":1e30})", 0, "1e+30" },
        { R"({"liveStatus":-1e30,"user_uid":2.5})", 0, "2.5" },
        { R"({"liveStatus":"1e30"})", 0, nullptr },
        { R"({"liveStatus":"99999999999"})", 0, nullptr },
        { R"({"liveStatus":"7.8"})", 7, nullptr },
    };
    for (const auto& c : cases) {
        const auto user = ORUToolKits::fromJSON<UserEntity>(QString::fromLatin1(c.json));
        ASSERT_TRUE(user) << c.json;
        EXPECT_EQ(user->liveStatus(), c.liveStatus) << c.json;
        if (c.uid) {
            EXPECT_EQ(user->user_uid(), QString::fromLatin1(c.uid)) << c.json;
        }
    }
    EXPECT_EQ(ORUToolKits::longFromJsonValue(QVariant(1e19)), 0);
    EXPECT_EQ(ORUToolKits::longFromJsonValue(QVariant(quint64(1) << 63)), 0);
    EXPECT_EQ(ORUToolKits::longFromJsonValue(QVariant(-9.2e18)), qint64(-9.2e18));
}

TEST(Records, WritingLeavesUnsetTextsOutAndKeepsNumbersAndFlags)
{
    GroupMemberEntity member;
    member.setUser_uid(QStringLiteral("42"));
    member.setNickname(QLatin1String(""));
    const QJsonObject written = objectOf(ORUToolKits::toJSON(member));
    EXPECT_EQ(written.value(QStringLiteral("user_uid")).toString(), QStringLiteral("42"));
    EXPECT_TRUE(written.contains(QStringLiteral("nickname"))) << "an empty text is a value";
    EXPECT_FALSE(written.contains(QStringLiteral("g_id")));
    EXPECT_FALSE(written.contains(QStringLiteral("nickname_ingroup")));
    EXPECT_EQ(written.value(QStringLiteral("selected")), QJsonValue(false));
    EXPECT_EQ(written.value(QStringLiteral("editable")), QJsonValue(true));

    UserEntity user;
    EXPECT_EQ(objectOf(ORUToolKits::toJSON(user)).keys(), QStringList { QStringLiteral("liveStatus") });
}

TEST(Records, EveryUserPropertySurvivesARoundTripAndClone)
{
    QVariantMap all;
    for (const auto& f : UserEntity::recordFields())
        all.insert(QString::fromLatin1(f.key), QString::fromLatin1(f.key) + QStringLiteral("-v"));
    all.insert(QStringLiteral("liveStatus"), 1);
    ASSERT_EQ(all.size(), 26);
    const auto user = ORUToolKits::fromDictionaryToObject<UserEntity>(all);
    ASSERT_TRUE(user);
    EXPECT_EQ(ORUToolKits::toMutableDictionary(*user), all);
    const auto copy = user->clone();
    EXPECT_NE(copy.get(), user.get());
    EXPECT_EQ(ORUToolKits::toMutableDictionary(*copy), all);
}

TEST(Records, GroupAndAlarmRoundTrip)
{
    GroupEntity group;
    group.setG_id(QStringLiteral("-1"));
    group.setG_name(QStringLiteral("世界"));
    const auto back = ORUToolKits::fromJSON<GroupEntity>(ORUToolKits::toJSON(group));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->g_name(), QStringLiteral("世界"));
    EXPECT_TRUE(back->isWorldChat());
    EXPECT_TRUE(back->create_time().isNull());

    AlarmDto row;
    row.setAlarmType(AlarmDto::GroupChat);
    row.setDate(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    row.setAtMe(true);
    const auto rowBack = ORUToolKits::fromJSON<AlarmDto>(ORUToolKits::toJSON(row));
    ASSERT_TRUE(rowBack);
    EXPECT_EQ(rowBack->alarmType(), 10);
    EXPECT_EQ(rowBack->date(), row.date());
    EXPECT_TRUE(rowBack->isAtMe());
    EXPECT_FALSE(rowBack->isAlwaysTop());
}

TEST(Records, NotAnObjectGivesNothing)
{
    for (const QString& text : { QString(), QStringLiteral(""), QStringLiteral("[1,2]"), QStringLiteral("{broken"),
             QStringLiteral("\"text\"") })
        EXPECT_FALSE(ORUToolKits::fromJSON<UserEntity>(text)) << text.toStdString();
    EXPECT_FALSE(LoginInfoToSave::fromJSON(QString()));
    EXPECT_TRUE(LoginInfoToSave::toJSON(nullptr).isNull());
}

TEST(Records, FreshRecordsHaveTheirStartingValues)
{
    AlarmDto row;
    EXPECT_EQ(row.alarmType(), 0);
    EXPECT_FALSE(row.isAlwaysTop());
    EXPECT_FALSE(row.isAtMe());
    GroupMemberEntity member;
    EXPECT_FALSE(member.isSelected());
    EXPECT_TRUE(member.isEditable());
    EXPECT_TRUE(LoginInfoToSave().autoLogin());
    EXPECT_EQ(UserEntity().liveStatus(), 0);
    EXPECT_FALSE(UserEntity().isMan());

    const auto info = LoginInfoToSave::initWith(QStringLiteral("400123"), QStringLiteral("p"), QStringLiteral("c"));
    const auto parsed = LoginInfoToSave::fromJSON(LoginInfoToSave::toJSON(info));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->loginName(), QStringLiteral("400123"));
    EXPECT_EQ(parsed->loginPswCrypt(), QStringLiteral("c"));
    EXPECT_TRUE(parsed->autoLogin());
}

TEST(Records, NickNameWithRemark)
{
    struct Case {
        QString remark;
        QString expected;
    };
    const Case cases[] = {
        { QString(), QStringLiteral("nick") },
        { QStringLiteral("  "), QStringLiteral("nick") },
        { QStringLiteral(" Bob "), QStringLiteral(" Bob ") },
        { QStringLiteral("Bob"), QStringLiteral("Bob") },
    };
    for (const Case& c : cases) {
        UserEntity user;
        user.setNickname(QStringLiteral("nick"));
        user.setFriendRemark(c.remark);
        EXPECT_EQ(user.getNickNameWithRemark(), c.expected) << c.remark.toStdString();
    }
}

TEST(Records, GroupUpdateKeepsCreateTimeAndMembership)
{
    GroupEntity cached;
    cached.setG_id(QStringLiteral("7"));
    cached.setCreate_time(QStringLiteral("2020"));
    cached.setImIsInGroup(QStringLiteral("1"));
    GroupEntity edit;
    edit.setG_id(QStringLiteral("7"));
    edit.setG_name(QStringLiteral("new"));
    edit.setG_no_add_friend(QStringLiteral("1"));
    cached.update(&edit);
    cached.update(nullptr);
    EXPECT_EQ(cached.g_name(), QStringLiteral("new"));
    EXPECT_TRUE(cached.isNoAddFriend());
    EXPECT_EQ(cached.create_time(), QStringLiteral("2020"));
    EXPECT_TRUE(cached.myselfIsInGroup());
}

TEST(Records, WorldChatIsExactlyMinusOne)
{
    EXPECT_TRUE(GroupEntity::isWorldChat(QStringLiteral("-1")));
    for (const QString& gid : { QString(), QStringLiteral("-1 "), QStringLiteral("1"), QStringLiteral("-10") })
        EXPECT_FALSE(GroupEntity::isWorldChat(gid));
    EXPECT_TRUE(AlarmDto::isChatKind(AlarmDto::FriendChat));
    EXPECT_FALSE(AlarmDto::isChatKind(AlarmDto::HelpRow));
}

TEST(Records, LiveStatusNotifiesTheManagersObserver)
{
    QVariant first = QStringLiteral("unset");
    QVariantList args;
    IMClientHooks::setLiveStatusObserver([&](const QVariant& f, const QVariant& data) {
        first = f;
        args = data.toList();
    });
    UserEntity user;
    user.setUser_uid(QStringLiteral("400123"));
    user.online();
    EXPECT_TRUE(user.isOnline());
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(args, (QVariantList { QStringLiteral(""), QStringLiteral("1"), QStringLiteral("400123") }));

    args.clear();
    const auto copy = user.clone();
    EXPECT_TRUE(args.isEmpty()) << "clone copies the state without notifying";
    EXPECT_TRUE(copy->isOnline());
    IMClientHooks::setLiveStatusObserver({});
    user.offline();
    EXPECT_FALSE(user.isOnline());
}

TEST(Records, LatestLoginTimeInLocalTime)
{
    TimeTool::setDeviceTimeZoneForTesting(QTimeZone("Asia/Shanghai"));
    UserEntity user;
    EXPECT_TRUE(user.getLatestLoginTimeStr().isNull());
    user.setLatest_login_time(QLatin1String(""));
    EXPECT_TRUE(user.getLatestLoginTimeStr().isNull());
    user.setLatest_login_time(QStringLiteral("1700000000999")); // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(user.getLatestLoginTimeStr(), QStringLiteral("2023-11-15 06:13"));
    TimeTool::setDeviceTimeZoneForTesting(std::nullopt);
}
