#include "screens/SearchSections.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/IMClientHooks.h"
#include "im/base/TimeTool.h"
#include "im/base/UserEntity.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/IMProviders.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/ChattingEntrance.h"
#include "screens/SearchViewController.h"
#include "screens/ViewControllerFactory.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <QPointer>

namespace {

constexpr int kStrangerChatAlarm = 8;

bool containsLower(const QString& text, const QString& keyword)
{
    return !text.isEmpty() && text.toLower().contains(keyword.toLower());
}

QString remarkOf(const UserEntity& user)
{
    return user.friendRemark().trimmed();
}

QString dateText(const QDateTime& date)
{
    return date.isValid() ? TimeTool::getTimeStringAutoShort2(date, false, false) : QString();
}

std::shared_ptr<AlarmDto> strangerChatEntry(const QString& uid)
{
    const auto alarms = IMProviders::alarms();
    return alarms ? alarms->getAlarmDto(kStrangerChatAlarm, uid) : nullptr;
}

std::shared_ptr<UserEntity> friendOf(const QString& uid)
{
    const auto friends = IMProviders::friends();
    return friends && !uid.isEmpty() ? friends->getFriendInfoByUid2(uid) : nullptr;
}

} // namespace

QList<std::shared_ptr<SearchableContent>> SearchSections::standardSections()
{
    return { std::make_shared<FriendsContent>(), std::make_shared<GroupsContent>(),
        std::make_shared<MsgSummaryContent>() };
}

// ---- friends

QList<SearchRecord> FriendsContent::doSearchImpl(const QString& keyword, bool, SqliteConnection*)
{
    QList<SearchRecord> found;
    const auto friends = IMProviders::friends();
    if (keyword.isEmpty() || !friends)
        return found;
    for (const auto& user : friends->getFriendsData().getDataList()) {
        if (user && (containsLower(user->nickname(), keyword) || containsLower(user->getNickNameWithRemark(), keyword)))
            found.append({ user, nullptr, 0, nullptr });
    }
    return found;
}

SearchRowText FriendsContent::rowText(const SearchRecord& record) const
{
    SearchRowText row;
    if (!record.user)
        return row;
    const QString remark = remarkOf(*record.user);
    row.name = record.user->nickname();
    if (!remark.isEmpty() && !currentKeyword.isEmpty() && containsLower(remark, currentKeyword))
        row.name = QStringLiteral("%1(%2)").arg(remark, record.user->nickname());
    row.highlightName = true;
    row.avatarId = record.user->user_uid();
    row.avatarFile = record.user->userAvatarFileName();
    row.avatarTag = QStringLiteral("FriendsContent");
    return row;
}

void FriendsContent::doClickImpl(SearchViewController* screen, const SearchRecord& record)
{
    if (!record.user || !screen)
        return;
    ChattingEntrance::gotoSingleChattingViewController(
        screen->navigationController(), record.user->user_uid(), record.user->getNickNameWithRemark(), QString());
}

// ---- groups

QList<SearchRecord> GroupsContent::doSearchImpl(const QString& keyword, bool, SqliteConnection*)
{
    QList<SearchRecord> found;
    const auto groups = IMProviders::groups();
    if (keyword.isEmpty() || !groups)
        return found;
    for (const auto& group : groups->getGroupsListData().getDataList()) {
        if (group && containsLower(group->g_name(), keyword))
            found.append({ nullptr, group, 0, nullptr });
    }
    return found;
}

SearchRowText GroupsContent::rowText(const SearchRecord& record) const
{
    SearchRowText row;
    row.groupAvatar = true;
    if (record.group) {
        row.name = record.group->g_name();
        row.highlightName = true;
        row.avatarId = record.group->g_id();
        row.avatarTag = QStringLiteral("GroupsContent");
    }
    return row;
}

void GroupsContent::doClickImpl(SearchViewController* screen, const SearchRecord& record)
{
    if (!record.group || !screen)
        return;
    ChattingEntrance::gotoGroupChattingViewController(
        screen->navigationController(), record.group->g_id(), record.group, QString());
}

// ---- message summaries

QList<SearchRecord> MsgSummaryContent::doSearchImpl(const QString& keyword, bool searchAll, SqliteConnection* db)
{
    QList<SearchRecord> found;
    if (!db)
        return found;
    const auto store = MyDataBase::sharedInstance();
    const auto summaries = store->chatHistoryTable().searchMessagesSummery(*db, keyword, searchAll ? 0 : 4);
    if (summaries.isEmpty())
        MyDataBase::printErrorForDebug(db, QStringLiteral("MsgSummaryContent"));
    for (const auto& summary : summaries)
        found.append({ nullptr, nullptr, 0, std::make_shared<MsgSummaryContentDTO>(summary) });
    return found;
}

SearchRowText MsgSummaryContent::rowText(const SearchRecord& record) const
{
    SearchRowText row;
    const auto& dto = record.message;
    if (!dto)
        return row;
    if (dto->resultCount == 1) {
        row.date = dateText(dto->date);
        row.desc = dto->text;
        row.highlightDesc = true;
    } else {
        row.desc = LanguageManager::sharedManager()
                       .localizedString(QStringLiteral("search_chat_record_count"))
                       .arg(dto->resultCount);
    }
    row.avatarId = dto->dataId;
    if (dto->chatType == 0) {
        row.avatarTag = QStringLiteral("MsgSummaryContent-AI");
        if (!dto->dataId.isEmpty()) {
            if (const auto user = friendOf(dto->dataId)) {
                row.name = user->getNickNameWithRemark();
                row.avatarFile = user->userAvatarFileName();
                row.avatarDiskCache = !row.avatarFile.trimmed().isEmpty();
            } else {
                const auto entry = strangerChatEntry(dto->dataId);
                row.avatarFile = entry ? entry->extraString1() : QString();
                row.avatarDiskCache = false;
                row.name = tryGetGustNickname(dto->dataId, QString());
            }
        }
    } else {
        row.groupAvatar = true;
        row.avatarTag = QStringLiteral("MsgSummaryContent");
        if (!dto->dataId.isEmpty()) {
            const auto groups = IMProviders::groups();
            const auto group = groups ? groups->getGroupInfoByGid(dto->dataId) : nullptr;
            row.name = group ? group->g_name() : dto->dataId;
        }
    }
    return row;
}

void MsgSummaryContent::doClickImpl(SearchViewController* screen, const SearchRecord& record)
{
    if (!record.message || !screen)
        return;
    if (record.message->resultCount == 1)
        toChattingPage(screen->navigationController(), screen->view(), record.message, record.message->fp);
    else
        toSearchMsgDetail(screen->navigationController(), currentKeyword, record.message);
}

void MsgSummaryContent::toSearchMsgDetail(
    NavigationController* nav, const QString& keyword, const std::shared_ptr<MsgSummaryContentDTO>& summary)
{
    ViewControllerFactory::goSearchViewController(nav, { std::make_shared<MsgDetailContent>(summary) }, keyword, true);
}

QString MsgSummaryContent::tryGetGustNickname(const QString& uid, const QString& defaultNick)
{
    if (const auto entry = strangerChatEntry(uid))
        return entry->title();
    if (!defaultNick.isEmpty())
        return defaultNick;
    return LanguageManager::sharedManager().localizedString(QStringLiteral("search_stranger")).arg(uid);
}

namespace {

void openChat(NavigationController* nav, const std::shared_ptr<MsgSummaryContentDTO>& chat, const QString& fp)
{
    if (chat->chatType != 0) {
        ChattingEntrance::gotoGroupChattingViewController(nav, chat->dataId, nullptr, fp);
        return;
    }
    const auto friends = IMProviders::friends();
    QString name;
    if (friends && friends->isUserInRoster2(chat->dataId)) {
        const auto user = friendOf(chat->dataId);
        name = user ? user->getNickNameWithRemark() : chat->dataId;
    } else {
        name = MsgSummaryContent::tryGetGustNickname(chat->dataId, QString());
    }
    ChattingEntrance::gotoSingleChattingViewController(nav, chat->dataId, name, fp);
}

} // namespace

void MsgSummaryContent::toChattingPage(NavigationController* nav, QWidget* hudParentView,
    const std::shared_ptr<MsgSummaryContentDTO>& chat, const QString& fingerprint)
{
    if (!chat)
        return;
    const int kind = chat->chatType == 1 ? 2 : 0;
    QPointer<NavigationController> weakNav(nav);
    const auto provider = MessagesProvider::getMessageProiderInstance(kind);
    if (!provider) {
        openChat(nav, chat, fingerprint);
        return;
    }
    // The chat's rows back to the message are read on the database queue, not
    // here; the chat opens once they are in, whatever the outcome, and the
    // wait shows only when there is one.
    struct Wait {
        bool asking = true;
        bool answered = false;
        bool shown = false;
    };
    const auto wait = std::make_shared<Wait>();
    QPointer<QWidget> weakView(hudParentView);
    provider->whenMessageLoaded(chat->dataId, fingerprint, [weakNav, weakView, chat, fingerprint, wait](bool held) {
        // Told during the ask: the message was in memory already.
        const bool inMemory = wait->asking && held;
        Log::info(QStringLiteral("【MsgSummaryContent】消息%1已在内存中：%2").arg(fingerprint).arg(inMemory));
        wait->answered = true;
        if (wait->shown && weakView)
            ProgressHUD::hideHUDForView(weakView);
        if (!weakNav)
            return;
        // A store that cannot be read is told; the chat still opens, without
        // the message it could not find.
        if (!held && MyDataBase::isFailed()) {
            Log::warn(QStringLiteral("【MsgSummaryContent】消息%1所在的聊天数据读取失败").arg(fingerprint));
            BasicTool::showAlertWarn(
                LanguageManager::sharedManager().localizedString(QStringLiteral("search_chat_load_failed")),
                weakNav->topViewController());
        }
        openChat(weakNav, chat, fingerprint);
    });
    wait->asking = false;
    if (wait->answered)
        return;
    if (ProgressHUD* hud = ProgressHUD::showHUDAddedTo(hudParentView)) {
        hud->setLabelText(LanguageManager::sharedManager().localizedString(QStringLiteral("search_chat_loading")));
        wait->shown = true;
    }
}

// ---- messages of one chat

QList<SearchRecord> MsgDetailContent::doSearchImpl(const QString& keyword, bool, SqliteConnection* db)
{
    QList<SearchRecord> found;
    if (!db || !msgSummaryContentDTO)
        return found;
    const auto store = MyDataBase::sharedInstance();
    const auto messages = store->chatHistoryTable().searchMessagesDetail(
        *db, msgSummaryContentDTO->chatType, msgSummaryContentDTO->dataId, keyword);
    if (messages.isEmpty())
        MyDataBase::printErrorForDebug(db, QStringLiteral("MsgDetailContent"));
    for (const auto& message : messages)
        found.append({ nullptr, nullptr, 0, std::make_shared<MsgDetailContentDTO>(message) });
    return found;
}

SearchRowText MsgDetailContent::rowText(const SearchRecord& record) const
{
    SearchRowText row;
    const auto* dto = dynamic_cast<const MsgDetailContentDTO*>(record.message.get());
    if (!dto)
        return row;
    row.date = dateText(dto->date);
    row.desc = dto->text;
    row.highlightDesc = true;
    row.name = dto->senderDisplayName;
    row.avatarId = dto->senderId;
    row.avatarTag = QStringLiteral("MsgDetailContent-AI");
    if (!dto->senderId.isEmpty()) {
        const auto me = IMClientHooks::localUser();
        if (me && me->user_uid() == dto->senderId) {
            row.name = me->nickname();
            row.avatarFile = me->userAvatarFileName();
        } else if (const auto user = friendOf(dto->senderId)) {
            row.name = user->getNickNameWithRemark();
            row.avatarFile = user->userAvatarFileName();
            row.avatarDiskCache = !row.avatarFile.trimmed().isEmpty();
        } else {
            const auto entry = strangerChatEntry(dto->senderId);
            row.avatarFile = entry ? entry->extraString1() : QString();
            row.avatarDiskCache = false;
            row.name = MsgSummaryContent::tryGetGustNickname(dto->senderId, dto->senderDisplayName);
        }
    }
    return row;
}

void MsgDetailContent::doClickImpl(SearchViewController* screen, const SearchRecord& record)
{
    if (!record.message || !screen)
        return;
    MsgSummaryContent::toChattingPage(
        screen->navigationController(), screen->view(), msgSummaryContentDTO, record.message->fp);
}
