#include "im/providers/AlarmsProvider.h"

#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/IMClientHooks.h"
#include "im/base/TimeTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "im/providers/IMProviders.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/AlarmsHistoryTable.h"
#include "im/store/CVXMessage.h"
#include "im/store/MyDataBase.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QHash>
#include <QSet>

namespace {
int flagOf(const AlarmsProvider::Row& row)
{
    return row ? BasicTool::getIntValue(row->flagNum()) : 0;
}
bool isOneToOne(int kind)
{
    return kind == AlarmDto::FriendChat || kind == AlarmDto::StrangerChat;
}
}

// The chat rows saved while a message store batch is open, by row, in the
// order first saved (main thread).
struct AlarmsProvider::DeferredSaves {
    struct Save {
        std::shared_ptr<const AlarmDto> row;
        QString debugTag;
    };
    QStringList order;
    QHash<QString, Save> saves;
    bool endStepQueued = false;
    bool turnEndQueued = false;
};

namespace {
void queueSave(std::shared_ptr<const AlarmDto> copy, const QString& debugTag)
{
    auto database = MyDataBase::sharedInstance();
    // A message's row held for its send state takes the chat's row with it, in one commit.
    MyDataBase::writeBesideHeld([database, copy = std::move(copy), debugTag](SqliteConnection& db) {
        const bool ok = database->alarmsHistoryTable().saveChatRow(db, copy.get());
        if (!ok)
            MyDataBase::printErrorForDebug(&db, debugTag);
        return ok;
    });
}

// A stored chat row: a one-to-one chat has one row whichever its kind.
QString storedRowKey(const AlarmDto& row)
{
    return (isOneToOne(row.alarmType()) ? QStringLiteral("1:") : QString::number(row.alarmType()) + u':')
        + row.dataId();
}
}

namespace {
// Every provider's held-back saves (main thread).
QList<std::weak_ptr<AlarmsProvider::DeferredSaves>>& allDeferred()
{
    static QList<std::weak_ptr<AlarmsProvider::DeferredSaves>> all;
    return all;
}
}

AlarmsProvider::AlarmsProvider()
    : deferred_(std::make_shared<DeferredSaves>())
{
    // A statement of the main thread on the store sees the rows saved before
    // it in the same turn.
    static const bool hooked = [] {
        MyDataBase::setBeforeStatement([] {
            auto& all = allDeferred();
            all.removeIf([](const std::weak_ptr<DeferredSaves>& d) { return d.expired(); });
            for (const auto& weak : std::as_const(all))
                if (const auto d = weak.lock())
                    flushDeferredSaves(*d);
        });
        return true;
    }();
    (void)hooked;
    if (DispatchQueue::main().isCurrent())
        allDeferred().append(deferred_);
}

void AlarmsProvider::flushDeferredSaves(DeferredSaves& d)
{
    for (const QString& key : std::as_const(d.order)) {
        const DeferredSaves::Save save = d.saves.take(key);
        queueSave(save.row, save.debugTag);
    }
    d.order.clear();
}

void AlarmsProvider::flushPendingSaves()
{
    flushDeferredSaves(*deferred_);
}

QDateTime AlarmsProvider::dateOrNow(const QDateTime& date)
{
    return date.isValid() ? date : TimeTool::nowWithoutZone();
}

void AlarmsProvider::loadDatasOnce()
{
    if (datasHasLoaded_) {
        Log::debug(QStringLiteral("[AlarmsProvider] 数据已加载过，无需重复加载"));
        return;
    }
    loadAlarmHistory(&alarmMessageData_);
    datasHasLoaded_ = true;
}

void AlarmsProvider::loadAlarmHistory(List* alarmArray)
{
    if (!alarmArray) {
        Log::warn(QStringLiteral("[AlarmsProvider] alarmArray is nil!"));
        return;
    }
    flushDeferredSaves(*deferred_);
    auto database = MyDataBase::sharedInstance();
    QList<Row> unpinned;
    QList<Row> pinned;
    MyDataBase::inDatabase([&](SqliteConnection& db) {
        unpinned = database->alarmsHistoryTable().findHistory(db, 1);
        pinned = database->alarmsHistoryTable().findHistory(db, 2);
    });
    insertAlarmsHistoryData(*alarmArray, unpinned);
    insertAlarmsHistoryData(*alarmArray, pinned);
}

void AlarmsProvider::insertAlarmsHistoryData(List& alarmArray, const QList<Row>& rows)
{
    if (rows.isEmpty())
        return;
    // A thousand stored chats are read at login: a row is known by its kind
    // and id as they are, with no text made for it.
    using Key = std::pair<int, QString>;
    QSet<Key> keys;
    keys.reserve(alarmArray.count() + rows.size());
    for (const Row& r : alarmArray.getDataList()) {
        if (r && !r->dataId().isEmpty())
            keys.insert({ r->alarmType(), r->dataId() });
    }
    QList<Row> accepted;
    accepted.reserve(rows.size());
    for (const Row& r : rows) {
        if (!r)
            continue;
        if (!r->dataId().isEmpty()) {
            const qsizetype before = keys.size();
            keys.insert({ r->alarmType(), r->dataId() });
            if (keys.size() == before) {
                Log::info(QStringLiteral("【AlarmsProvider】跳过重复记录: alarmType=%1, dataId=%2")
                        .arg(r->alarmType())
                        .arg(r->dataId()));
                continue;
            }
        }
        accepted.append(r);
    }
    // Each row goes in front of those before it: the block put in front of
    // the list is the accepted rows in reverse, put once rather than moving
    // the list row by row.
    QList<Row> block;
    block.reserve(accepted.size() + alarmArray.count());
    for (auto it = accepted.crbegin(); it != accepted.crend(); ++it)
        block.append(*it);
    block.append(alarmArray.getDataList());
    alarmArray.getDataList() = std::move(block);
}

int AlarmsProvider::getAlarmIndex(int alarmType, const QString& dataId) const
{
    const auto& rows = alarmMessageData_.getDataList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->alarmType() == alarmType && (dataId.isNull() || rows.at(i)->dataId() == dataId))
            return i;
    }
    return -1;
}

int AlarmsProvider::getSingleChatAlarmIndexByDataId(const QString& uid) const
{
    if (uid.isNull())
        return -1;
    const auto& rows = alarmMessageData_.getDataList();
    for (int i = 0; i < rows.size(); ++i) {
        if (isOneToOne(rows.at(i)->alarmType()) && rows.at(i)->dataId() == uid)
            return i;
    }
    return -1;
}

AlarmsProvider::Row AlarmsProvider::getAlarmDto(int alarmType, const QString& dataId) const
{
    const int i = getAlarmIndex(alarmType, dataId);
    return i >= 0 ? alarmMessageData_.get(i) : nullptr;
}

QString AlarmsProvider::getExtra1String(int alarmType, const QString& dataId) const
{
    const Row r = getAlarmDto(alarmType, dataId);
    return r ? r->extraString1() : QString();
}

int AlarmsProvider::getFirstAvailableIndex(bool pinned) const
{
    if (pinned)
        return 0;
    const auto& rows = alarmMessageData_.getDataList();
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows.at(i)->isAlwaysTop())
            return i;
    }
    return int(rows.size());
}

int AlarmsProvider::getFlagNum(int index) const
{
    return checkIndexValid(index) ? flagOf(alarmMessageData_.get(index)) : 0;
}

int AlarmsProvider::getChatMessageFlagNum(const QString& uid) const
{
    return getFlagNum(getAlarmIndex(AlarmDto::FriendChat, uid));
}

int AlarmsProvider::getGroupChatMessageFlagNum(const QString& gid) const
{
    return getFlagNum(getAlarmIndex(AlarmDto::GroupChat, gid));
}

int AlarmsProvider::getTotalFlagNum()
{
    int total = 0;
    for (const Row& r : alarmMessageData_.getDataList()) {
        int n = flagOf(r);
        if (n < 0) {
            r->setFlagNum(QStringLiteral("0"));
            n = 0;
        }
        if (AlarmDto::isChatKind(r->alarmType()) && !UserDefaultsToolKits::isChatMsgToneOpen(r->dataId()))
            continue;
        total += n;
    }
    return total;
}

bool AlarmsProvider::isAlwaysTop(int alarmType, const QString& dataId) const
{
    const Row r = getAlarmDto(alarmType, dataId);
    return r && r->isAlwaysTop();
}

bool AlarmsProvider::isSystemDefineAlarm(int alarmType, const QString&)
{
    return alarmType == AlarmDto::HelpRow || alarmType == AlarmDto::QAndARow;
}

AlarmsProvider::Row AlarmsProvider::addAlarm(const Row& row, bool notify)
{
    if (!row)
        return nullptr;
    return addAlarm(getFirstAvailableIndex(row->isAlwaysTop()), row, notify);
}

AlarmsProvider::Row AlarmsProvider::addAlarm(int index, const Row& row, bool notify)
{
    if (!row || index < 0)
        return row;
    alarmMessageData_.add(qMin<qsizetype>(index, alarmMessageData_.count()), row, notify);
    return row;
}

void AlarmsProvider::moveToTopOfBlock(const Row& row, bool notify)
{
    const qsizetype at = alarmMessageData_.indexOf(row);
    if (at >= 0)
        alarmMessageData_.remove(at, false);
    addAlarm(row, notify);
}

AlarmsProvider::Row AlarmsProvider::addSingleChatMessageAlarm(const QString& uid, const QString& friendName,
    const QString& contentForShow, int flagNumToAdd, const QDateTime& date, int alarmType)
{
    if (uid.isNull())
        return nullptr;
    QMutexLocker l(&lock_);
    const int index = getSingleChatAlarmIndexByDataId(uid);
    Row row;
    if (index < 0) {
        row = std::make_shared<AlarmDto>();
        row->setAlarmType(alarmType);
        row->setDataId(uid);
        row->setTitle(BasicTool::isStringEmpty(friendName) ? QString(u""_qs) : friendName);
        row->setAlarmContent(contentForShow);
        row->setDate(dateOrNow(date));
        row->setFlagNum(QString::number(flagNumToAdd));
        saveAlarmToSqlite(row, QStringLiteral("addSingleChatMessageAlarm"));
        addAlarm(row);
    } else {
        row = alarmMessageData_.get(index);
        if (row->alarmType() != alarmType) {
            Log::info(QStringLiteral("[AlarmsProvider] uid=%1的单聊alarm类型由%2变为%3")
                    .arg(uid)
                    .arg(row->alarmType())
                    .arg(alarmType));
            row->setAlarmType(alarmType);
        }
        row->setAlarmContent(contentForShow);
        row->setDate(dateOrNow(date));
        row->setFlagNum(QString::number(flagOf(row) + flagNumToAdd));
        if (!BasicTool::isStringEmpty(friendName))
            row->setTitle(friendName);
        saveAlarmToSqlite(row, QStringLiteral("addSingleChatMessageAlarm"));
        moveToTopOfBlock(row);
    }
    return row;
}

bool AlarmsProvider::updateSingleChatMessageAlarm(const QString& uid, const QString& friendName,
    const QString& contentForShow, int flagNumToAdd, const QDateTime& date, int alarmType)
{
    const Row row = getAlarmDto(alarmType, uid);
    if (!row || uid.isNull())
        return false;
    row->setAlarmContent(contentForShow);
    row->setDate(dateOrNow(date));
    row->setFlagNum(QString::number(flagOf(row) + flagNumToAdd));
    row->setTitle(BasicTool::isStringEmpty(friendName) ? QString(u""_qs) : friendName);
    // Queued before the list moves the row: the database's thread wakes meanwhile.
    saveAlarmToSqlite(row, QStringLiteral("updateSingleChatMessageAlarm"));
    moveToTopOfBlock(row);
    return true;
}

AlarmsProvider::Row AlarmsProvider::addSingleChatMsgAlarmForLocal(
    const QString& uid, const QString& friendName, const QString& msg, int msgType, int alarmType)
{
    const auto provider = IMProviders::alarms();
    if (!provider)
        return nullptr;
    return provider->addSingleChatMessageAlarm(
        uid, friendName, CVXMessage::parseMessageContentPreview(msg, msgType), 0, QDateTime(), alarmType);
}

QString AlarmsProvider::groupPreview(int msgType, const QString& fromUserNickName, const QString& msg)
{
    const QString preview = CVXMessage::parseMessageContentPreview(msg, msgType);
    if (msgType == 90 || msgType == 91)
        return preview;
    if (msgType == 10) {
        const auto me = IMClientHooks::localUser();
        QString name = fromUserNickName;
        if (BasicTool::isStringEmpty(BasicTool::trim(fromUserNickName)) || (me && fromUserNickName == me->user_uid()))
            name = me ? me->nickname() : QString();
        return BasicTool::isStringEmpty(BasicTool::trim(name))
            ? BasicTool::localizedString(QStringLiteral("alarm_red_packet"))
            : BasicTool::localizedString(QStringLiteral("alarm_red_packet_from")).arg(name);
    }
    if (BasicTool::isStringEmpty(BasicTool::trim(fromUserNickName)))
        return preview;
    return BasicTool::localizedString(QStringLiteral("alarm_says")).arg(fromUserNickName) + preview;
}

bool AlarmsProvider::addSameGroupChatMsgDTO(int msgType, const QString& gid, const QString& gname,
    const QString& fromUserNickName, const QString& msg, const QDateTime& date, int flagNumToAdd, bool at)
{
    const Row row = getAlarmDto(AlarmDto::GroupChat, gid);
    if (!row)
        return false;
    row->setTitle(gname);
    row->setAlarmContent(groupPreview(msgType, fromUserNickName, msg));
    row->setDate(dateOrNow(date));
    row->setFlagNum(QString::number(flagOf(row) + flagNumToAdd));
    row->setAtMe(row->isAtMe() || at);
    saveAlarmToSqlite(row, QStringLiteral("addSameGroupChatMsgDTO"));
    moveToTopOfBlock(row);
    return true;
}

AlarmsProvider::Row AlarmsProvider::addAGroupChatMsgAlarm(int msgType, const QString& gid, const QString& gname,
    const QString& fromUserNickName, const QString& msg, const QDateTime& date, int flagNumToAdd, bool at)
{
    QMutexLocker l(&lock_);
    if (addSameGroupChatMsgDTO(msgType, gid, gname, fromUserNickName, msg, date, flagNumToAdd, at))
        return nullptr;
    auto row = std::make_shared<AlarmDto>();
    row->setAlarmType(AlarmDto::GroupChat);
    row->setDataId(gid);
    row->setTitle(gname);
    row->setAlarmContent(groupPreview(msgType, fromUserNickName, msg));
    row->setDate(dateOrNow(date));
    row->setFlagNum(QString::number(flagNumToAdd));
    row->setAtMe(at);
    saveAlarmToSqlite(row, QStringLiteral("addAGroupChatMsgAlarm"));
    addAlarm(row);
    return row;
}

AlarmsProvider::Row AlarmsProvider::addAGroupChatMsgAlarmForLocal(
    int msgType, const QString& gid, const QString& gname, const QString& msg)
{
    const auto provider = IMProviders::alarms();
    if (!provider)
        return nullptr;
    return provider->addAGroupChatMsgAlarm(msgType, gid, gname, QString(), msg, QDateTime(), 0, false);
}

void AlarmsProvider::addChatMsgAlarmForAddSuccess(const QString& uid, const QString& friendName)
{
    if (uid.isNull())
        return;
    addSingleChatMessageAlarm(uid, friendName,
        BasicTool::localizedString(QStringLiteral("alarm_now_friend")).arg(friendName), 0, QDateTime(),
        AlarmDto::FriendChat);
}

AlarmsProvider::Row AlarmsProvider::updateAddFriendReqMergeAlarm(
    const QString&, const QString& friendName, const QDateTime& reqTime, int numToAdd, bool notify, bool merge)
{
    const Row row = getAlarmDto(AlarmDto::FriendRequests, QString());
    if (!row)
        return nullptr;
    row->setAlarmContent(BasicTool::localizedString(QStringLiteral("alarm_friend_invite")).arg(friendName));
    row->setDate(dateOrNow(reqTime));
    row->setFlagNum(QString::number(merge ? flagOf(row) + numToAdd : numToAdd));
    moveToTopOfBlock(row, notify);
    return row;
}

AlarmsProvider::Row AlarmsProvider::addAddFriendReqMergeAlarm(
    const QString& uid, const QString& friendName, const QDateTime& reqTime, int numToAdd, bool notify, bool merge)
{
    if (uid.isNull())
        return nullptr;
    if (Row row = updateAddFriendReqMergeAlarm(uid, friendName, reqTime, numToAdd, notify, merge))
        return row;
    return addAlarm(constructAddFriendReqAlarm(uid, friendName, reqTime, QString(), numToAdd), notify);
}

AlarmsProvider::Row AlarmsProvider::constructAddFriendReqAlarm(
    const QString& uid, const QString& friendName, const QDateTime& reqTime, const QString& extraString1, int numToAdd)
{
    auto row = std::make_shared<AlarmDto>();
    row->setAlarmType(AlarmDto::FriendRequests);
    row->setDataId(uid);
    row->setTitle(BasicTool::localizedString(QStringLiteral("alarm_confirm_title")));
    row->setAlarmContent(BasicTool::localizedString(QStringLiteral("alarm_friend_invite")).arg(friendName));
    row->setDate(dateOrNow(reqTime));
    row->setExtraString1(extraString1);
    row->setFlagNum(QString::number(numToAdd));
    return row;
}

void AlarmsProvider::addAddFriendBeRejectAlarm(const QString& uid, const QString& friendName)
{
    if (uid.isNull())
        return;
    auto row = std::make_shared<AlarmDto>();
    row->setAlarmType(AlarmDto::FriendRequestDeclined);
    row->setDataId(uid);
    row->setTitle(BasicTool::localizedString(QStringLiteral("alarm_friend_rejected_title")));
    row->setAlarmContent(BasicTool::localizedString(QStringLiteral("alarm_friend_rejected")).arg(friendName));
    row->setDate(TimeTool::getIOSDefaultDate());
    addAlarm(row, true);
}

void AlarmsProvider::addAddFriendThrowErrorAlarm(const QString& text)
{
    if (text.isNull())
        return;
    auto row = std::make_shared<AlarmDto>();
    row->setAlarmType(AlarmDto::AddFriendFailed);
    row->setTitle(BasicTool::localizedString(QStringLiteral("alarm_friend_failed_title")));
    row->setAlarmContent(text);
    row->setDate(TimeTool::getIOSDefaultDate());
    addAlarm(row, true);
}

void AlarmsProvider::addSystemDefineAlarm(int alarmType, const QString& title, const QString& content)
{
    auto row = std::make_shared<AlarmDto>();
    row->setAlarmType(alarmType);
    row->setTitle(title);
    row->setAlarmContent(content);
    row->setDate(TimeTool::getIOSDefaultDate());
    addAlarm(qMax<int>(0, int(alarmMessageData_.count()) - 1), row, true);
}

void AlarmsProvider::addSystemQAndAAlarm()
{
    addSystemDefineAlarm(AlarmDto::QAndARow, BasicTool::localizedString(QStringLiteral("alarm_faq_title")),
        BasicTool::localizedString(QStringLiteral("alarm_faq_content")));
}

void AlarmsProvider::addFirstUseSystemAlarm()
{
    addSystemDefineAlarm(AlarmDto::HelpRow, BasicTool::localizedString(QStringLiteral("alarm_help_title")),
        BasicTool::localizedString(QStringLiteral("alarm_help_content")));
}

AlarmsProvider::Row AlarmsProvider::updateAlarmTitle(int index, const QString& title)
{
    if (!checkIndexValid(index) || BasicTool::isStringEmpty(title)) {
        Log::warn(QStringLiteral("[AlarmsProvider] updateAlarmTitle无效的参数：index=%1").arg(index));
        return nullptr;
    }
    const Row row = alarmMessageData_.get(index);
    row->setTitle(title);
    return row;
}

QList<std::shared_ptr<UserEntity>> AlarmsProvider::titleFriendChats(const QList<std::shared_ptr<UserEntity>>& friends)
{
    QList<std::shared_ptr<UserEntity>> changed;
    // One pass over the rows: a long list of chats meets a long roster at login.
    QHash<QString, Row> chats;
    for (const Row& r : alarmMessageData_.getDataList())
        if (r && r->alarmType() == AlarmDto::FriendChat && !r->dataId().isEmpty())
            chats.insert(r->dataId(), r);
    for (const std::shared_ptr<UserEntity>& user : friends) {
        if (!user || user->user_uid().isEmpty())
            continue;
        const QString name = user->getNickNameWithRemark();
        if (BasicTool::trim(name).isEmpty())
            continue;
        const Row row = chats.value(user->user_uid());
        if (!row || row->title() == name)
            continue;
        row->setTitle(name);
        saveAlarmToSqlite(row, QStringLiteral("titleFriendChats"));
        changed << user;
    }
    return changed;
}

void AlarmsProvider::updateAlarmTitle(int alarmType, const QString& dataId, const QString& title, bool needUpdateSqlite)
{
    const Row row = updateAlarmTitle(getAlarmIndex(alarmType, dataId), title);
    if (row && needUpdateSqlite)
        saveAlarmToSqlite(row, QStringLiteral("updateAlarmTitle"));
}

AlarmsProvider::Row AlarmsProvider::updateAlarmTitleAndExtra1(int index, const QString& title, const QString& extra1)
{
    const Row row = updateAlarmTitle(index, title);
    if (row)
        row->setExtraString1(extra1);
    return row;
}

void AlarmsProvider::updateAlarmTitleAndExtra1(
    int alarmType, const QString& dataId, const QString& title, const QString& extra1, bool needUpdateSqlite)
{
    const Row row = updateAlarmTitleAndExtra1(getAlarmIndex(alarmType, dataId), title, extra1);
    if (row && needUpdateSqlite)
        saveAlarmToSqlite(row, QStringLiteral("updateAlarmTitleAndExtra1"));
}

AlarmsProvider::Row AlarmsProvider::updateAlarmContentAndTime(int index, const QString& content, const QDateTime& date)
{
    if (!checkIndexValid(index)) {
        Log::warn(QStringLiteral("[AlarmsProvider] updateAlarmContentAndTime无效的index=%1").arg(index));
        return nullptr;
    }
    const Row row = alarmMessageData_.get(index);
    row->setAlarmContent(content.isNull() ? QString(u""_qs) : content);
    row->setDate(dateOrNow(date));
    return row;
}

void AlarmsProvider::updateAlarmContentAndTime(
    int alarmType, const QString& dataId, const QString& content, const QDateTime& date, bool needUpdateSqlite)
{
    const Row row = updateAlarmContentAndTime(getAlarmIndex(alarmType, dataId), content, date);
    if (row && needUpdateSqlite)
        saveAlarmToSqlite(row, QStringLiteral("updateAlarmContentAndTime"));
}

AlarmsProvider::Row AlarmsProvider::updateAlarmType(int index, int newType)
{
    if (!checkIndexValid(index))
        return nullptr;
    const Row row = alarmMessageData_.get(index);
    row->setAlarmType(newType);
    return row;
}

void AlarmsProvider::updateAlarmType(int alarmType, const QString& dataId, int newType, bool needUpdateSqlite)
{
    const Row row = updateAlarmType(getAlarmIndex(alarmType, dataId), newType);
    if (row && needUpdateSqlite)
        saveAlarmToSqlite(row, QStringLiteral("updateAlarmType"));
}

AlarmsProvider::Row AlarmsProvider::resetFlagNum(int index, int flagNumToReset)
{
    if (!checkIndexValid(index))
        return nullptr;
    const Row row = alarmMessageData_.get(index);
    row->setFlagNum(QString::number(flagNumToReset));
    if (row->isAtMe())
        row->setAtMe(flagNumToReset > 0);
    alarmMessageData_.notifyObservers(ChangeKind::Refreshed, QVariant());
    return row;
}

void AlarmsProvider::resetFlagNum(int alarmType, const QString& dataId, int flagNumToReset, bool needUpdateSqlite)
{
    const Row row = resetFlagNum(getAlarmIndex(alarmType, dataId), flagNumToReset);
    if (row && needUpdateSqlite)
        saveAlarmToSqlite(row, QStringLiteral("resetFlagNum"));
}

void AlarmsProvider::resetAllFlagNum(bool updateToSqlite)
{
    bool changed = false;
    for (const Row& r : alarmMessageData_.getDataList()) {
        if (flagOf(r) > 0) {
            r->setFlagNum(QStringLiteral("0"));
            r->setAtMe(false);
            changed = true;
        }
    }
    if (changed)
        alarmMessageData_.notifyObservers(ChangeKind::Refreshed, QVariant());
    if (!updateToSqlite) {
        Log::info(QStringLiteral("AlarmsProvider-resetAllFlagNum时不需要更新sqlite(updateToSqlite==NO)!"));
        return;
    }
    flushDeferredSaves(*deferred_);
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inDatabase([&](SqliteConnection& db) { database->alarmsHistoryTable().clearAllUnread(db); });
}

void AlarmsProvider::accumulateFlagNum(int index, int delta)
{
    if (!checkIndexValid(index))
        return;
    const Row row = alarmMessageData_.get(index);
    const int next = qMax(0, flagOf(row) + delta);
    row->setFlagNum(QString::number(next));
    if (row->isAtMe())
        row->setAtMe(next > 0);
}

void AlarmsProvider::accumulateFlagNum(int alarmType, const QString& dataId, int delta)
{
    accumulateFlagNum(getAlarmIndex(alarmType, dataId), delta);
}

void AlarmsProvider::resetAddFriendReqAlarmFlagNum()
{
    resetFlagNum(getAlarmIndex(AlarmDto::FriendRequests, QString()), 0);
}

void AlarmsProvider::setupReadOrUnread(const Row& row, bool hasRead)
{
    if (!row) {
        Log::warn(QStringLiteral("AlarmsProvider-【设置已读和未读】时amd=null!"));
        return;
    }
    if (!AlarmDto::isChatKind(row->alarmType())) {
        Log::warn(QStringLiteral("AlarmsProvider-【设置已读和未读】时不支持的messsageType!"));
        return;
    }
    resetFlagNum(row->alarmType(), row->dataId(), hasRead ? 0 : 1, true);
}

void AlarmsProvider::setAlwaysTop(bool pinned, const Row& row, bool updateToSqlite)
{
    if (!row) {
        Log::warn(QStringLiteral("AlarmsProvider-setAlwaysTop时amd=null!"));
        return;
    }
    if (!AlarmDto::isChatKind(row->alarmType())) {
        Log::warn(QStringLiteral("AlarmsProvider-setAlwaysTop时不支持的messsageType!"));
        return;
    }
    row->setAlwaysTop(pinned);
    moveToTopOfBlock(row);
    if (!updateToSqlite) {
        Log::info(QStringLiteral("AlarmsProvider-setAlwaysTop时不需要更新sqlite(updateToSqlite==false)!"));
        return;
    }
    if (BasicTool::getLocalUserUid().isEmpty())
        return;
    if (row->dataId().isEmpty()) {
        Log::warn(QStringLiteral("AlarmsProvider-setAlwaysTop时srcUidOrGid=%1").arg(row->dataId()));
        return;
    }
    flushDeferredSaves(*deferred_);
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inDatabase(
        [&](SqliteConnection& db) { database->alarmsHistoryTable().updateAlwaysTop(db, row.get()); });
}

void AlarmsProvider::doSetAlwaysTopNow(bool pinned, int alarmType, const QString& dataId, const QString& title)
{
    const auto provider = IMProviders::alarms();
    if (!provider)
        return;
    Row row = provider->getAlarmDto(alarmType, dataId);
    if (!row) {
        if (isOneToOne(alarmType))
            row = addSingleChatMsgAlarmForLocal(
                dataId, title, BasicTool::localizedString(QStringLiteral("alarm_tap_to_chat")), 0, alarmType);
        else if (alarmType == AlarmDto::GroupChat)
            row = addAGroupChatMsgAlarmForLocal(
                0, dataId, title, BasicTool::localizedString(QStringLiteral("alarm_tap_to_group_chat")));
        if (!row)
            row = provider->getAlarmDto(alarmType, dataId);
        if (!row) {
            Log::warn(
                QStringLiteral("AlarmsProvider-doSetAlwaysTopNow时无效的alarmType类型，alarmType=%1").arg(alarmType));
            return;
        }
    }
    provider->setAlwaysTop(pinned, row);
}

void AlarmsProvider::removeAlarm(int index, bool notify, bool deleteAlarmLocalData, bool deleteLocalData)
{
    if (!checkIndexValid(index)) {
        Log::warn(QStringLiteral("[AlarmsProvider] 无效的索引位置：index=%1，实际上当前列表数据个数=%2")
                .arg(index)
                .arg(alarmMessageData_.count()));
        return;
    }
    const Row row = alarmMessageData_.get(index);
    if (deleteAlarmLocalData && !BasicTool::getLocalUserUid().isEmpty() && AlarmDto::isChatKind(row->alarmType())
        && !row->dataId().isEmpty()) {
        flushDeferredSaves(*deferred_);
        auto database = MyDataBase::sharedInstance();
        MyDataBase::inDatabase([&](SqliteConnection& db) {
            if (!database->alarmsHistoryTable().deleteHistory(db, row->alarmType(), row->dataId()))
                // text-check: allow (log tag)
                MyDataBase::printErrorForDebug(&db, QStringLiteral("AlarmsProvider-removeAlarm(删除sqlite中的alarms)"));
        });
        if (deleteLocalData)
            clearHistoryMessages(row->alarmType(), row->dataId(), true, nullptr, notify);
    }
    alarmMessageData_.remove(index, notify);
}

void AlarmsProvider::removeGroupChatMessageAlarm(const QString& gid)
{
    removeAlarm(getAlarmIndex(AlarmDto::GroupChat, gid), true, true, true);
}

void AlarmsProvider::clearHistoryMessages(
    int alarmType, const QString& dataId, bool deleteLocaleDatas, SqliteConnection* db, bool notify)
{
    std::shared_ptr<MessagesProvider> provider;
    if (isOneToOne(alarmType))
        provider = IMProviders::messages();
    else if (alarmType == AlarmDto::GroupChat)
        provider = IMProviders::groupsMessages();
    if (provider)
        provider->removeMessages(dataId, deleteLocaleDatas, db, notify);
}

void AlarmsProvider::saveAlarmToSqlite(const Row& row, const QString& debugTag)
{
    const QString owner = BasicTool::getLocalUserUid();
    if (!row || owner.isEmpty() || !AlarmDto::isChatKind(row->alarmType()))
        return;
    if (row->alarmType() == AlarmDto::GroupChat && GroupEntity::isWorldChat(row->dataId()))
        return;
    // Queued, not waited for: every chat message refreshes its row, and the
    // row as it is now is what gets stored (a read still sees it).
    auto copy = std::make_shared<const AlarmDto>(*row);
    const bool batched = MessagesProvider::StoreBatch::active();
    if (!batched && !DispatchQueue::main().isCurrent()) {
        queueSave(std::move(copy), debugTag);
        return;
    }
    DeferredSaves& d = *deferred_;
    const QString key = storedRowKey(*copy);
    if (d.order.isEmpty())
        MyDataBase::armBeforeStatement();
    if (!d.saves.contains(key))
        d.order << key;
    d.saves.insert(key, { std::move(copy), debugTag });
    if (batched && !d.endStepQueued) {
        d.endStepQueued = true;
        MessagesProvider::StoreBatch::atEnd([deferred = deferred_] {
            deferred->endStepQueued = false;
            flushDeferredSaves(*deferred);
        });
    }
    if (!batched && !d.turnEndQueued) {
        d.turnEndQueued = true;
        DispatchQueue::main().async([deferred = deferred_] {
            deferred->turnEndQueued = false;
            flushDeferredSaves(*deferred);
        });
    }
}
