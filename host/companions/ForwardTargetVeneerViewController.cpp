#include "companions/ForwardTargetVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/AvatarHelper.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/store/CVXMessage.h"
#include "os/DispatchQueue.h"
#include "ui/HostPalette.h"

#include <utility>

using veneer::MethodReply;

namespace {

QVariantMap row(const QString& id, const QString& name, const QString& remark, const QString& avatarUrl, bool isGroup)
{
    return { { QStringLiteral("id"), CompanionHost::orEmpty(id) },
        { QStringLiteral("name"), CompanionHost::orEmpty(name) },
        { QStringLiteral("remark"), CompanionHost::orEmpty(remark) },
        { QStringLiteral("avatarUrl"), CompanionHost::orEmpty(avatarUrl) }, { QStringLiteral("isGroup"), isGroup } };
}

QString userAvatar(const QString& uid)
{
    return AvatarHelper::getUserAvatarDownloadURL(uid);
}

QString groupAvatar(const QString& gid)
{
    return FileDownloadHelper::getGroupAvatarDownloadURL(gid);
}

} // namespace

ForwardTargetVeneerViewController* ForwardTargetVeneerViewController::make()
{
    return new ForwardTargetVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), hostpalette::white);
}

ForwardTargetVeneerViewController* ForwardTargetVeneerViewController::createWithMessage(
    const std::shared_ptr<CVXMessage>& message, ForwardTargetRequest::Forward callback)
{
    auto* host = make();
    host->pendingMessage_ = message;
    host->forwardCallback_ = std::move(callback);
    return host;
}

ForwardTargetVeneerViewController* ForwardTargetVeneerViewController::createWithMessages(
    const std::optional<QList<std::shared_ptr<CVXMessage>>>& messages, ForwardTargetRequest::Forward callback)
{
    auto* host = make();
    host->pendingMessages_ = messages;
    host->forwardCallback_ = std::move(callback);
    return host;
}

ForwardTargetVeneerViewController* ForwardTargetVeneerViewController::createWithImageFileName(
    const QString& fileName, ForwardTargetRequest::Image callback)
{
    auto* host = make();
    host->pendingImageFileName_ = fileName;
    host->imageCallback_ = std::move(callback);
    return host;
}

ForwardTargetVeneerViewController* ForwardTargetVeneerViewController::create(ForwardTargetRequest request)
{
    ForwardTargetVeneerViewController* host = nullptr;
    if (request.messages)
        host = createWithMessages(request.messages, std::move(request.forwardCallback));
    else if (request.message)
        host = createWithMessage(request.message, std::move(request.forwardCallback));
    else
        host = createWithImageFileName(request.imageFileName, std::move(request.imageCallback));
    host->setMultiSelectDoneCallback(std::move(request.multiSelectDoneCallback));
    return host;
}

QVariantMap ForwardTargetVeneerViewController::candidates()
{
    QVariantList recent, friends, groups;
    auto& im = IMClientManager::sharedInstance();
    if (const auto alarms = im.getAlarmsProvider()) {
        for (const auto& a : alarms->getAlarmsData().getDataList()) {
            // Stranger chats and the other kinds of rows are no targets.
            if (!a || (a->alarmType() != AlarmDto::FriendChat && a->alarmType() != AlarmDto::GroupChat))
                continue;
            const bool isGroup = a->alarmType() == AlarmDto::GroupChat;
            recent.append(row(a->dataId(), a->title(), QString(),
                isGroup ? groupAvatar(a->dataId()) : userAvatar(a->dataId()), isGroup));
        }
    }
    for (const auto& u : CompanionRecords::rosterSnapshot()) {
        if (u)
            friends.append(row(u->user_uid(), u->nickname(), u->friendRemark(), userAvatar(u->user_uid()), false));
    }
    if (const auto provider = im.getGroupsProvider()) {
        for (const auto& g : provider->getGroupsListData().getDataList()) {
            if (g)
                groups.append(row(g->g_id(), g->g_name(), QString(), groupAvatar(g->g_id()), true));
        }
    }
    return { { QStringLiteral("recentChats"), recent }, { QStringLiteral("friends"), friends },
        { QStringLiteral("groups"), groups } };
}

void ForwardTargetVeneerViewController::viewDidAppear(bool animated)
{
    CompanionHost::viewDidAppear(animated);
    send(QStringLiteral("reloadForwardTargets"));
}

void ForwardTargetVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getFriendsAndGroups"),
        [](const QVariantMap&, MethodReply& reply) { reply.success(candidates()); });
    table.add(
        QStringLiteral("forwardTo"), [this](const QVariantMap& args, MethodReply& reply) { forwardTo(args, reply); });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { close(reply); });
    table.add(QStringLiteral("onBackPressed"), [this](const QVariantMap&, MethodReply& reply) { close(reply); });
}

void ForwardTargetVeneerViewController::forwardTo(const QVariantMap& args, MethodReply& reply)
{
    const QString targetId = text(args, QStringLiteral("targetId"));
    const QString targetName = text(args, QStringLiteral("targetName"));
    const int chatType = args.value(QStringLiteral("isGroup")).toBool() ? 2 : 0;
    // The page is answered once every message went out (or did not): null
    // when all did, else the error "FORWARD_FAILED" with how many did not.
    QList<std::shared_ptr<CVXMessage>> messages;
    if (pendingMessages_ && !pendingMessages_->isEmpty())
        messages = *pendingMessages_;
    else if (pendingMessage_)
        messages = { pendingMessage_ };
    if (!messages.isEmpty() && forwardCallback_) {
        struct Count {
            qsizetype waiting = 0, failed = 0;
        };
        auto count = std::make_shared<Count>(Count { messages.size(), 0 });
        auto sent = [count, total = messages.size(), reply](bool ok) mutable {
            count->failed += ok ? 0 : 1;
            if (--count->waiting > 0)
                return;
            if (count->failed == 0)
                reply.success();
            else
                reply.error(QStringLiteral("FORWARD_FAILED"),
                    QStringLiteral("%1 of %2 messages were not forwarded").arg(count->failed).arg(total));
        };
        // The blocks run on a later turn, with what is pending now, one
        // message after another in the list's order.
        DispatchQueue::main().async([messages, callback = forwardCallback_, chatType, targetId, targetName, sent] {
            for (const auto& message : messages)
                callback(message, chatType, targetId, targetName, sent);
        });
        return;
    }
    if (!pendingImageFileName_.isNull() && imageCallback_) {
        reply.success();
        DispatchQueue::main().async([file = pendingImageFileName_, callback = imageCallback_, chatType, targetId,
                                        targetName] { callback(file, chatType, targetId, targetName); });
        return;
    }
    // text-check: allow (channel error text the module receives)
    reply.error(QStringLiteral("NO_MSG"), QStringLiteral("没有待转发的消息"));
}

void ForwardTargetVeneerViewController::close(MethodReply& reply)
{
    reply.success();
    postNavigation([this] {
        // A multi-select forward ends once, however often the page says close.
        if (pendingMessages_ && multiSelectDoneCallback_)
            std::exchange(multiSelectDoneCallback_, {})();
        closeHost();
    });
}
