// What a recent-chat row shows, decided from its entry alone, and the list
// model that follows the store's list row by row.
#include "contacts/AlarmRowState.h"
#include "contacts/AlarmsListModel.h"
#include "contacts/PopupPlacement.h"
#include "im/base/UserEntity.h"
#include "im/providers/AlarmsProvider.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
AlarmsProvider::Row entry(int type, const QString& dataId, const QString& flagNum = {}, const QString& content = {})
{
    auto row = std::make_shared<AlarmDto>();
    row->setAlarmType(type);
    row->setDataId(dataId);
    row->setTitle(QStringLiteral("stored"));
    row->setFlagNum(flagNum);
    row->setAlarmContent(content.isNull() ? QStringLiteral("hi") : content);
    row->setDate(QDateTime::currentDateTime());
    return row;
}

AlarmRowState::Sources sources(const QSet<QString>& mutedChats = {}, std::shared_ptr<UserEntity> friendUser = {})
{
    AlarmRowState::Sources s;
    s.toneOpen = [mutedChats](const QString& id) { return !mutedChats.contains(id); };
    s.friendByUid = [friendUser](const QString& uid) {
        return friendUser && friendUser->user_uid() == uid ? friendUser : nullptr;
    };
    return s;
}
} // namespace

TEST(AlarmRowState, UnreadMarksAndPrefixFollowTheCountTheMuteAndTheMention)
{
    struct Case {
        QString flagNum;
        bool muted;
        bool atMe;
        bool badge;
        bool dot;
        QString prefix;
    };
    const QList<Case> cases {
        { "", false, false, false, false, "" },
        { "0", false, false, false, false, "" },
        { "-3", true, false, false, false, "" },
        { "abc", false, false, false, false, "" },
        { " 5 ", false, false, true, false, "" },
        { "120", false, false, true, false, "" },
        { "12", true, false, false, true, "[12条]" },
        { "12", true, true, false, true, "[有人@我]" },
        { "0", false, true, false, false, "[有人@我]" },
    };
    for (const Case& c : cases) {
        auto row = entry(AlarmDto::GroupChat, QStringLiteral("700001"), c.flagNum);
        row->setAtMe(c.atMe);
        const auto state
            = AlarmRowState::of(*row, sources(c.muted ? QSet<QString> { QStringLiteral("700001") } : QSet<QString>()));
        const QString label = c.flagNum + (c.muted ? " muted" : "") + (c.atMe ? " at" : "");
        EXPECT_EQ(state.badgeShown, c.badge) << label.toStdString();
        EXPECT_EQ(state.dotShown, c.dot) << label.toStdString();
        EXPECT_EQ(state.prefix, c.prefix) << label.toStdString();
        EXPECT_EQ(state.muted, c.muted) << label.toStdString();
        if (c.badge) {
            EXPECT_EQ(state.badgeText, c.flagNum) << "the count as stored, no cap";
        }
    }
    // Only chats can be muted.
    auto request = entry(AlarmDto::FriendRequests, QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_FALSE(AlarmRowState::of(*request, sources({ QStringLiteral("1") })).muted);
}

TEST(AlarmRowState, PreviewCutsOnlyRedPacketClaimNotices)
{
    EXPECT_EQ(AlarmRowState::previewOf(QString()), QStringLiteral("No more messages"));
    EXPECT_EQ(AlarmRowState::previewOf(QStringLiteral("A 领取了 B 1 USDT 红包|p123")),
        QStringLiteral("A 领取了 B 1 USDT 红包"));
    EXPECT_EQ(AlarmRowState::previewOf(QStringLiteral("a|b 领取了")), QStringLiteral("a|b 领取了"));
    EXPECT_EQ(AlarmRowState::previewOf(QStringLiteral("")), QStringLiteral(""));
}

TEST(AlarmRowState, IconFlagTitleAndAvatarByKind)
{
    auto fay = std::make_shared<UserEntity>();
    fay->setUser_uid(QStringLiteral("400002"));
    fay->setNickname(QStringLiteral("Fay"));
    fay->setFriendRemark(QStringLiteral("Fay from work"));
    fay->setUserAvatarFileName(QStringLiteral("fay.jpg"));
    const auto src = sources({}, fay);

    auto friendRow = AlarmRowState::of(*entry(AlarmDto::FriendChat, QStringLiteral("400002")), src);
    EXPECT_EQ(friendRow.title, QStringLiteral("Fay from work"));
    EXPECT_EQ(friendRow.avatar, AlarmRowState::Avatar::User);
    EXPECT_EQ(friendRow.avatarFileName, QStringLiteral("fay.jpg"));
    EXPECT_TRUE(friendRow.rightFlag.isEmpty());

    auto gone = AlarmRowState::of(*entry(AlarmDto::FriendChat, QStringLiteral("400009")), src);
    EXPECT_EQ(gone.title, QStringLiteral("stored"));
    EXPECT_EQ(gone.avatar, AlarmRowState::Avatar::User) << "still tried by uid";
    EXPECT_TRUE(gone.avatarFileName.isNull());

    for (const char* admin : { "10000", "400069", "400070" })
        EXPECT_EQ(AlarmRowState::of(*entry(AlarmDto::StrangerChat, admin), src).rightFlag, QStringLiteral("官方"));
    auto stranger = entry(AlarmDto::StrangerChat, QStringLiteral("400003"));
    stranger->setExtraString1(QStringLiteral("stan.jpg"));
    const auto strangerRow = AlarmRowState::of(*stranger, src);
    EXPECT_EQ(strangerRow.rightFlag, QStringLiteral("陌生"));
    EXPECT_EQ(strangerRow.avatarFileName, QStringLiteral("stan.jpg"));
    EXPECT_EQ(AlarmRowState::of(*entry(AlarmDto::StrangerChat, QString()), src).rightFlag, QStringLiteral("陌生"));

    const auto world = AlarmRowState::of(*entry(AlarmDto::GroupChat, QStringLiteral("-1")), src);
    EXPECT_EQ(world.rightFlag, QStringLiteral("系统"));
    EXPECT_EQ(world.placeholderIcon, QStringLiteral("main_alarms_bbschat_message_icon"));
    EXPECT_EQ(world.avatar, AlarmRowState::Avatar::None);
    const auto group = AlarmRowState::of(*entry(AlarmDto::GroupChat, QStringLiteral("700001")), src);
    EXPECT_EQ(group.placeholderIcon, QStringLiteral("groupchat_groups_icon_default"));
    EXPECT_EQ(group.avatar, AlarmRowState::Avatar::Group);
    EXPECT_TRUE(group.rightFlag.isEmpty());

    EXPECT_EQ(AlarmRowState::of(*entry(AlarmDto::HelpRow, {}), src).placeholderIcon,
        QStringLiteral("main_alarms_sns_undefine_icon"));
    EXPECT_EQ(
        AlarmRowState::of(*entry(99, {}), src).placeholderIcon, QStringLiteral("main_alarms_system_message_icon"));
}

TEST(AlarmSwipeActions, ChatsGetThreeActionsOthersOnlyDelete)
{
    auto request = entry(AlarmDto::FriendRequests, QStringLiteral("1"), QStringLiteral("3"));
    ASSERT_EQ(AlarmSwipeActions::of(*request).size(), 1);
    EXPECT_EQ(AlarmSwipeActions::of(*request).first().title, QStringLiteral("删除"));

    auto chat = entry(AlarmDto::FriendChat, QStringLiteral("400002"), QStringLiteral("0"));
    auto actions = AlarmSwipeActions::of(*chat);
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0].kind, AlarmSwipeAction::Delete);
    EXPECT_EQ(actions[1].title, QStringLiteral("设为未读"));
    EXPECT_EQ(actions[2].title, QStringLiteral("置顶"));
    chat->setFlagNum(QStringLiteral("4"));
    chat->setAlwaysTop(true);
    actions = AlarmSwipeActions::of(*chat);
    EXPECT_EQ(actions[1].title, QStringLiteral("设为已读"));
    EXPECT_EQ(actions[2].title, QStringLiteral("取消置顶"));
}

TEST(AlarmsListModel, FollowsAddsMovesRemovesAndRefreshesWithoutAReset)
{
    AlarmsProvider::List list;
    AlarmsListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setList(&list);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    auto a = entry(AlarmDto::FriendChat, "a");
    auto b = entry(AlarmDto::FriendChat, "b");
    auto c = entry(AlarmDto::GroupChat, "c");
    list.add(a);
    list.add(0, b);
    list.add(0, c);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.entryAt(0), c);

    // A move as the store makes it: silent removal, then an add at the top.
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    list.remove(2, false);
    list.add(0, a);
    EXPECT_EQ(moves.size(), 1);
    EXPECT_EQ(model.entryAt(0), a);
    EXPECT_EQ(model.entryAt(2), b);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    list.notifyObservers(ChangeKind::Refreshed, QVariant());
    EXPECT_EQ(changed.size(), 1);

    list.remove(1, true);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.entryAt(1), b);
    EXPECT_EQ(resets.size(), 0) << "no full reload for row changes";

    // A list changed silently comes back whole with the next notice.
    list.add(entry(AlarmDto::FriendChat, "d"), false);
    list.add(entry(AlarmDto::FriendChat, "e"));
    EXPECT_EQ(model.rowCount(), 4);
    list.clear(true);
    EXPECT_EQ(model.rowCount(), 0);
    model.setList(nullptr);
    list.add(a);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(PopupPlacement, TheMenuStaysInsideTheWindow)
{
    const QRect window(100, 50, 390, 844);
    const QSize menu(150, 224);
    const struct {
        const char* what;
        QRect anchor;
        QPoint at;
    } cases[] = {
        { "centred below a button in the middle", QRect(270, 100, 36, 36), QPoint(213, 136) },
        { "the \"+\" at the right edge: pulled in", QRect(446, 56, 36, 36), QPoint(340, 92) },
        { "a button at the left edge: pushed in", QRect(102, 56, 36, 36), QPoint(100, 92) },
        { "no room below: above the button", QRect(270, 800, 36, 36), QPoint(213, 576) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopupPlacement::topLeft(c.anchor, menu, window), c.at) << c.what;
}
