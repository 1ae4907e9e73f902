#include "harness/TestSupport.h"
#include "im/base/UserEntity.h"
#include "im/store/GMessageHelper.h"
#include "im/store/MessageHelper.h"
#include "im/store/TMessageHelper.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageReaders, ParseRecordsAndKeepContentsOutOfTheLog)
{
    testsupport::LogCapture log;
    const QString secret = QStringLiteral("private words 12345");

    auto requester = MessageHelper::parseAddFriendRequestInfo_server_to_b(
        R"({"user_uid":"400","nickname":"Kite","ex10":"1700000000000","unknown":1})");
    ASSERT_TRUE(requester);
    EXPECT_EQ(requester->user_uid(), "400");
    EXPECT_EQ(requester->ex10(), "1700000000000");
    EXPECT_FALSE(MessageHelper::parseProcessAdd_Friend_Req_friend_Info_Server_To_ClientMessage("oops"));
    EXPECT_EQ(MessageHelper::pareseRecieveOnlineNotivication("0", "400"), "400");

    auto guest = TMessageHelper::parseTempChatMsg_SERVER_TO_B_Message(
        QStringLiteral(R"({"f":"400","t":"100","m":"%1","cy":1,"nickName":"Kite"})").arg(secret));
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->m, secret);
    EXPECT_EQ(guest->nickName, "Kite");

    auto invited = GMessageHelper::parseResponse4GroupSysCMD4MyselfBeInvited(
        R"({"g_id":"g1","g_name":"Team","g_member_count":"3","inviteBeUid":"400","initveBeNickName":"Kite"})");
    ASSERT_TRUE(invited);
    EXPECT_EQ(invited->g_id(), "g1");
    EXPECT_EQ(invited->g_name(), "Team");
    EXPECT_EQ(invited->inviteBeUid, "400");
    auto again = CMDBody4MyselfBeInvitedGroupResponse::fromJSON(invited->toJSON());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->g_member_count(), "3");
    EXPECT_EQ(again->initveBeNickName, "Kite");

    auto renamed = GMessageHelper::parseResponse4GroupSysCMD4GroupNameChanged(
        R"({"changedByUid":"400","nnewGroupName":"New","notificationContent":"n","gid":"g1"})");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->nnewGroupName, "New");
    EXPECT_FALSE(GMessageHelper::parseGroupChatMsg_SERVER_TO_B_Message("[]"));

    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

} // namespace
