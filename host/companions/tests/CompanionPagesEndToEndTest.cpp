// The module's own companion pages, run at their entry points in the real
// module library, against the hosts and the loopback fakes.
#include "CompanionFixture.h"

#include "companions/ContactsVeneerViewController.h"
#include "companions/FriendInfoVeneerViewController.h"

#include "im/client/IMClientManager.h"
#include "im/providers/FriendsReqProvider.h"
#include "os/Config.h"
#include "os/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QTest>

namespace {

// Every text a list row holds, row by row (the page's row roles are its own).
QStringList rowTexts(QAbstractItemModel* model)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int role = Qt::UserRole; role < Qt::UserRole + 40; ++role) {
            const QVariant v = model->index(r, 0).data(role);
            if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
                row << v.toString();
        }
        texts << row.join('|');
    }
    return texts;
}

int rowWith(QAbstractItemModel* model, const QString& text)
{
    const QStringList rows = rowTexts(model);
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].split('|').contains(text))
            return r;
    return -1;
}

} // namespace

class CompanionPagesEndToEnd : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        if (!QFileInfo::exists(QDir(Paths::bundle()).filePath("libApp.so")))
            GTEST_SKIP() << "the module library is not part of this build";
        Config::instance().set(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("App"));
    }
};

TEST_F(CompanionPagesEndToEnd, ContactsPageShowsTheRosterByLetterAndOpensAFriend)
{
    rest->addUser({ { "user_uid", "400005" }, { "nickname", "张伟" } }, "tok-400005");
    rest->addUser({ { "user_uid", "400006" }, { "nickname", "42club" } }, "tok-400006");
    rest->addUser({ { "user_uid", "400007" }, { "nickname", "安娜" } }, "tok-400007");
    for (const char* uid : { "400005", "400006", "400007" })
        rest->addFriends(kMe, uid);
    login(5);
    IMClientManager::sharedInstance().getFriendsReqProvider()->setUnreadCount(2, false);

    auto* host = show(ContactsVeneerViewController::create());
    QWidget* page = host->view()->findChild<QWidget*>("contacts");
    ASSERT_TRUE(page) << "the module's contacts page runs in the host's engine";
    auto* list = page->findChild<QListView*>("contacts.list");
    ASSERT_TRUE(list);
    ASSERT_TRUE(testsupport::runUntil([&] { return rowWith(list->model(), "42club") >= 0; }));
    QStringList order;
    for (const char* name : { "安娜", "Fay", "Otto", "张伟", "42club" })
        order << QString::number(rowWith(list->model(), QString::fromUtf8(name)));
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(order, sorted) << rowTexts(list->model()).join(" / ").toStdString();
    EXPECT_LT(rowWith(list->model(), "Z"), rowWith(list->model(), "张伟")) << "the letter row above its friends";
    testsupport::screenshot(host->view(), "companions-contacts");

    const int fay = rowWith(list->model(), "Fay");
    list->scrollTo(list->model()->index(fay, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(fay, 0)).center());
    ASSERT_TRUE(testsupport::runUntil([&] { return qobject_cast<FriendInfoVeneerViewController*>(top()); }));
    auto* info = static_cast<FriendInfoVeneerViewController*>(top());
    EXPECT_EQ(info->friendId(), kFriend);
}
