#include "companions/GroupQRVeneerViewController.h"

#include "app/VeneerContainerViewController.h"
#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "companions/ForwardTargetVeneerViewController.h"
#include "im/base/UserEntity.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/core/Protocal.h"
#include "im/files/AvatarHelper.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/SendImageHelper.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "media/MediaAccess.h"
#include "media/QrCode.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QBuffer>
#include <QPointer>
#include <QRegularExpression>

using veneer::MethodReply;

namespace {

// text-check: allow (log tag)
const QString kTag = QStringLiteral("【Veneer GroupQR】");
constexpr int kMemberAvatars = 5;

void noData(const MethodReply& reply)
{
    reply.error(QStringLiteral("NO_DATA"), QStringLiteral("Group info not available"));
}

std::shared_ptr<GroupEntity> storedGroup(const QString& gid)
{
    const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
    return groups && !gid.isEmpty() ? groups->getGroupInfoByGid(gid) : nullptr;
}

// The chooser's answer: the picture is uploaded, then sent to the chat chosen
// (a failed upload is only logged).
void sendForwardedPicture(const QString& fileName, int chatType, const QString& toId, const QString&)
{
    SendImageHelper::processImageUpload(
        fileName, 0, {}, [fileName] { Log::warn(kTag + QStringLiteral("二维码图片上传失败: ") + fileName); },
        [fileName, chatType, toId] {
            const QString fp = Protocal::genFingerPrint();
            if (chatType == 2)
                GMessageSender::sendImageMessageAsync(toId, fileName, fp, {});
            else
                MessageSender::sendImageMessageAsync(toId, fileName, fp, {});
        });
}

} // namespace

GroupQRVeneerViewController* GroupQRVeneerViewController::make()
{
    return new GroupQRVeneerViewController(
        VeneerEngineManager::sharedInstance().createScopedEngineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), hostpalette::groupedBackground);
}

GroupQRVeneerViewController* GroupQRVeneerViewController::createWithGroupInfo(const std::shared_ptr<GroupEntity>& group)
{
    auto* host = make();
    host->groupInfo_ = group;
    host->groupId_ = group ? orEmpty(group->g_id()) : QStringLiteral("");
    host->joinBy_ = 0;
    return host;
}

GroupQRVeneerViewController* GroupQRVeneerViewController::createWithGroupId(const QString& gid)
{
    auto* host = make();
    host->groupId_ = orEmpty(gid);
    host->joinBy_ = 1;
    host->sharedByUid_ = CompanionRecords::localUid();
    return host;
}

GroupQRVeneerViewController* GroupQRVeneerViewController::createWithQrcodeValue(const QString& value, int joinBy)
{
    auto* host = make();
    host->joinBy_ = joinBy;
    const Invitation invitation = parseQrcodeValue(value);
    host->groupId_ = invitation.groupId;
    host->sharedByUid_ = invitation.sharedByUid.isEmpty() ? CompanionRecords::localUid() : invitation.sharedByUid;
    return host;
}

GroupQRVeneerViewController::Invitation GroupQRVeneerViewController::parseQrcodeValue(const QString& value)
{
    Invitation invitation { QStringLiteral(""), QStringLiteral("") };
    if (value.isEmpty())
        return invitation;
    const qsizetype at = value.lastIndexOf(QLatin1Char('_'));
    if (at < 0) {
        invitation.groupId = value;
        return invitation;
    }
    invitation.groupId = value.left(at);
    invitation.sharedByUid = value.mid(at + 1);
    return invitation;
}

bool GroupQRVeneerViewController::isAcceptable(const Invitation& invitation)
{
    static const QRegularExpression groupId(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return groupId.match(invitation.groupId).hasMatch()
        && (invitation.sharedByUid.isEmpty() || HttpRestHelper::isValidNumericUid(invitation.sharedByUid));
}

bool GroupQRVeneerViewController::invitationIsAcceptable() const
{
    return isAcceptable({ groupId_, sharedByUid_ });
}

QImage GroupQRVeneerViewController::generateQRCodeImage(const QString& text, int size)
{
    return media::makeQrImage(text, size);
}

QString GroupQRVeneerViewController::generateQRCodeBase64(const QString& text, int size)
{
    const QImage image = generateQRCodeImage(text, size);
    if (image.isNull())
        return QStringLiteral("");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QStringLiteral("");
    return QString::fromLatin1(png.toBase64());
}

std::shared_ptr<GroupEntity> GroupQRVeneerViewController::currentAvailableGroupInfo()
{
    if (groupInfo_ && !groupInfo_->g_id().isEmpty()) {
        groupId_ = groupInfo_->g_id();
        return groupInfo_;
    }
    if (const auto stored = storedGroup(groupId_)) {
        groupInfo_ = stored;
        return stored;
    }
    return nullptr;
}

QString GroupQRVeneerViewController::resolveSharedByName() const
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!sharedByUid_.isEmpty() && me && sharedByUid_ == me->user_uid())
        return orEmpty(me->nickname());
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    const auto sharer = roster && !sharedByUid_.isEmpty() ? roster->getFriendInfoByUid2(sharedByUid_) : nullptr;
    return sharer ? orEmpty(sharer->getNickNameWithRemark()) : QStringLiteral("");
}

void GroupQRVeneerViewController::withGroup(
    MethodReply reply, std::function<void(MethodReply reply)> next, bool fetched)
{
    if (!invitationIsAcceptable() && !(groupInfo_ && !groupInfo_->g_id().isEmpty())) {
        Log::warn(kTag + QStringLiteral("不可用的群邀请: ") + groupId_ + QLatin1Char('_') + sharedByUid_);
        noData(reply);
        return;
    }
    if (currentAvailableGroupInfo()) {
        next(reply);
        return;
    }
    if (groupId_.isEmpty() || fetched) {
        noData(reply);
        return;
    }
    QPointer<GroupQRVeneerViewController> weak(this);
    const QString gid = groupId_;
    HttpRestHelper::sharedInstance().submitGetGroupInfoToServer(
        gid, CompanionRecords::localUid(),
        [weak, reply, next, gid](bool success, std::shared_ptr<GroupEntity> group, RestOutcome) {
            // Only the group the invitation names is taken.
            if (!weak || !success || !group || group->g_id() != gid) {
                noData(reply);
                return;
            }
            weak->groupInfo_ = group;
            weak->withGroup(reply, next, true);
        },
        nullptr);
}

void GroupQRVeneerViewController::answerCard(MethodReply reply)
{
    const auto group = currentAvailableGroupInfo();
    const QString gid = !groupId_.isEmpty() ? groupId_ : orEmpty(group->g_id());
    QVariantMap card {
        { QStringLiteral("groupId"), gid },
        { QStringLiteral("groupName"), orEmpty(group->g_name()) },
        { QStringLiteral("avatarUrl"), orEmpty(FileDownloadHelper::getGroupAvatarDownloadURL(gid)) },
        { QStringLiteral("qrBase64"), generateQRCodeBase64(kJoinLink + gid, kQrSize) },
        { QStringLiteral("memberCount"),
            group->g_member_count().isEmpty() ? QStringLiteral("0") : group->g_member_count() },
        { QStringLiteral("groupNotice"), orEmpty(group->g_notice()) },
        { QStringLiteral("joined"), storedGroup(gid) != nullptr },
        { QStringLiteral("sharedByName"), resolveSharedByName() },
    };
    HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
        gid,
        [reply, card](bool, QList<std::shared_ptr<GroupMemberEntity>> members, RestOutcome) mutable {
            QVariantList avatars;
            for (int i = 0; i < members.size() && i < kMemberAvatars; ++i) {
                const QString url
                    = members.at(i) ? AvatarHelper::getUserAvatarDownloadURL(members.at(i)->user_uid()) : QString();
                if (!url.isEmpty())
                    avatars << url;
            }
            card.insert(QStringLiteral("memberAvatarUrls"), avatars);
            reply.success(card);
        },
        nullptr);
}

void GroupQRVeneerViewController::openGroupChat(const QString& gid, const QString& name)
{
    ViewControllerFactory::goGroupChattingViewController(navigationController(), gid, name, false, true, QString());
}

void GroupQRVeneerViewController::joinGroup(MethodReply reply)
{
    if (const auto stored = storedGroup(groupId_)) {
        reply.success();
        const QString gid = stored->g_id();
        const QString name = orEmpty(stored->g_name());
        postNavigation([this, gid, name] { openGroupChat(gid, name); });
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me) {
        noData(reply);
        return;
    }
    withGroup(reply, [this, me](MethodReply reply) {
        const auto group = currentAvailableGroupInfo();
        const QString gid = !groupId_.isEmpty() ? groupId_ : orEmpty(group->g_id());
        const QString myUid = orEmpty(me->user_uid());
        const QString myName = orEmpty(me->nickname());
        const QString sharedByName = resolveSharedByName();
        QPointer<GroupQRVeneerViewController> weak(this);
        HttpRestHelper::sharedInstance().submitInviteToGroupToServer(
            joinBy_ == 1 ? QStringLiteral("2") : QStringLiteral("1"), sharedByUid_.isEmpty() ? myUid : sharedByUid_,
            sharedByName.isEmpty() ? myName : sharedByName, gid, { QVariant(QVariantList { gid, myUid, myName }) },
            [weak, reply, group, gid](bool success, QString returned, RestOutcome) {
                // A join counts only when the server said "1".
                if (!success || returned != QLatin1String("1")) {
                    reply.error(QStringLiteral("FAILED"), QStringLiteral("Join group failed"), returned);
                    return;
                }
                if (const auto groups = IMClientManager::sharedInstance().getGroupsProvider())
                    groups->putGroup(group);
                reply.success();
                const QString name = orEmpty(group->g_name());
                if (weak)
                    weak->postNavigation([weak, gid, name] { weak->openGroupChat(gid, name); });
            },
            nullptr);
    });
}

void GroupQRVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getGroupQRInfo"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("获取群二维码信息"));
        withGroup(reply, [this](MethodReply reply) { answerCard(reply); });
    });
    table.add(QStringLiteral("joinGroup"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("加入群聊"));
        joinGroup(reply);
    });
    table.add(QStringLiteral("saveToGallery"), [this](const QVariantMap&, MethodReply& reply) {
        reply.success();
        const QString gid = groupInfo_ ? orEmpty(groupInfo_->g_id()) : groupId_;
        const bool saved = media::saveToAlbum(generateQRCodeImage(kJoinLink + gid, kQrSize));
        Log::info(kTag + (saved ? QStringLiteral("二维码已保存") : QStringLiteral("保存二维码图片失败")));
    });
    table.add(QStringLiteral("shareQR"), [](const QVariantMap&, MethodReply& reply) {
        // This platform has no system share sheet to hand the code to.
        reply.success();
        Log::info(kTag + QStringLiteral("分享二维码: 本平台无系统分享"));
    });
    table.add(QStringLiteral("forwardQR"), [this](const QVariantMap&, MethodReply& reply) {
        if (!groupInfo_) {
            noData(reply);
            return;
        }
        const QString link = kJoinLink + orEmpty(groupInfo_->g_id());
        QPointer<GroupQRVeneerViewController> weak(this);
        DispatchQueue::global().async([weak, reply, link] {
            const QImage image = generateQRCodeImage(link, kQrSize);
            const QString fileName = image.isNull() ? QString() : SendImageHelper::preparedImageForUpload(image, 0);
            DispatchQueue::main().async([weak, reply, image, fileName] {
                if (image.isNull()) {
                    // text-check: allow (channel error text the module receives)
                    reply.error(QStringLiteral("FAILED"), QStringLiteral("生成二维码失败"));
                } else if (fileName.isEmpty()) {
                    // text-check: allow (channel error text the module receives)
                    reply.error(QStringLiteral("FAILED"), QStringLiteral("保存二维码图片失败"));
                } else {
                    reply.success();
                    if (NavigationController* nav = weak ? weak->navigationController() : nullptr)
                        nav->pushViewController(
                            ForwardTargetVeneerViewController::createWithImageFileName(fileName, sendForwardedPicture),
                            true);
                }
            });
        });
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
    table.add(
        QStringLiteral("onBackPressed"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}

void GroupQRVeneerViewController::viewWillAppear(bool animated)
{
    CompanionHost::viewWillAppear(animated);
    shownIn_ = navigationController();
}

void GroupQRVeneerViewController::viewDidDisappear(bool animated)
{
    CompanionHost::viewDidDisappear(animated);
    if (isBeingPoppedOrDismissed())
        restorePreviousVeneerFullscreenIfNeeded();
}

void GroupQRVeneerViewController::restorePreviousVeneerFullscreenIfNeeded()
{
    // The screen may be gone by then: only its navigation stack is asked.
    const QPointer<NavigationController> nav = shownIn_;
    DispatchQueue::main().after(kRestoreFullscreenDelayMs, [nav] {
        if (!nav)
            return;
        const QList<ViewController*> stack = nav->viewControllers();
        for (auto it = stack.crbegin(); it != stack.crend(); ++it)
            if (auto* container = qobject_cast<VeneerContainerViewController*>(*it)) {
                container->forceTabBarHiddenIfInSubPage();
                return;
            }
    });
}
