// The friend remark editor: inputs cut to their limits without breaking a
// character, the save button enabled only by a real change, and the roster
// entry, the chat title and the listeners told only once the server
// confirmed.
#include "CompanionFixture.h"
#include "friendship/FriendRemarkEditViewController.h"
#include "friendship/FriendRemarkRules.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/providers/FriendsListProvider.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/NavigationBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

TEST(FriendRemarkRules, CutsNeverSplitACharacterAndChangesCountFromTheTrimmedInput)
{
    const QString smile = QString::fromUtf8("😀");
    const struct {
        QString text;
        int max;
        QString cut;
    } cuts[] = {
        { "abc", 16, "abc" },
        { QString(20, u'x'), 16, QString(16, u'x') },
        // The limit counts characters, an emoji or an accented letter one each.
        { smile.repeated(20), 16, smile.repeated(16) },
        { QString(15, u'a') + smile, 16, QString(15, u'a') + smile },
        { QString(16, u'a') + smile, 16, QString(16, u'a') },
        { QString(15, u'e') + QString::fromUtf8("e\u0301") + "x", 16,
            QString(15, u'e') + QString::fromUtf8("e\u0301") },
    };
    for (const auto& c : cuts)
        EXPECT_EQ(FriendRemarkRules::cut(c.text, c.max), c.cut) << c.text.toStdString();
    EXPECT_EQ(FriendRemarkRules::counter("Fay", 16), "3/16");
    EXPECT_EQ(FriendRemarkRules::counter(smile.repeated(2), 16), "2/16");

    EXPECT_FALSE(FriendRemarkRules::differs(QString(), "   ")) << "spaces into an empty remark";
    EXPECT_TRUE(FriendRemarkRules::differs(QString(), "x"));
    EXPECT_FALSE(FriendRemarkRules::differs("Fay", " Fay "));
    EXPECT_TRUE(FriendRemarkRules::differs("Fay", ""));
}

namespace {
class FriendRemarkEditTest : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        FriendRemarkEditViewController::install();
        NotificationCenterFactory::friendRemarkChanged_ADD(this, [this](const Notification& n) {
            const auto user = NotificationCenterFactory::postedObject(n).value<std::shared_ptr<UserEntity>>();
            told << (user ? user->friendRemark() : QString());
        });
    }
    void TearDown() override
    {
        NotificationCenterFactory::friendRemarkChanged_REMOVE(this);
        CompanionFixture::TearDown();
    }
    FriendRemarkEditViewController* open(const QString& uid)
    {
        ViewControllerFactory::goFriendRemarkEditViewController(nav, uid);
        auto* screen = qobject_cast<FriendRemarkEditViewController*>(top());
        if (screen)
            testsupport::runUntil([&] { return screen->isViewLoaded(); });
        return screen;
    }
    template <typename W> W* find(const char* name) { return top()->view()->findChild<W*>(QLatin1String(name)); }
    QToolButton* saveButton() { return nav->navigationBar()->findChild<QToolButton*>("navRightButton"); }
    QString alertMessage() const
    {
        auto* alert = qobject_cast<AlertController*>(window->topMostViewController());
        return alert ? alert->message() : QString();
    }

    QStringList told;
};
} // namespace

TEST_F(FriendRemarkEditTest, ALongStoredRemarkIsCutAndSavingChangesTheEntryOnlyAfterTheServerConfirmed)
{
    rest->setRemark(kMe, kFriend, "Fay from the tennis club", "555", "met at the club");
    login();
    auto* screen = open(kFriend);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(find<QLineEdit>("remarkEdit.remark")->text(), "Fay from the ten");
    EXPECT_EQ(find<QLabel>("remarkEdit.remarkCount")->text(), "16/16");
    EXPECT_EQ(find<QLabel>("remarkEdit.mobileCount")->text(), "3/25");
    EXPECT_TRUE(screen->isSaveEnabled()) << "the cut remark differs from the stored one";
    EXPECT_FALSE(testsupport::screenshot(window->contentView(), "friend-remark-edit").isNull());
    ASSERT_NE(saveButton(), nullptr);
    EXPECT_TRUE(saveButton()->isEnabled());

    // Refused: the alert, and nothing stored changes.
    find<QLineEdit>("remarkEdit.remark")->setText("  Fay  ");
    rest->on(1008, 2, 8, [](const fakehttp::RestCall&) { return fakehttp::RestReply::ok(QStringLiteral("0")); });
    saveButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !alertMessage().isEmpty(); }));
    EXPECT_EQ(alertMessage(), "更新失败，可能是网络原因导致，您可稍后重试！");
    EXPECT_EQ(roster()->getFriendInfoByUid2(kFriend)->friendRemark(), "Fay from the tennis club");
    EXPECT_TRUE(told.isEmpty());
    window->topMostViewController()->dismissViewController(false);
    rest->off(1008, 2, 8);

    saveButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList { "Fay" }) << "trimmed";
    EXPECT_EQ(rest->remarkOf(kMe, kFriend).value("remark").toString(), "Fay");
    EXPECT_EQ(rest->remarkOf(kMe, kFriend).value("mobile_num").toString(), "555");
    EXPECT_EQ(roster()->getFriendInfoByUid2(kFriend)->friendRemark(), "Fay");
    EXPECT_TRUE(testsupport::runUntil([&] { return top() != screen; })) << "the screen closes";
}

TEST_F(FriendRemarkEditTest, OnlyARealChangeEnablesSavingAndAStrangerClosesTheScreen)
{
    login();
    auto* screen = open(kOtherFriend);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isSaveEnabled());
    find<QLineEdit>("remarkEdit.remark")->setText("   ");
    EXPECT_FALSE(screen->isSaveEnabled()) << "spaces only";
    find<QPlainTextEdit>("remarkEdit.desc")->setPlainText(QString(230, u'd'));
    EXPECT_EQ(find<QPlainTextEdit>("remarkEdit.desc")->toPlainText().size(), 200);
    EXPECT_EQ(find<QLabel>("remarkEdit.descCount")->text(), "200/200");
    EXPECT_TRUE(screen->isSaveEnabled());
    nav->popViewController(false);

    open(kStranger);
    ASSERT_TRUE(testsupport::runUntil([&] { return !alertMessage().isEmpty(); }));
    EXPECT_EQ(alertMessage(), "无效的好友信息！");
    EXPECT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }));
}
