// The group field editing screen: its rules, and the screen opened from the
// group information screen against the loopback IM server and REST fake, with
// what another member of the group then gets from the server.
#include "NativeScreensFixture.h"
#include "contacts/GroupInfoEditRules.h"
#include "contacts/GroupInfoEditViewController.h"
#include "contacts/GroupInfoViewController.h"
#include "im/client/IMClientManager.h"
#include "im/core/ClientCoreSDK.h"
#include "ui/LimitedTextView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using fakehttp::RestCall;
using fakehttp::RestReply;

TEST(GroupInfoEditRules, WhoSavesWhatAndWhatTheServerSaid)
{
    using R = GroupInfoEditRules;
    EXPECT_TRUE(R::canSave(R::kNicknameInGroup, false));
    EXPECT_FALSE(R::canSave(R::kGroupName, false));
    EXPECT_FALSE(R::canSave(R::kNotice, false));
    EXPECT_TRUE(R::canSave(R::kNotice, true));

    EXPECT_TRUE(R::unchanged("Team", "Team"));
    EXPECT_FALSE(R::unchanged("", "")) << "no stored value: always sent, even empty";
    EXPECT_FALSE(R::unchanged("Team", ""));

    struct Case {
        bool success;
        QString value;
        R::NoticeReply reply;
    };
    const QList<Case> cases { { false, {}, R::NoticeReply::Failed }, { false, "1", R::NoticeReply::Failed },
        { true, "1", R::NoticeReply::Saved }, { true, "2", R::NoticeReply::NotOwner },
        { true, "0", R::NoticeReply::Other }, { true, {}, R::NoticeReply::Other } };
    for (const Case& c : cases)
        EXPECT_EQ(R::noticeReply(c.success, c.value), c.reply) << c.success << c.value.toStdString();

    const QString notice = QString(449, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(30, u'b');
    EXPECT_EQ(R::announcement(QStringLiteral("@所有人\n【群公告】%1"), notice),
        QStringLiteral("@所有人\n【群公告】") + QString(449, u'a'))
        << "450 units, without half of the last character";
}

namespace {
class GroupInfoEdit : public GroupInfoScreens {
protected:
    void SetUp() override
    {
        GroupInfoScreens::SetUp();
        GroupInfoViewController::install();
        GroupInfoEditViewController::install();
    }

    // The group information screen as a group chat opens it, then a tap on one of its rows.
    GroupInfoEditViewController* editFrom(const std::shared_ptr<GroupEntity>& group, const QString& row)
    {
        if (!window)
            showWindow();
        nav->popToRootViewController(false);
        ViewControllerFactory::goGroupInfoViewControllerV2(nav, group);
        settle();
        info = qobject_cast<GroupInfoViewController*>(nav->topViewController());
        if (!info)
            return nullptr;
        tap(find(info, row));
        return qobject_cast<GroupInfoEditViewController*>(nav->topViewController());
    }
    QAbstractButton* saveButton() const
    {
        return window->contentView()->findChild<QAbstractButton*>(QStringLiteral("navRightButton"));
    }
    void save()
    {
        QAbstractButton* button = saveButton();
        ASSERT_TRUE(button && button->isVisible());
        button->click();
        settle();
    }
    static QString textOf(const QJsonObject& wire)
    {
        return QJsonDocument::fromJson(wire.value("dataContent").toString().toUtf8()).object().value("m").toString();
    }

    GroupInfoViewController* info = nullptr;
};
} // namespace

TEST_F(GroupInfoEdit, TheOwnerRenamesTheGroupAndAnotherMemberGetsTheNewName)
{
    loginMe();
    auto group = myGroup();
    GroupInfoEditViewController* edit = editFrom(group, "groupInfo.name");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), QStringLiteral("群名称"));
    auto* field = find<QLineEdit>(edit, "groupInfoEdit.name");
    EXPECT_EQ(field->text(), QStringLiteral("Mine"));

    field->setText(QStringLiteral("   "));
    save();
    EXPECT_TRUE(ui.toasts.contains(QStringLiteral("warn:群名称不能为空!")));
    field->setText(QStringLiteral("  Mine "));
    save();
    EXPECT_EQ(rest->callCount(1016, 24, 8), 0) << "blank and unchanged names send nothing";
    EXPECT_EQ(nav->topViewController(), info) << "an unchanged name just closes";

    rest->on(1016, 24, 8, [](const RestCall&) { return RestReply::ok(QStringLiteral("0")); });
    edit = editFrom(group, "groupInfo.name");
    field = find<QLineEdit>(edit, "groupInfoEdit.name");
    field->setText(QStringLiteral("Blue Team"));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("保存失败，可能是网络原因导致，您可稍后重试！"));
    choose(topAlert()->actions().first().title);
    EXPECT_EQ(group->g_name(), QStringLiteral("Mine")) << "only a confirmed save changes the record";
    EXPECT_EQ(field->text(), QStringLiteral("Blue Team"));

    rest->off(1016, 24, 8);
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return group->g_name() == QStringLiteral("Blue Team"); }));
    EXPECT_EQ(nav->topViewController(), info);
    EXPECT_EQ(rest->lastCall(1016, 24, 8)->newData.toObject().value("group_name").toString(), "Blue Team");
    EXPECT_EQ(rest->groupFor(kMyGroup, kFriend).value("g_name").toString(), QStringLiteral("Blue Team"));
    EXPECT_EQ(storedGroupCount(kMyGroup), 1) << "the local note of the rename";
}

TEST_F(GroupInfoEdit, ASavedNoticeIsAnnouncedToTheMembersAndBothScreensClose)
{
    loginMe();
    PeerClient& fay = peer(kFriend);
    auto group = myGroup();
    GroupInfoEditViewController* edit = editFrom(group, "groupInfo.notice");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), QStringLiteral("群公告"));
    auto* box = find<LimitedTextView>(edit, "groupInfoEdit.notice");
    EXPECT_EQ(box->placeholderText(), QStringLiteral("群公告最多可输入500个字符"));
    EXPECT_TRUE(find(edit, "groupInfoEdit.noticeEditor")->isHidden()) << "nobody changed it yet";
    const QString notice = QString(480, u'n');
    box->setPlainText(notice);
    testsupport::screenshot(window->contentView(), QStringLiteral("group-info-edit-notice"));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->alertTitle(), QStringLiteral("通知确认"));
    EXPECT_EQ(group->g_notice(), notice);
    EXPECT_EQ(group->g_notice_updateuid(), kMe);
    EXPECT_EQ(rest->groupFor(kMyGroup, kFriend).value("g_notice").toString(), notice) << "what the member loads";

    choose(QStringLiteral("通知"));
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(45).size() == 1; }));
    EXPECT_EQ(textOf(fay.messagesOfTypeu(45).first()), QStringLiteral("@所有人\n【群公告】") + QString(450, u'n'));
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }))
        << "the group information screen closes as well";
}

// The notice Fay changed last is saved anew; its announcement finds no IM
// link: the editor stays open and says so, nothing claims the notice was
// announced, and the editor opened again names its new editor.
TEST_F(GroupInfoEdit, AnAnnouncementThatFailsKeepsTheEditorAndTheNoticeNamesWhoChangedItLast)
{
    loginMe();
    auto group = myGroup();
    group->setG_notice(QStringLiteral("old rules"));
    group->setG_notice_updateuid(kFriend);
    group->setG_notice_updatenick(QStringLiteral("Fay"));
    GroupInfoEditViewController* edit = editFrom(group, "groupInfo.notice");
    ASSERT_TRUE(edit);
    EXPECT_EQ(find<QLabel>(edit, "groupInfoEdit.noticeEditor.name")->text(), QStringLiteral("Fay"));
    find<LimitedTextView>(edit, "groupInfoEdit.notice")->setPlainText(QStringLiteral("new rules"));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->alertTitle(), QStringLiteral("通知确认"));

    server->dropConnection(kMe);
    ASSERT_TRUE(testsupport::runUntil([&] { return !ClientCoreSDK::sharedInstance().isConnectedToServer(); }));
    choose(QStringLiteral("通知"));
    ASSERT_TRUE(testsupport::runUntil([&] {
        return ui.toasts.contains(QStringLiteral("warn:公告消息没有成功送出，原因是：code=2"));
    })) << ui.toasts.join(QLatin1Char('|')).toStdString();
    settle();
    EXPECT_EQ(nav->topViewController(), edit) << "the screens closed as if the notice had been announced";

    nav->popToRootViewController(false);
    settle();
    edit = editFrom(group, "groupInfo.notice");
    ASSERT_TRUE(edit);
    const QString me = IMClientManager::sharedInstance().localUserInfo()->nickname();
    ASSERT_FALSE(me.isEmpty());
    EXPECT_EQ(find<QLabel>(edit, "groupInfoEdit.noticeEditor.name")->text(), me);
}

TEST_F(GroupInfoEdit, ClearingTheNoticeAsksNothingAndARefusalNamesTheOwner)
{
    loginMe();
    auto group = myGroup();
    group->setG_notice(QStringLiteral("old"));
    group->setG_notice_updateuid(kMe);
    group->setG_notice_updatenick(QStringLiteral("Me"));
    GroupInfoEditViewController* edit = editFrom(group, "groupInfo.notice");
    EXPECT_FALSE(find(edit, "groupInfoEdit.noticeEditor")->isHidden());
    EXPECT_EQ(find<QLabel>(edit, "groupInfoEdit.noticeEditor.name")->text(), QStringLiteral("Me"));

    rest->on(1016, 24, 22, [](const RestCall&) { return RestReply::ok(QStringLiteral("2")); });
    find<LimitedTextView>(edit, "groupInfoEdit.notice")->setPlainText(QStringLiteral("new"));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; }));
    EXPECT_EQ(topAlert()->message(), QStringLiteral("您已不是群主，本次修改失败！"));
    choose(topAlert()->actions().first().title);
    EXPECT_EQ(group->g_notice(), QStringLiteral("old"));

    rest->off(1016, 24, 22);
    find<LimitedTextView>(edit, "groupInfoEdit.notice")->setPlainText(QStringLiteral("  "));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() == info; }));
    EXPECT_FALSE(topAlert()) << "an empty notice is not announced";
    EXPECT_TRUE(group->g_notice().isEmpty());
}

TEST_F(GroupInfoEdit, AMemberReadsTheNoticeAndSetsHisNicknameInTheGroup)
{
    loginMe();
    auto group = team(); // owned by the friend
    group->setG_notice(QStringLiteral("be nice"));
    GroupInfoEditViewController* edit = editFrom(group, "groupInfo.notice");
    ASSERT_TRUE(edit);
    EXPECT_TRUE(find<LimitedTextView>(edit, "groupInfoEdit.notice")->isReadOnly());
    EXPECT_FALSE(saveButton() && saveButton()->isVisible()) << "no save button for a member";
    nav->popViewController(false);
    settle();

    edit = editFrom(group, "groupInfo.nickname");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title(), QStringLiteral("\"我\"的群昵称"));
    find<QLineEdit>(edit, "groupInfoEdit.nickname")->setText(QStringLiteral(" 小明 "));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return group->nickname_ingroup() == QStringLiteral("小明"); }));
    EXPECT_EQ(nav->topViewController(), info);
    EXPECT_EQ(rest->groupFor(kGroup, kMe).value("nickname_ingroup").toString(), QStringLiteral("小明"));
}

TEST_F(GroupInfoEdit, AMemberCannotRenameTheGroup)
{
    loginMe();
    auto group = team(); // owned by the friend
    const QString name = group->g_name();
    // The row says who may rename it and opens nothing.
    ASSERT_FALSE(editFrom(group, "groupInfo.name"));
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), QStringLiteral("只有群主可以修改群名称!"));
    choose(topAlert()->actions().first().title);

    // Opened for him all the same, the editor takes no typing and offers no save.
    ViewControllerFactory::goGroupInfoEditViewController(nav, GroupInfoEditRules::kGroupName, group);
    settle();
    auto* edit = qobject_cast<GroupInfoEditViewController*>(nav->topViewController());
    ASSERT_TRUE(edit);
    auto* field = find<QLineEdit>(edit, "groupInfoEdit.name");
    EXPECT_EQ(field->text(), name);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("X"));
    EXPECT_EQ(field->text(), name) << "a member types nothing into the group's name";
    EXPECT_FALSE(saveButton() && saveButton()->isVisible()) << "no save button for a member";
    EXPECT_EQ(group->g_name(), name);
}

// Save tapped again while the rename travels sends nothing more: the group
// chat gets one note of the rename and the members one notice.
TEST_F(GroupInfoEdit, ASecondTapWhileSavingSendsNothingMore)
{
    loginMe();
    auto group = myGroup();
    GroupInfoEditViewController* edit = editFrom(group, "groupInfo.name");
    ASSERT_TRUE(edit);
    find<QLineEdit>(edit, "groupInfoEdit.name")->setText(QStringLiteral("Blue Team"));
    rest->holdAnswers(QStringLiteral("1016/24/8"));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->heldAnswers(QStringLiteral("1016/24/8")) == 1; }));
    EXPECT_FALSE(saveButton()->isEnabled()) << "busy while the save runs";
    saveButton()->click();
    edit->doSave();
    settle();
    rest->releaseAnswers(QStringLiteral("1016/24/8"));
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() == info; }));
    settle();
    EXPECT_EQ(rest->callCount(1016, 24, 8), 1);
    EXPECT_EQ(storedGroupCount(kMyGroup), 1) << "one note of the rename";
    EXPECT_EQ(group->g_name(), QStringLiteral("Blue Team"));
}
