#include "companions/FriendInfoVeneerViewController.h"

#include "app/LanguageManager.h"
#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "im/base/AlarmDto.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/client/IMClientManager.h"
#include "im/files/FileServlets.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/DispatchQueue.h"
#include "os/Network.h"
#include "os/Paths.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

using veneer::MethodReply;

FriendInfoVeneerViewController* FriendInfoVeneerViewController::createWithFriendId(const QString& friendId,
    const QString& nickname, const QString& avatarUrl, const QString& sex, const QString& whatsUp,
    const QString& userDesc)
{
    auto* host = new FriendInfoVeneerViewController(
        VeneerEngineManager::sharedInstance().createScopedEngineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), hostpalette::white);
    host->friendId_ = friendId;
    host->friendNickname_ = nickname;
    host->friendAvatarUrl_ = avatarUrl;
    host->friendSex_ = sex;
    host->friendWhatsUp_ = whatsUp;
    host->friendUserDesc_ = userDesc;
    return host;
}

QString FriendInfoVeneerViewController::voiceCachePath(const QString& url)
{
    // In the app's own cache, which only its user can read: a shared folder
    // would let anyone read the voices, or plant one under the name.
    return Paths::ensure(Paths::caches() + QStringLiteral("/profile-voices"))
        + QStringLiteral("/pvoice_%1.amr").arg(quint64(qHash(url, 0)));
}

void FriendInfoVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getFriendInfo"), [this](const QVariantMap&, MethodReply& reply) {
        reply.success(QVariantMap {
            { QStringLiteral("friendId"), orEmpty(friendId_) },
            { QStringLiteral("nickname"), orEmpty(friendNickname_) },
            { QStringLiteral("avatarUrl"), orEmpty(friendAvatarUrl_) },
            { QStringLiteral("sex"), friendSex_.isEmpty() ? QStringLiteral("1") : friendSex_ },
            { QStringLiteral("whatsUp"), orEmpty(friendWhatsUp_) },
            { QStringLiteral("userDesc"), orEmpty(friendUserDesc_) },
        });
    });
    table.add(
        QStringLiteral("getFriendPhotos"), [this](const QVariantMap&, MethodReply& reply) { mediaList(0, reply); });
    table.add(
        QStringLiteral("getFriendVoices"), [this](const QVariantMap&, MethodReply& reply) { mediaList(1, reply); });
    table.add(QStringLiteral("getRemark"), [this](const QVariantMap&, MethodReply& reply) {
        const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
        const auto user = roster ? roster->getFriendInfoByUid2(friendId_) : nullptr;
        reply.success(QVariantMap {
            { QStringLiteral("remark"), user ? orEmpty(user->friendRemark()) : QStringLiteral("") },
            { QStringLiteral("mobileNum"), user ? orEmpty(user->friendMobileNum()) : QStringLiteral("") },
            { QStringLiteral("moreDesc"), user ? orEmpty(user->friendMoreDesc()) : QStringLiteral("") },
        });
    });
    table.add(
        QStringLiteral("saveRemark"), [this](const QVariantMap& args, MethodReply& reply) { saveRemark(args, reply); });
    table.add(QStringLiteral("openRemarkEditor"), [this](const QVariantMap&, MethodReply& reply) {
        reply.success();
        postNavigation(
            [this] { ViewControllerFactory::goFriendRemarkEditViewController(navigationController(), friendId_); });
    });
    table.add(QStringLiteral("openChat"), [this](const QVariantMap& args, MethodReply& reply) {
        const QString uid = text(args, QStringLiteral("friendId"));
        if (!uid.isEmpty())
            openChatWithFriendId(uid);
        reply.success();
    });
    table.add(QStringLiteral("voiceCall"), [this](const QVariantMap& args, MethodReply& reply) {
        if (!text(args, QStringLiteral("friendId")).isEmpty())
            startVoiceCallWithFriendId(text(args, QStringLiteral("friendId")));
        reply.success();
    });
    table.add(QStringLiteral("videoCall"), [this](const QVariantMap& args, MethodReply& reply) {
        if (!text(args, QStringLiteral("friendId")).isEmpty())
            startVideoCallWithFriendId(text(args, QStringLiteral("friendId")));
        reply.success();
    });
    table.add(QStringLiteral("deleteFriend"), [this](const QVariantMap&, MethodReply& reply) { deleteFriend(reply); });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}

bool FriendInfoVeneerViewController::handleCall(const veneer::MethodCall& call, MethodReply& reply)
{
    // The page sends the voice's address itself, not a map.
    if (call.method != QLatin1String("downloadVoiceFile"))
        return false;
    downloadVoiceFile(call.arguments.toString(), reply);
    return true;
}

void FriendInfoVeneerViewController::mediaList(int resourceType, MethodReply reply)
{
    const QString owner = friendId_;
    HttpRestHelper::sharedInstance().queryPhotosOrVoicesListFromServer(
        friendId_, resourceType,
        [reply, owner, resourceType](bool success, QList<QVariantMap> rows, RestOutcome) {
            // An empty list would read as nothing shared.
            if (!success)
                return answerLoadFailed(
                    reply, resourceType == 0 ? QStringLiteral("The photos") : QStringLiteral("The voices"));
            QVariantList items;
            const QString key = resourceType == 0 ? QStringLiteral("BinaryDownloader:photo_d")
                                                  : QStringLiteral("BinaryDownloader:pvoice_d");
            for (const QVariantMap& row : rows) {
                const QString uid = row.value(QStringLiteral("user_uid")).toString();
                const QString fileName = CompanionHost::text(row, QStringLiteral("res_file_name"));
                items << CompanionRecords::mediaItem(
                    row, FileServlets::downloadUrl(key, { uid.isEmpty() ? owner : uid, fileName }));
            }
            reply.success(items);
        },
        nullptr);
}

void FriendInfoVeneerViewController::downloadVoiceFile(const QString& url, MethodReply reply)
{
    const QString path = voiceCachePath(url);
    if (QFile::exists(path)) {
        reply.success(path);
        return;
    }
    if (!network_)
        network_ = new net::AccessManager(this);
    net::Request request { QUrl(url) };
    request.setTransferTimeout(15000);
    FileServlets::setupRequest(&request);
    net::Reply* download = network_->get(request);
    connect(download, &net::Reply::finished, this, [download, reply, path] {
        download->deleteLater();
        const int status = download->httpStatus();
        if (download->error() != net::Reply::NoError || status >= 400) {
            reply.error(QStringLiteral("DOWNLOAD_FAILED"),
                download->error() != net::Reply::NoError ? download->errorString()
                                                         : QStringLiteral("HTTP %1").arg(status));
            return;
        }
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            file.write(download->readAll());
            file.commit();
        }
        reply.success(path);
    });
    // The whole download may take a minute at most.
    QPointer<net::Reply> running(download);
    DispatchQueue::main().after(60000, [running] {
        if (running && running->isRunning())
            running->abort();
    });
    // A page that goes before the download ends still gets its answer.
    connect(this, &QObject::destroyed, download,
        [reply] { reply.error(QStringLiteral("DOWNLOAD_FAILED"), QStringLiteral("closed")); });
}

void FriendInfoVeneerViewController::saveRemark(const QVariantMap& args, MethodReply reply)
{
    const QString remark = text(args, QStringLiteral("remark"));
    const QString mobile = text(args, QStringLiteral("mobileNum"));
    const QString more = text(args, QStringLiteral("moreDesc"));
    const QString uid = friendId_;
    HttpRestHelper::sharedInstance().submitRosterRemarkModifiyToServer(
        remark, mobile, more, CompanionRecords::localUid(), uid,
        [reply, remark, mobile, more, uid](bool success, QString, RestOutcome) {
            if (!success) {
                reply.success(false);
                return;
            }
            const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
            if (const auto user = roster ? roster->getFriendInfoByUid2(uid) : nullptr) {
                user->setFriendRemark(remark);
                user->setFriendMobileNum(mobile);
                user->setFriendMoreDesc(more);
                // Kept as the server now has it: the chat's row and a start
                // before the next roster answer show the remark too.
                roster->saveFriendToLocalDB(user, CompanionRecords::localUid());
                if (const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider())
                    alarms->updateAlarmTitle(AlarmDto::FriendChat, uid, user->getNickNameWithRemark(), true);
                DispatchQueue::main().async([user] { NotificationCenterFactory::friendRemarkChanged_POST(user); });
            }
            reply.success(true);
        },
        nullptr);
}

void FriendInfoVeneerViewController::deleteFriend(MethodReply reply)
{
    const QString uid = friendId_;
    QPointer<FriendInfoVeneerViewController> weak(this);
    HttpRestHelper::sharedInstance().submitDeleteFriendToServer(
        CompanionRecords::localUid(), uid,
        [weak, reply, uid](bool success, QString, RestOutcome) {
            if (!success) {
                reply.success(false);
                return;
            }
            IMClientManager& im = IMClientManager::sharedInstance();
            if (const auto alarms = im.getAlarmsProvider()) {
                const int row = alarms->getAlarmIndex(AlarmDto::StrangerChat, uid);
                if (row >= 0)
                    alarms->removeAlarm(row, true, true, true);
            }
            if (const auto roster = im.getFriendsListProvider()) {
                const int index = roster->getIndex(uid);
                if (index >= 0)
                    roster->remove(index, uid, true);
                roster->deleteFriendFromLocalDB(uid, CompanionRecords::localUid());
            }
            // The answer leaves before the screen (and its engine) goes.
            DispatchQueue::main().async([weak, reply] {
                reply.success(true);
                if (weak)
                    weak->postNavigation([weak] { weak->closeHost(); });
            });
        },
        nullptr);
}

void FriendInfoVeneerViewController::openChatWithFriendId(const QString& uid)
{
    postNavigation([this, uid] {
        ViewControllerFactory::goChatViewController(uid, orEmpty(friendNickname_), navigationController(), true, {});
    });
}

void FriendInfoVeneerViewController::startVoiceCallWithFriendId(const QString&)
{
    showNotSupported(
        LanguageManager::sharedManager().localizedString(QStringLiteral("friend_info_voice_call_unsupported")));
}

void FriendInfoVeneerViewController::startVideoCallWithFriendId(const QString&)
{
    showNotSupported(
        LanguageManager::sharedManager().localizedString(QStringLiteral("friend_info_video_call_unsupported")));
}

void FriendInfoVeneerViewController::showNotSupported(const QString& message)
{
    postNavigation([this, message] {
        auto* alert = new AlertController(
            LanguageManager::sharedManager().localizedString(QStringLiteral("general_tip")), message);
        alert->addAction(
            AlertAction { LanguageManager::sharedManager().localizedString(QStringLiteral("general_confirm_btn")),
                AlertAction::Style::Default, {} });
        presentViewController(alert, true);
    });
}
