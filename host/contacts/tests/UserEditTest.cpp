// The own-profile field editing screen: its checks, and each change type
// against the loopback REST fake, with what other users then get of the
// profile and proof that passwords stay out of the log.
#include "NativeScreensFixture.h"
#include "contacts/UserEditRules.h"
#include "contacts/UserEditViewController.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "ui/LimitedTextView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <functional>

using fakehttp::RestCall;
using fakehttp::RestReply;

TEST(UserEditRules, PasswordChecksInTheirOrderAndTheServersAnswers)
{
    struct Case {
        QString oldPsw, newPsw, confirm, key;
    };
    const QList<Case> cases {
        { "", "", "", "user_edit_old_password_empty" }, { "  ", "abcdef", "abcdef", "user_edit_old_password_empty" },
        { "old", "", "", "user_edit_new_password_empty" }, { "old", "abcdef", "", "user_edit_confirm_password_empty" },
        { "old", "abcdef", "abcdeg", "user_edit_password_mismatch" },
        { "old", "abcde", "abcde", "user_edit_password_too_short" },
        { "abcdef", "abcdef", "abcdef", "user_edit_password_same" }, { "old", "abcdef", "abcdef", "" },
        { "old", " abcde", " abcde", "" }, // compared as typed: six characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserEditRules::checkPasswordValide(c.oldPsw, c.newPsw, c.confirm), c.key)
            << c.oldPsw.toStdString() << "/" << c.newPsw.toStdString();

    EXPECT_EQ(UserEditRules::passwordReplyKey(true, "1"), QString());
    EXPECT_EQ(UserEditRules::passwordReplyKey(true, "2"), QStringLiteral("user_edit_old_password_wrong"));
    EXPECT_EQ(UserEditRules::passwordReplyKey(true, "0"), QStringLiteral("user_edit_password_failed"));
    EXPECT_EQ(UserEditRules::passwordReplyKey(false, "1"), QStringLiteral("general_save_failed_network"));

    EXPECT_TRUE(UserEditRules::needsSave("", ""));
    EXPECT_TRUE(UserEditRules::needsSave("a", "b"));
    EXPECT_FALSE(UserEditRules::needsSave("a", "a"));
}

namespace {
class UserEdit : public NativeScreens {
protected:
    void SetUp() override
    {
        NativeScreens::SetUp();
        UserEditViewController::install();
        loginMe();
        showWindow();
    }
    UserEditViewController* edit(int changeType)
    {
        ViewControllerFactory::goUserEditViewController(nav, changeType);
        settle();
        return qobject_cast<UserEditViewController*>(nav->topViewController());
    }
    void save()
    {
        auto* button = window->contentView()->findChild<QAbstractButton*>(QStringLiteral("navRightButton"));
        ASSERT_TRUE(button);
        button->click();
        settle();
    }
    // The alert on top shows text; it is closed.
    void expectAlert(const QString& text)
    {
        ASSERT_TRUE(testsupport::runUntil([&] { return topAlert() != nullptr; })) << text.toStdString();
        EXPECT_EQ(topAlert()->message(), text);
        choose(topAlert()->actions().first().title);
    }
    bool closed() const { return nav->viewControllers().size() == 1; }
    std::shared_ptr<UserEntity> me() const { return IMClientManager::sharedInstance().localUserInfo(); }
    int baseInfoCalls() const { return rest->callCount(1008, 1, 8); }
};
} // namespace

TEST_F(UserEdit, TheNicknameIsCheckedSavedAndSeenByOthers)
{
    ASSERT_EQ(me()->nickname(), QStringLiteral("Me"));
    UserEditViewController* screen = edit(UserEditRules::kNickname);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("修改昵称"));
    auto* field = find<QLineEdit>(screen, "userEdit.nickname");
    EXPECT_EQ(field->text(), QStringLiteral("Me"));
    field->setText(QStringLiteral("   "));
    save();
    expectAlert(QStringLiteral("昵称不能为空"));
    field->setText(QStringLiteral("  Me "));
    save();
    EXPECT_TRUE(closed()) << "the same name after trimming closes";
    EXPECT_EQ(baseInfoCalls(), 0);

    screen = edit(UserEditRules::kNickname);
    field = find<QLineEdit>(screen, "userEdit.nickname");
    rest->on(1008, 1, 8, [](const RestCall&) { return RestReply::ok(QStringLiteral("0")); });
    field->setText(QStringLiteral("Mei"));
    save();
    expectAlert(QStringLiteral("保存失败，可能是网络原因导致，您可稍后重试！"));
    EXPECT_EQ(me()->nickname(), QStringLiteral("Me"));
    EXPECT_FALSE(closed());

    rest->off(1008, 1, 8);
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return closed(); }));
    EXPECT_EQ(me()->nickname(), QStringLiteral("Mei"));
    const auto sent = rest->lastCall(1008, 1, 8)->newData.toObject();
    EXPECT_EQ(sent.value("nickName").toString(), QStringLiteral("Mei"));
    EXPECT_EQ(sent.value("sex").toString(), me()->user_sex()) << "the sex goes along unchanged";
    EXPECT_EQ(rest->publicUser(kMe).value("nickname").toString(), QStringLiteral("Mei"));
}

TEST_F(UserEdit, TheSexButtonsActAsRadioButtons)
{
    me()->setUser_sex(QStringLiteral("1"));
    UserEditViewController* screen = edit(UserEditRules::kSex);
    auto* man = find<QPushButton>(screen, "userEdit.sexMan");
    auto* woman = find<QPushButton>(screen, "userEdit.sexWoman");
    EXPECT_TRUE(man->isChecked());
    man->click();
    EXPECT_TRUE(man->isChecked()) << "tapping the selected one changes nothing";
    EXPECT_FALSE(woman->isChecked());
    save();
    EXPECT_TRUE(closed());
    EXPECT_EQ(baseInfoCalls(), 0);

    screen = edit(UserEditRules::kSex);
    find<QPushButton>(screen, "userEdit.sexWoman")->click();
    EXPECT_FALSE(find<QPushButton>(screen, "userEdit.sexMan")->isChecked());
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return closed(); }));
    EXPECT_EQ(me()->user_sex(), QStringLiteral("0"));
    EXPECT_EQ(rest->publicUser(kMe).value("user_sex").toString(), QStringLiteral("0"));
}

TEST_F(UserEdit, WhatsUpAndCaptionAreLimitedAndAnEmptyOldValueAlwaysSends)
{
    me()->setWhatsUp(QString());
    UserEditViewController* screen = edit(UserEditRules::kWhatsUp);
    EXPECT_EQ(screen->title(), QStringLiteral("个性签名"));
    auto* box = find<LimitedTextView>(screen, "userEdit.whatsUp");
    EXPECT_EQ(box->placeholderText(), QStringLiteral("说点什么..."));
    box->setPlainText(QString(70, u'w'));
    EXPECT_EQ(box->toPlainText().size(), 60);
    box->clear();
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return closed(); }));
    EXPECT_EQ(rest->callCount(1008, 1, 22), 1) << "empty over empty still sends";

    screen = edit(UserEditRules::kWhatsUp);
    find<LimitedTextView>(screen, "userEdit.whatsUp")->setPlainText(QStringLiteral(" hello "));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return closed(); }));
    EXPECT_EQ(me()->whatsUp(), QStringLiteral("hello"));
    EXPECT_EQ(rest->publicUser(kMe).value("whatsUp").toString(), QStringLiteral("hello"));
    screen = edit(UserEditRules::kWhatsUp);
    save();
    EXPECT_TRUE(closed()) << "unchanged and not empty: no request";
    EXPECT_EQ(rest->callCount(1008, 1, 22), 2);

    me()->setUserDesc(QStringLiteral("old"));
    screen = edit(UserEditRules::kOtherCaption);
    box = find<LimitedTextView>(screen, "userEdit.otherCaption");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("old"));
    box->setPlainText(QString(300, u'c'));
    EXPECT_EQ(box->toPlainText().size(), 250);
    testsupport::screenshot(window->contentView(), QStringLiteral("user-edit-caption"));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return closed(); }));
    EXPECT_EQ(me()->userDesc(), QString(250, u'c'));
    EXPECT_EQ(rest->lastCall(1008, 1, 24)->newData.toObject().value("user_desc").toString(), QString(250, u'c'));
}

TEST_F(UserEdit, APasswordChangeIsCheckedFirstAndNeverLogged)
{
    testsupport::LogCapture log;
    UserEditViewController* screen = edit(UserEditRules::kPassword);
    EXPECT_EQ(screen->title(), QStringLiteral("修改密码"));
    auto* oldBox = find<QLineEdit>(screen, "userEdit.oldPassword");
    auto* newBox = find<QLineEdit>(screen, "userEdit.newPassword");
    auto* confirmBox = find<QLineEdit>(screen, "userEdit.confirmPassword");
    EXPECT_EQ(newBox->echoMode(), QLineEdit::Password);
    oldBox->setText(QStringLiteral("Secret-old1"));
    newBox->setText(QStringLiteral("short"));
    confirmBox->setText(QStringLiteral("short"));
    save();
    expectAlert(QStringLiteral("密码不能少于6个字符！"));
    EXPECT_EQ(rest->callCount(1008, 1, 9), 0);

    newBox->setText(QStringLiteral("Secret-new2"));
    confirmBox->setText(QStringLiteral("Secret-new2"));
    rest->on(1008, 1, 9, [](const RestCall&) { return RestReply::ok(QStringLiteral("2")); });
    save();
    expectAlert(QStringLiteral("原密码输入有误，请确认！"));
    EXPECT_FALSE(closed());

    rest->off(1008, 1, 9);
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return closed(); }));
    const auto sent = rest->lastCall(1008, 1, 9)->newData.toObject();
    EXPECT_EQ(sent.value("old_psw").toString(), QStringLiteral("Secret-old1"));
    EXPECT_EQ(sent.value("psw").toString(), QStringLiteral("Secret-new2"));
    EXPECT_FALSE(log.contains(QStringLiteral("Secret-old1")));
    EXPECT_FALSE(log.contains(QStringLiteral("Secret-new2")));

    screen = edit(UserEditRules::kPassword);
    find<QPushButton>(screen, "userEdit.forgotPassword")->click();
    settle();
    EXPECT_EQ(nav->topViewController()->objectName(), QStringLiteral("ForgetPasswordViewController"));
}

// The server confirms a save after the person has gone back: the record is
// changed all the same (the own profile shows the new value when it shows
// again), and no alert is left for a screen that is gone.
TEST_F(UserEdit, ASaveConfirmedAfterTheScreenWasLeftIsKept)
{
    struct Case {
        int changeType;
        const char* field;
        QString typed;
        std::function<QString()> stored;
    };
    me()->setUser_sex(QStringLiteral("1"));
    const Case cases[] = {
        { UserEditRules::kNickname, "userEdit.nickname", "Late Name", [this] { return me()->nickname(); } },
        { UserEditRules::kWhatsUp, "userEdit.whatsUp", "late news", [this] { return me()->whatsUp(); } },
        { UserEditRules::kOtherCaption, "userEdit.otherCaption", "late words", [this] { return me()->userDesc(); } },
        { UserEditRules::kSex, "userEdit.sexWoman", "0", [this] { return me()->user_sex(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        UserEditViewController* screen = edit(c.changeType);
        ASSERT_TRUE(screen);
        if (c.changeType == UserEditRules::kSex)
            find<QPushButton>(screen, c.field)->click();
        else if (auto* line = screen->view()->findChild<QLineEdit*>(QLatin1String(c.field)))
            line->setText(c.typed);
        else
            find<LimitedTextView>(screen, c.field)->setPlainText(c.typed);
        http->holdAnswers(fakehttp::FakeImRest::kPath);
        save();
        ASSERT_TRUE(testsupport::runUntil([&] { return http->heldCount(fakehttp::FakeImRest::kPath) == 1; }));
        auto* back = window->contentView()->findChild<QAbstractButton*>(QStringLiteral("navBackButton"));
        ASSERT_TRUE(back && back->isVisible());
        back->click();
        QPointer<UserEditViewController> gone(screen);
        ASSERT_TRUE(testsupport::runUntil([&] { return closed() && !gone; })) << "the screen left is deleted";
        EXPECT_NE(c.stored(), c.typed) << "not before the server's answer";
        http->releaseAnswers(fakehttp::FakeImRest::kPath);
        EXPECT_TRUE(testsupport::runUntil([&] { return c.stored() == c.typed; })) << c.stored().toStdString();
        settle();
        EXPECT_EQ(topAlert(), nullptr) << "no alert for a screen that is gone";
        EXPECT_TRUE(closed());
    }
}

// A tap on the screen beside its boxes ends editing; a downward swipe puts
// the keyboard of a text box away, and leaves the password boxes alone.
TEST_F(UserEdit, ATapOrASwipeDownBesideTheBoxesPutsTheKeyboardAway)
{
    struct Case {
        int changeType;
        const char* field;
        bool tap;
        bool letsGo;
    };
    const Case cases[] = {
        { UserEditRules::kNickname, "userEdit.nickname", true, true },
        { UserEditRules::kNickname, "userEdit.nickname", false, true },
        { UserEditRules::kWhatsUp, "userEdit.whatsUp", false, true },
        { UserEditRules::kOtherCaption, "userEdit.otherCaption", true, true },
        { UserEditRules::kPassword, "userEdit.oldPassword", true, true },
        { UserEditRules::kPassword, "userEdit.oldPassword", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.tap ? " tap" : " swipe"));
        UserEditViewController* screen = edit(c.changeType);
        ASSERT_TRUE(screen);
        QWidget* box = find<QWidget>(screen, c.field);
        box->setFocus();
        ASSERT_TRUE(testsupport::runUntil([&] { return box->hasFocus(); }));
        // Well below the boxes, on the screen's own background.
        QWidget* view = screen->view();
        const QPoint from(view->width() / 2, view->height() - 200);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        if (!c.tap) {
            QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, 60)),
                view->mapToGlobal(QPointF(from + QPoint(0, 60))), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, {}, c.tap ? from : from + QPoint(0, 120));
        EXPECT_EQ(box->hasFocus(), !c.letsGo);
        nav->popViewController(false);
        settle();
    }
}

// Save tapped again while the first save travels sends nothing more: a second
// password change would meet the new password and be told as a failure.
TEST_F(UserEdit, ASecondTapWhileSavingSendsNothingMore)
{
    UserEditViewController* screen = edit(UserEditRules::kPassword);
    find<QLineEdit>(screen, "userEdit.oldPassword")->setText(QStringLiteral("Secret-old1"));
    find<QLineEdit>(screen, "userEdit.newPassword")->setText(QStringLiteral("Secret-new2"));
    find<QLineEdit>(screen, "userEdit.confirmPassword")->setText(QStringLiteral("Secret-new2"));
    rest->holdAnswers(QStringLiteral("1008/1/9"));
    save();
    ASSERT_TRUE(testsupport::runUntil([&] { return rest->heldAnswers(QStringLiteral("1008/1/9")) == 1; }));
    auto* button = window->contentView()->findChild<QAbstractButton*>(QStringLiteral("navRightButton"));
    EXPECT_FALSE(button->isEnabled()) << "busy while the save runs";
    save();
    screen->doSave();
    settle();
    rest->releaseAnswers(QStringLiteral("1008/1/9"));
    ASSERT_TRUE(testsupport::runUntil([&] { return closed(); }));
    settle();
    EXPECT_EQ(rest->callCount(1008, 1, 9), 1);
    EXPECT_EQ(topAlert(), nullptr) << "the change is not told as failed";
}
