#include "im/providers/GroupsMessagesProvider.h"

#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "os/Log.h"

bool GroupsMessagesProvider::putMessage(const QString& gid, const CVXMessage::Ptr& message)
{
    Log::info(QStringLiteral("[调用的是GroupsMessagesProvider.putMessage方法]"));
    return MessagesProvider::putMessage(gid, message);
}

bool GroupsMessagesProvider::storesChat(const QString& gid) const
{
    return !GroupEntity::isWorldChat(gid);
}

void GroupsMessagesProvider::deleteHistory(SqliteConnection& db, const QString& gid)
{
    const QString owner = BasicTool::getLocalUserUid();
    if (owner.isEmpty() || gid.isEmpty())
        return;
    if (!MyDataBase::sharedInstance()->groupChatHistoryTable().deleteHistory(db, owner, gid))
        // text-check: allow (log tag)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("GroupsMessagesProvider-deleteHistory(删除群聊天历史消息)"));
}

void GroupsMessagesProvider::deleteHistoryWithFp(SqliteConnection& db, const QString& gid, const QString& fp)
{
    const QString owner = BasicTool::getLocalUserUid();
    if (owner.isEmpty() || fp.isEmpty())
        return;
    if (!MyDataBase::sharedInstance()->groupChatHistoryTable().deleteHistoryWithFp(db, owner, gid, fp))
        MyDataBase::printErrorForDebug(
            // text-check: allow (log tag)
            &db, QStringLiteral("GroupsMessagesProvider-deleteHistoryWithFp(删除群聊天历史消息)"));
}

CVXMessage::Ptr GroupsMessagesProvider::findMessageByParentFingerPrint(const QString& gid, const QString& parentFp)
{
    for (const CVXMessage::Ptr& m : getMessages(gid)->getDataList()) {
        Log::debug(
            QStringLiteral("》fingerPrintOfParent=%1, m.fingerPrintOfParent=%2").arg(parentFp, m->fingerPrintOfParent));
        if (!parentFp.isEmpty() && m->fingerPrintOfParent == parentFp)
            return m;
    }
    return nullptr;
}

RemoveResult GroupsMessagesProvider::removeMessageByParentFp(
    const QString& gid, const QString& parentFp, bool isDeleteLocalDatas)
{
    int index = -1;
    const auto& rows = getMessages(gid)->getDataList();
    for (int i = 0; i < rows.size() && !parentFp.isEmpty(); ++i) {
        if (rows.at(i)->fingerPrintOfParent == parentFp) {
            index = i;
            break;
        }
    }
    RemoveResult result = removeMessage(gid, index);
    const QString owner = BasicTool::getLocalUserUid();
    if (isDeleteLocalDatas && !owner.isEmpty() && !parentFp.isEmpty()) {
        auto database = MyDataBase::sharedInstance();
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            if (!database->groupChatHistoryTable().deleteHistoryWithParentFp(db, owner, gid, parentFp))
                MyDataBase::printErrorForDebug(&db, QStringLiteral("GroupsMessagesProvider-deleteHistoryWithParentFp"));
        });
    }
    if (!result.deletedSucess)
        Log::info(QStringLiteral(
            "<%1:removeMessageByParentFp> 内存中未找到消息(index=%2)，已尝试直接删除本地DB记录，parentFp=%3")
                .arg(providerName())
                .arg(index)
                .arg(parentFp));
    return result;
}
