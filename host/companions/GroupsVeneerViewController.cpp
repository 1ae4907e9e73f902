#include "companions/GroupsVeneerViewController.h"

#include "app/LanguageManager.h"
#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/GroupsProvider.h"
#include "screens/ViewControllerFactory.h"

using veneer::MethodReply;

namespace {

struct GroupRow {
    std::shared_ptr<GroupEntity> group;
    bool isOwner = false;
    bool isMuted = false;
    QString avatarUrl;
};

QVariantMap groupMap(const GroupRow& row)
{
    const GroupEntity& g = *row.group;
    return {
        { QStringLiteral("id"), CompanionHost::orEmpty(g.g_id()) },
        { QStringLiteral("name"), CompanionHost::orEmpty(g.g_name()) },
        { QStringLiteral("avatarUrl"), CompanionHost::orEmpty(row.avatarUrl) },
        { QStringLiteral("memberCount"), g.g_member_count().isEmpty() ? QStringLiteral("0") : g.g_member_count() },
        { QStringLiteral("isOwner"), row.isOwner },
        { QStringLiteral("isMuted"), row.isMuted },
        { QStringLiteral("createTime"), CompanionHost::orEmpty(g.create_time()) },
    };
}
} // namespace

GroupsVeneerViewController* GroupsVeneerViewController::create()
{
    return new GroupsVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), listBackground());
}

GroupsVeneerViewController* GroupsVeneerViewController::createForSelection(
    int chatType, const QString& toId, OnSelect onSelect)
{
    auto* host = new GroupsVeneerViewController(
        VeneerEngineManager::sharedInstance().createScopedEngineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), listBackground());
    host->setSelection(chatType, toId, std::move(onSelect));
    return host;
}

void GroupsVeneerViewController::viewWillAppear(bool animated)
{
    CompanionHost::viewWillAppear(animated);
    send(QStringLiteral("reloadGroupsContext"));
    send(QStringLiteral("reloadGroups"));
}

void GroupsVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getGroups"), [this](const QVariantMap&, MethodReply& reply) {
        // The user defaults and the provider belong to this thread: read them here.
        QList<GroupRow> rows;
        const QString skip = selectionMode() && selectionChatType() == 2 ? selectionToId() : QString();
        const QString me = CompanionRecords::localUid();
        if (const auto groups = IMClientManager::sharedInstance().getGroupsProvider()) {
            for (const auto& g : groups->getGroupsListData().getDataList()) {
                if (!g || (!skip.isNull() && g->g_id() == skip))
                    continue;
                rows.append({ std::make_shared<GroupEntity>(*g), GroupsProvider::isGroupOwner(g->g_owner_user_uid()),
                    !UserDefaultsToolKits::isChatMsgToneOpen(g->g_id()),
                    me.isEmpty() ? QString() : FileDownloadHelper::getGroupAvatarDownloadURL(g->g_id()) });
            }
        }
        answerLater(reply, [rows] {
            QVariantList groups;
            for (const GroupRow& row : rows)
                groups << groupMap(row);
            return QVariant(QVariantMap { { QStringLiteral("groups"), groups } });
        });
    });
    table.add(QStringLiteral("getContext"), [this](const QVariantMap&, MethodReply& reply) {
        answerContext(reply, LanguageManager::sharedManager().localizedString(QStringLiteral("groups_select_title")),
            LanguageManager::sharedManager().localizedString(QStringLiteral("groups_select_hint")));
    });
    table.add(QStringLiteral("gotoGroupChat"), [this](const QVariantMap& args, MethodReply& reply) {
        reply.success();
        const QVariant id = args.value(QStringLiteral("groupId"));
        const QString gid = id.isNull() ? QString() : id.toString();
        const QString name = text(args, QStringLiteral("groupName"));
        postNavigation([this, gid, name] {
            ViewControllerFactory::goGroupChattingViewController(navigationController(), gid, name, true, false, {});
        });
    });
    table.add(QStringLiteral("createGroup"), [this](const QVariantMap&, MethodReply& reply) {
        reply.success();
        postNavigation(
            [this] { ViewControllerFactory::goCreateGroupVeneerViewController(navigationController(), {}); });
    });
    table.add(QStringLiteral("selectGroup"), [this](const QVariantMap& args, MethodReply& reply) {
        select({ text(args, QStringLiteral("groupId")), text(args, QStringLiteral("groupName")), 2 }, reply);
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}
