#include "contacts/AlarmRowState.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/TimeTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/providers/FriendsListProvider.h"
#include "ui/HostPalette.h"

AlarmRowState::Sources AlarmRowState::liveSources()
{
    Sources sources;
    sources.friendByUid = [](const QString& uid) -> std::shared_ptr<UserEntity> {
        const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
        return roster ? roster->getFriendInfoByUid2(uid) : nullptr;
    };
    sources.toneOpen = [](const QString& chatId) { return UserDefaultsToolKits::isChatMsgToneOpen(chatId); };
    return sources;
}

bool AlarmRowState::hasUnread(const QString& flagNum)
{
    const QString trimmed = BasicTool::trim(flagNum);
    return !BasicTool::isStringEmpty(trimmed) && BasicTool::getIntValue(trimmed, 0) >= 1;
}

bool AlarmRowState::isSilent(int alarmType, const QString& dataId, const Sources& sources)
{
    if (!AlarmDto::isChatKind(alarmType) || dataId.isEmpty())
        return false;
    return sources.toneOpen && !sources.toneOpen(dataId);
}

QString AlarmRowState::previewOf(const QString& alarmContent)
{
    if (alarmContent.isNull())
        return QStringLiteral("No more messages");
    // A red-packet claim notice carries a hidden tail after the bar.
    // text-check: allow (matches the server's red-packet notice body)
    if (alarmContent.contains(QStringLiteral("领取了")) && alarmContent.contains(QStringLiteral("红包"))
        && alarmContent.contains(u'|'))
        return alarmContent.left(alarmContent.indexOf(u'|'));
    return alarmContent;
}

namespace {
void setFlag(AlarmRowState& row, const QString& text, QColor fg, QColor bg)
{
    row.rightFlag = text;
    row.rightFlagText = fg;
    row.rightFlagBackground = bg;
}
} // namespace

void AlarmRowState::setupTitleRightFlagInTableView(int type, const QString& dataId, AlarmRowState& row)
{
    if ((type == AlarmDto::FriendChat || type == AlarmDto::StrangerChat) && BasicTool::isSystemAdmin(dataId))
        setFlag(row, LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_flag_official")),
            hostpalette::amber40, hostpalette::amber92);
    else if (type == AlarmDto::StrangerChat)
        setFlag(row, LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_flag_stranger")),
            hostpalette::coolGrey74, hostpalette::coolGrey96);
    else if (type == AlarmDto::GroupChat && GroupEntity::isWorldChat(dataId))
        setFlag(row, LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_flag_system")),
            hostpalette::blue50D, hostpalette::blue92);
}

AlarmRowState AlarmRowState::of(const AlarmDto& entry, const Sources& sources)
{
    AlarmRowState row;
    const int type = entry.alarmType();
    const QString dataId = entry.dataId();
    row.title = entry.title();
    row.date = TimeTool::getTimeStringAutoShort2(entry.date(), false, false);
    row.preview = previewOf(entry.alarmContent());
    row.unread = hasUnread(entry.flagNum());
    row.muted = isSilent(type, dataId, sources);
    row.badgeShown = row.unread && !row.muted;
    row.badgeText = row.badgeShown ? entry.flagNum() : QString();
    row.dotShown = row.unread && row.muted;
    if (entry.isAtMe()) {
        row.prefix = LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_prefix_mentioned"));
        row.prefixColor = hostpalette::red64C;
    } else if (row.unread && row.muted) {
        row.prefix = LanguageManager::sharedManager()
                         .localizedString(QStringLiteral("alarm_prefix_count"))
                         .arg(entry.flagNum());
        row.prefixColor = hostpalette::coolGrey61;
    }
    row.pinned = entry.isAlwaysTop();

    switch (type) {
    case AlarmDto::FriendRequests:
        row.placeholderIcon = QStringLiteral("main_alarms_sns_addfriendrequest_message_icon");
        break;
    case AlarmDto::FriendRequestDeclined:
        row.placeholderIcon = QStringLiteral("main_alarms_sns_addfriendreject2r_message_icon");
        break;
    case AlarmDto::FriendChat:
        row.placeholderIcon = QStringLiteral("main_alarms_chat_message_icon");
        setupTitleRightFlagInTableView(type, dataId, row);
        if (!dataId.isEmpty()) {
            const auto user = sources.friendByUid ? sources.friendByUid(dataId) : nullptr;
            if (user) {
                row.avatarFileName = user->userAvatarFileName();
                const QString name = BasicTool::trim(user->getNickNameWithRemark());
                if (!name.isEmpty())
                    row.title = user->getNickNameWithRemark();
            }
            row.avatar = Avatar::User;
        }
        break;
    case AlarmDto::HelpRow:
    case AlarmDto::QAndARow:
        row.placeholderIcon = QStringLiteral("main_alarms_sns_undefine_icon");
        break;
    case AlarmDto::StrangerChat:
        row.placeholderIcon = QStringLiteral("main_alarms_tenpchat_message_icon");
        setupTitleRightFlagInTableView(type, dataId, row);
        if (!dataId.isEmpty()) {
            row.avatarFileName = entry.extraString1();
            row.avatar = Avatar::User;
        }
        break;
    case AlarmDto::GroupChat:
        setupTitleRightFlagInTableView(type, dataId, row);
        if (GroupEntity::isWorldChat(dataId)) {
            row.placeholderIcon = QStringLiteral("main_alarms_bbschat_message_icon");
        } else {
            row.placeholderIcon = QStringLiteral("groupchat_groups_icon_default");
            if (!dataId.isEmpty())
                row.avatar = Avatar::Group;
        }
        break;
    default:
        row.placeholderIcon = QStringLiteral("main_alarms_system_message_icon");
        break;
    }
    return row;
}

QList<AlarmSwipeAction> AlarmSwipeActions::of(const AlarmDto& entry)
{
    QList<AlarmSwipeAction> actions;
    actions.append({ AlarmSwipeAction::Delete,
        LanguageManager::sharedManager().localizedString(QStringLiteral("general_delete")), hostpalette::red61, true });
    if (!AlarmDto::isChatKind(entry.alarmType()))
        return actions;
    const bool hasCount = BasicTool::getIntValue(entry.flagNum(), 0) != 0;
    actions.append({ AlarmSwipeAction::ReadState,
        hasCount ? LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_mark_read"))
                 : LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_mark_unread")),
        hostpalette::orange57, false });
    actions.append({ AlarmSwipeAction::Pin,
        entry.isAlwaysTop() ? LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_unpin"))
                            : LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_pin")),
        hostpalette::grey60, false });
    return actions;
}
