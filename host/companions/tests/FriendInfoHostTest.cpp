#include "CompanionFixture.h"
#include "companions/FriendInfoVeneerViewController.h"
#include "im/base/AlarmDto.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/store/MsgBody4Guest.h"
#include "os/Paths.h"
#include "ui/AlertController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using veneer::MethodResponse;

class FriendInfoHost : public CompanionFixture {
protected:
    FriendInfoVeneerViewController* open(const QString& uid, const QString& sex = {})
    {
        return show(FriendInfoVeneerViewController::createWithFriendId(uid, "Fay", "https://a/x.jpg", sex, {}, {}));
    }
};

TEST_F(FriendInfoHost, CardRemarkSavedAndShown)
{
    login();
    auto* info = open(kFriend);
    const QVariantMap card = call(info, "getFriendInfo").value.toMap();
    EXPECT_EQ(card.value("sex"), "1") << "no sex given";
    EXPECT_EQ(card.value("userDesc"), "");
    EXPECT_EQ(call(info, "getRemark").value,
        QVariant(QVariantMap { { "remark", "" }, { "mobileNum", "" }, { "moreDesc", "" } }));

    int notices = 0;
    NotificationCenterFactory::friendRemarkChanged_ADD(this, [&](const Notification&) { ++notices; });
    const QVariantMap remark { { "remark", "小飞" }, { "mobileNum", "5550199" }, { "moreDesc", "<b>met at work</b>" } };
    EXPECT_EQ(call(info, "saveRemark", remark).value, QVariant(true));
    EXPECT_EQ(call(info, "getRemark").value, QVariant(remark));
    EXPECT_EQ(rest->remarkOf(kMe, kFriend).value("remark").toString(), "小飞");
    ASSERT_TRUE(testsupport::runUntil([&] { return notices == 1; }));
    NotificationCenterFactory::friendRemarkChanged_REMOVE(this);

    rest->on(1008, 2, 8, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    EXPECT_EQ(call(info, "saveRemark", QVariantMap { { "remark", "x" } }).value, QVariant(false));
    EXPECT_EQ(call(info, "getRemark").value, QVariant(remark)) << "a refused save changes nothing";

    auto* stranger = open(kStranger);
    EXPECT_EQ(call(stranger, "getRemark").value.toMap().value("remark"), "");
}

TEST_F(FriendInfoHost, DeleteFriendRemovesTheRosterEntryAndClosesTheScreen)
{
    login();
    auto* info = open(kFriend);
    EXPECT_EQ(call(info, "deleteFriend").value, QVariant(true));
    EXPECT_FALSE(rest->roster(kMe).contains(kFriend));
    EXPECT_FALSE(roster()->isUserInRoster2(kFriend));
    EXPECT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; })) << "the profile closed";

    auto* other = open(kOtherFriend);
    rest->on(1008, 5, 7, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    EXPECT_EQ(call(other, "deleteFriend").value, QVariant(false));
    EXPECT_TRUE(roster()->isUserInRoster2(kOtherFriend));
    settle();
    EXPECT_EQ(top(), other);
}

TEST_F(FriendInfoHost, DeletingAFriendDropsOnlyAStrangerChatOfThatUser)
{
    login();
    peer(kFriend).sendCommonData(kMe, friendBody(kFriend, kMe, "hi"), 3);
    peer(kOtherFriend)
        .sendCommonData(
            "0", MsgBody4Guest::constructGuestChatMsgBody(0, kOtherFriend, "Otto", kMe, "psst").toJSON(), 42);
    ASSERT_TRUE(testsupport::runUntil([&] {
        return alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend)
            && alarms()->getAlarmDto(AlarmDto::StrangerChat, kOtherFriend);
    }));
    const MethodResponse first = call(open(kFriend), "deleteFriend");
    EXPECT_EQ(first.value, QVariant(true)) << first.code.toStdString() << " " << first.message.toStdString();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; })) << "the profile closed";
    EXPECT_TRUE(alarms()->getAlarmDto(AlarmDto::FriendChat, kFriend)) << "a friend chat row stays";
    const MethodResponse second = call(open(kOtherFriend), "deleteFriend");
    EXPECT_EQ(second.value, QVariant(true)) << second.code.toStdString() << " " << second.message.toStdString();
    EXPECT_FALSE(alarms()->getAlarmDto(AlarmDto::StrangerChat, kOtherFriend));
    EXPECT_EQ(storedCount(kOtherFriend), 0) << "with its messages";
}

TEST_F(FriendInfoHost, ClosingAPresentedProfileDismissesIt)
{
    login();
    auto* info = FriendInfoVeneerViewController::createWithFriendId(kFriend, {}, {}, {}, {}, {});
    nav->presentViewController(info, false);
    ASSERT_TRUE(testsupport::runUntil([&] { return info->isViewLoaded(); }));
    EXPECT_EQ(call(info, "close").value, QVariant());
    EXPECT_TRUE(testsupport::runUntil([&] { return !nav->presentedViewController(); }));
}

TEST_F(FriendInfoHost, MediaVoicesChatAndCalls)
{
    login();
    // The row is wrapped as a value: braces around one array alone would copy
    // it instead of nesting it.
    rest->setProfileMediaRows(
        kFriend, 1, QJsonArray { QJsonValue(QJsonArray { "9", "v&1.amr", "3 KB", "3000", "0" }) });
    int downloads = 0;
    http->route("GET", "/sparrowtalk-pro/BinaryDownloader", [&](const fakehttp::Request& r) {
        ++downloads;
        return r.query.queryItemValue("file_name") == "v&1.amr" ? fakehttp::Response::json("AMR-bytes")
                                                                : fakehttp::Response::json("", 404);
    });
    auto* info = open(kFriend);
    EXPECT_EQ(call(info, "getFriendPhotos").value, QVariant(QVariantList()));
    const QVariantList voices = call(info, "getFriendVoices").value.toList();
    ASSERT_EQ(voices.size(), 1);
    const QVariantMap voice = voices[0].toMap();
    EXPECT_EQ(voice.value("createTime"), "");
    const QString url = voice.value("url").toString();
    EXPECT_TRUE(url.contains("action=pvoice_d") && url.contains("file_name=v%261.amr")) << url.toStdString();

    QFile::remove(FriendInfoVeneerViewController::voiceCachePath(url));
    // A voice planted in the shared temporary folder under the name the
    // address gives is not what the person hears.
    const QString planted = QDir::temp().filePath(QStringLiteral("pvoice_%1.amr").arg(quint64(qHash(url, 0))));
    ASSERT_TRUE(testsupport::writeFile(planted, "planted"));
    const MethodResponse first = call(info, "downloadVoiceFile", url);
    QFile::remove(planted);
    ASSERT_TRUE(first.isSuccess()) << first.message.toStdString();
    EXPECT_EQ(first.value.toString(), FriendInfoVeneerViewController::voiceCachePath(url));
    EXPECT_EQ(downloads, 1) << "downloaded, not taken from what lay there";
    EXPECT_EQ(testsupport::readFile(first.value.toString()), QByteArray("AMR-bytes"));
    // In the app's own cache, for its user's eyes only.
    EXPECT_TRUE(first.value.toString().startsWith(Paths::caches() + QLatin1Char('/')))
        << first.value.toString().toStdString();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(first.value.toString()).permissions() & others, QFileDevice::Permissions())
        << "readable by others";
    EXPECT_EQ(call(info, "downloadVoiceFile", url).value, first.value);
    EXPECT_EQ(downloads, 1) << "the second answer comes from the cache";
    QFile::remove(first.value.toString());
    const QString missing = QString(url).replace("v%261.amr", "none.amr");
    EXPECT_EQ(call(info, "downloadVoiceFile", missing).code, "DOWNLOAD_FAILED");

    // A server that never answers: the download gives up after a minute.
    http->setFailure("/sparrowtalk-pro/BinaryDownloader", fakehttp::Failure::Stall);
    std::optional<MethodResponse> stalled;
    veneer::MethodChannel(info->engine()->context()->messenger(), FriendInfoVeneerViewController::kChannel)
        .invokeMethod("downloadVoiceFile", url, [&](const MethodResponse& r) { stalled = r; });
    ASSERT_TRUE(testsupport::runUntil([&] { return http->requestCount("/sparrowtalk-pro/BinaryDownloader") == 3; }));
    EXPECT_FALSE(stalled);
    time.advance(60000);
    ASSERT_TRUE(testsupport::runUntil([&] { return stalled.has_value(); }));
    EXPECT_EQ(stalled->code, "DOWNLOAD_FAILED");
    http->setFailure("/sparrowtalk-pro/BinaryDownloader", fakehttp::Failure::None);

    EXPECT_EQ(call(info, "voiceCall", QVariantMap { { "friendId", kFriend } }).value, QVariant());
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<AlertController*>(window->topMostViewController()); }));
    auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
    EXPECT_EQ(alert->message(), "iOS 端暂不支持语音通话");
    alert->triggerAction(0);
    EXPECT_EQ(call(info, "GETFRIENDINFO").kind, MethodResponse::Kind::NotImplemented);

    // Last: the chat opens from the root, which takes this screen off the stack.
    EXPECT_EQ(call(info, "openChat").value, QVariant()) << "no id: nothing opens";
    EXPECT_EQ(call(info, "openChat", QVariantMap { { "friendId", kFriend } }).value, QVariant());
    ASSERT_TRUE(testsupport::runUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList { "chat:400002:Fay:1" });
}
