#include "CompanionTestSupport.h"
#include "companions/AddFriendPage.h"
#include "companions/FriendInfoPage.h"
#include "companions/FriendInfoPageWrapper.h"
#include "companions/FriendRemarkEditPage.h"
#include "companions/FriendRequestsPage.h"
#include "companions/MomentsFeed.h"
#include "kit/Toast.h"
#include "media/SoundOutput.h"
#include "os/Config.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <utility>

using companiontest::map;
using companiontest::Screen;

namespace {

void answerError(shelltest::FakeHost& host, const QString& ch, const QString& method, const QString& code)
{
    host.serve(ch, method, [code](const QVariant&, veneer::MethodReply reply) { reply.error(code, "refused"); });
}

QVariantMap request(const QString& uid, const QString& nick, bool unread = false)
{
    return map({ { "userId", uid }, { "nickname", nick }, { "avatarUrl", "" }, { "message", "hi " + nick },
        { "time", "10:20" }, { "isUnread", unread } });
}

} // namespace

TEST(FriendRequestsPage, AcceptAndDeclineRemoveEveryRowOfThatUser)
{
    QVariantList requests { request("u1", "Ann", true), request("u2", ""), request("u1", "Ann again") };
    Screen run(
        "friendRequestsMain", "friendrequests", "friendRequests", [&](shelltest::FakeHost& host, const QString& ch) {
            host.serve(ch, "getRequests",
                [&](const QVariant&, veneer::MethodReply reply) { reply.success(map({ { "requests", requests } })); });
            host.serveValue(ch, "acceptRequest", true);
            host.serveValue(ch, "rejectRequest", QVariant());
        });
    auto* page = run.pageAs<companions::FriendRequestsPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(run.rowTitles(), QStringList({ "Ann", "未知用户", "Ann again" }));
    EXPECT_EQ(run.list()->model()->index(0, 0).data(companions::Row::Dot).toInt(), 2);
    EXPECT_EQ(run.find<QLabel>("title")->text(), "新朋友");

    run.tapRow(0, companions::Row::FirstButton);
    ASSERT_TRUE(run.waitFor("acceptRequest"));
    ASSERT_TRUE(testsupport::runUntil([&] { return page->requests().size() == 1; }));
    EXPECT_EQ(run.lastArgs("acceptRequest"), map({ { "userId", "u1" } }));
    EXPECT_EQ(page->messages().last(), "已同意好友请求");

    // A failed decline keeps the row and says why.
    answerError(*run.host, run.channel, "rejectRequest", "E9");
    run.tapRow(0, companions::Row::SecondButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->messages().size() == 2; }));
    EXPECT_TRUE(page->messages().last().startsWith("操作失败: ")) << page->messages().last().toStdString();
    EXPECT_EQ(page->requests().size(), 1);
    run.host->serveValue(run.channel, "rejectRequest", QVariant());
    run.tapRow(0, companions::Row::SecondButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return page->requests().isEmpty(); }));
    EXPECT_EQ(page->messages().last(), "已拒绝好友请求");
    EXPECT_TRUE(run.rowTitles().value(0).startsWith("暂无新的好友请求"));

    // The host's reload answers true once the list is fresh.
    requests = { request("u7", "Zed") };
    const auto answer = run.host->call(run.channel, "reloadRequests");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value, QVariant(true));
    EXPECT_EQ(run.rowTitles(), QStringList({ "Zed" }));
    // A list that is not a list is logged; the rows stay.
    requests = {};
    run.host->serveValue(run.channel, "getRequests", map({ { "requests", "nope" } }));
    run.host->call(run.channel, "reloadRequests");
    EXPECT_EQ(run.rowTitles(), QStringList({ "Zed" }));
    EXPECT_TRUE(page->logLines().last().startsWith("【好友请求】加载失败: "));
}

// What the person sees when the host could not fetch the requests or could
// not hand an answer to the IM core, and that a visit shows the list once.
TEST(FriendRequestsPage, AFailedLoadOrAnswerIsToldAndNothingIsLost)
{
    QVariantList requests { request("u1", "Ann"), request("u2", "Bo") };
    bool fetchFails = true;
    Screen run(
        "friendRequestsMain", "friendrequests", "friendRequests", [&](shelltest::FakeHost& host, const QString& ch) {
            host.serve(ch, "getRequests", [&](const QVariant&, veneer::MethodReply reply) {
                if (fetchFails)
                    reply.error("LOAD_FAILED", "offline");
                else
                    reply.success(map({ { "requests", requests } }));
            });
        });
    auto* page = run.pageAs<companions::FriendRequestsPage>();
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    QWidget* failed = run.find("loadFailed");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isVisible());
    EXPECT_FALSE(run.list()->isVisible()) << "no 暂无新的好友请求 for a failed load";
    EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), "加载失败");
    testsupport::screenshot(run.engine->view(), "companion-friend-requests-load-failed");

    fetchFails = false;
    failed->findChild<QPushButton*>("status.button")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.rowTitles() == QStringList({ "Ann", "Bo" }); }));
    EXPECT_TRUE(run.list()->isVisible());
    EXPECT_FALSE(run.find("loadFailed"));

    // Every visit reloads; the list is shown once, not once per visit.
    run.host->call(run.channel, "reloadRequests");
    run.host->call(run.channel, "reloadRequests");
    EXPECT_EQ(run.rowTitles(), QStringList({ "Ann", "Bo" }));

    // A later failed reload keeps the rows shown.
    fetchFails = true;
    run.host->call(run.channel, "reloadRequests");
    EXPECT_EQ(run.rowTitles(), QStringList({ "Ann", "Bo" }));
    EXPECT_FALSE(run.find("loadFailed"));

    // The host's 0 (or false): the packet never reached the IM core.
    const struct {
        const char* method;
        int button;
        QVariant answer;
    } refusals[] = {
        { "acceptRequest", companions::Row::FirstButton, 0 },
        { "rejectRequest", companions::Row::SecondButton, 0 },
        { "acceptRequest", companions::Row::FirstButton, false },
    };
    for (const auto& refusal : refusals) {
        run.host->serveValue(run.channel, refusal.method, refusal.answer);
        const qsizetype said = page->messages().size();
        run.tapRow(0, refusal.button);
        ASSERT_TRUE(testsupport::runUntil([&] { return page->messages().size() == said + 1; }));
        EXPECT_EQ(page->messages().last(), "操作失败") << refusal.method;
        EXPECT_EQ(run.rowTitles(), QStringList({ "Ann", "Bo" })) << refusal.method;
    }
    // A second tap while the host has not answered sends nothing more.
    std::optional<veneer::MethodReply> held;
    run.host->serve(run.channel, "acceptRequest", [&](const QVariant&, veneer::MethodReply reply) { held = reply; });
    const int accepts = run.count("acceptRequest");
    run.tapRow(0, companions::Row::FirstButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return held.has_value(); }));
    run.tapRow(0, companions::Row::FirstButton);
    EXPECT_EQ(run.count("acceptRequest"), accepts + 1);
    held->success(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return run.rowTitles() == QStringList({ "Bo" }); }));
    EXPECT_EQ(page->messages().last(), "已同意好友请求");
}

namespace {

struct FoundUser {
    QVariant found;
};

struct AddFriendRun : FoundUser, Screen {
    explicit AddFriendRun(QVariant user)
        : FoundUser { std::move(user) }
        , Screen("addFriendMain", "addfriend", "addFriend", [&](shelltest::FakeHost& host, const QString& ch) {
            host.serve(ch, "searchUser", [this](const QVariant&, veneer::MethodReply reply) { reply.success(found); });
            host.serveValue(ch, "sendFriendRequest", true);
        })
    {
    }
    companions::AddFriendPage* add() const { return pageAs<companions::AddFriendPage>(); }
    // The found user searched for by id and asked, the page showing the request waiting.
    void requestSent()
    {
        type("search", "77");
        click("searchButton");
        ASSERT_TRUE(testsupport::runUntil([&] { return add()->state() == "result"; }));
        click("add");
        ASSERT_TRUE(testsupport::runUntil([&] { return dialogButton(1) != nullptr; }));
        dialogButton(1)->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return add()->result()->isRequested; }));
        EXPECT_EQ(find<QLabel>("tip")->text(), "⌛ 已发送好友请求，等待对方同意");
    }
    QPushButton* dialogButton(int i) const
    {
        return engine->view()->findChild<QPushButton*>(QStringLiteral("addFriend.dialog.button") + QString::number(i));
    }
};

} // namespace

TEST(AddFriendPage, SearchesAndSendsARequestWithItsMessage)
{
    AddFriendRun run(map({ { "userId", "77" }, { "nickname", "Mia" }, { "avatarUrl", "" }, { "whatsUp", "hey" },
        { "isFriend", false }, { "isSelf", false }, { "isRequested", false } }));
    EXPECT_EQ(run.add()->state(), "hint");
    run.type("search", "   ");
    run.click("searchButton");
    EXPECT_EQ(run.count("searchUser"), 0);

    run.type("search", "  mia@x.com ");
    run.click("searchButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.add()->state() == "result"; }));
    EXPECT_EQ(run.lastArgs("searchUser"), map({ { "keyword", "mia@x.com" } }));
    EXPECT_EQ(run.find<QLabel>("resultName")->text(), "Mia");
    EXPECT_EQ(run.find<QLabel>("resultId")->text(), "ID: 77");
    EXPECT_TRUE(run.find("add")->isVisible());

    // Cancelling the dialog sends nothing.
    run.click("add");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.dialogButton(0) != nullptr; }));
    run.dialogButton(0)->click();
    testsupport::drainEvents();
    EXPECT_EQ(run.count("sendFriendRequest"), 0);

    run.click("add");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.dialogButton(1) != nullptr; }));
    auto* message = run.engine->view()->findChild<QLineEdit*>("addFriend.dialog.message");
    ASSERT_TRUE(message);
    // At most 60 characters, counted as a person counts them.
    message->clear();
    message->insert(QString::fromUtf8("\xF0\x9F\x98\x80").repeated(61));
    EXPECT_EQ(message->text(), QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60));
    message->setText("  hello Mia  ");
    run.dialogButton(1)->click();
    ASSERT_TRUE(run.waitFor("sendFriendRequest"));
    EXPECT_EQ(run.lastArgs("sendFriendRequest"), map({ { "userId", "77" }, { "message", "hello Mia" } }));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.add()->result()->isRequested; }));
    EXPECT_EQ(run.add()->messages().last(), "好友请求已发送");
    EXPECT_EQ(run.find<QLabel>("tip")->text(), "⌛ 已发送好友请求，等待对方同意");
    EXPECT_FALSE(run.find("add")->isVisible());
}

TEST(AddFriendPage, ShowsWhyNothingWasFoundOrSent)
{
    AddFriendRun run { QVariant() };
    run.type("search", "nobody");
    run.click("searchButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.add()->state() == "error"; }));
    EXPECT_EQ(run.find<QLabel>("error")->text(), "未找到该用户，请确认 ID 或邮箱是否正确");
    run.click("searchAgain");
    EXPECT_EQ(run.add()->state(), "hint");
    EXPECT_EQ(run.find<QLineEdit>("search")->text(), "nobody");

    answerError(*run.host, run.channel, "searchUser", "E5");
    run.click("searchButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.add()->state() == "error"; }));
    EXPECT_TRUE(run.find<QLabel>("error")->text().startsWith("搜索失败: "))
        << run.find<QLabel>("error")->text().toStdString();

    // Friend wins over pending, pending over the own account.
    const QList<std::pair<QVariantMap, QString>> tips {
        { map({ { "isFriend", true }, { "isRequested", true }, { "isSelf", true } }), "friend" },
        { map({ { "isRequested", true }, { "isSelf", true } }), "pending" },
        { map({ { "isSelf", true } }), "self" },
        { map({ { "isFriend", "true" } }), "" },
    };
    for (const auto& [reply, tip] : tips)
        EXPECT_EQ(companions::UserResult::fromMap(reply).tip(), tip);

    // A failed request keeps the add button and says why; the host's reload clears the page.
    run.host->serveValue(run.channel, "searchUser", map({ { "userId", "5" }, { "nickname", "Bo" } }));
    run.click("searchButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.add()->state() == "result"; }));
    answerError(*run.host, run.channel, "sendFriendRequest", "E7");
    run.click("add");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.dialogButton(1) != nullptr; }));
    run.dialogButton(1)->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !run.add()->messages().isEmpty(); }));
    EXPECT_TRUE(run.add()->messages().last().startsWith("发送失败: "));
    EXPECT_TRUE(run.find("add")->isVisible());
    EXPECT_EQ(run.host->call(run.channel, "reloadAddFriend")->value, QVariant(true));
    EXPECT_EQ(run.add()->state(), "hint");
    EXPECT_TRUE(run.find<QLineEdit>("search")->text().isEmpty());
}

TEST(AddFriendPage, AWaitingRequestBecomesAFriendshipWhenTheRosterGainsTheUser)
{
    const QVariantMap stranger = map({ { "userId", "77" }, { "nickname", "Mia" }, { "isFriend", false } });
    AddFriendRun run(stranger);
    run.requestSent();
    if (HasFatalFailure())
        return;
    const QLabel* tip = run.find<QLabel>("tip");

    // Changes told while a lookup runs are looked at once after it, whose
    // answer may predate them; the lookups go by the found user's id.
    std::optional<veneer::MethodReply> held;
    run.host->serve(run.channel, "searchUser", [&](const QVariant&, veneer::MethodReply reply) { held = reply; });
    const int searches = run.count("searchUser");
    for (int i = 0; i < 3; ++i)
        run.host->call(run.channel, "rosterChanged");
    ASSERT_TRUE(testsupport::runUntil([&] { return held.has_value(); }));
    EXPECT_EQ(run.count("searchUser"), searches + 1);
    EXPECT_EQ(run.lastArgs("searchUser"), map({ { "keyword", "77" } }));
    std::exchange(held, std::nullopt)->success(stranger);
    ASSERT_TRUE(testsupport::runUntil([&] { return held.has_value(); }));
    EXPECT_EQ(run.count("searchUser"), searches + 2);
    EXPECT_EQ(tip->text(), "⌛ 已发送好友请求，等待对方同意");

    QVariantMap friendNow = stranger;
    friendNow.insert("isFriend", true);
    std::exchange(held, std::nullopt)->success(friendNow);
    ASSERT_TRUE(testsupport::runUntil([&] { return run.add()->result()->isFriend; }));
    EXPECT_EQ(tip->text(), "✓ 你们已经是好友了");
    EXPECT_FALSE(run.find("add")->isVisible());
    testsupport::drainEvents();
    EXPECT_EQ(run.count("searchUser"), searches + 2);
}

TEST(AddFriendPage, ADeclinedRequestNoLongerWaitsAndCanBeSentAgain)
{
    AddFriendRun run(map({ { "userId", "77" }, { "nickname", "Mia" } }));
    run.requestSent();
    if (HasFatalFailure())
        return;
    // Another user's refusal leaves this one waiting.
    run.host->call(run.channel, "friendRequestDeclined", map({ { "userId", "78" } }));
    EXPECT_TRUE(run.add()->result()->isRequested);
    EXPECT_FALSE(run.find("add")->isVisible());

    run.host->call(run.channel, "friendRequestDeclined", map({ { "userId", "77" } }));
    EXPECT_FALSE(run.add()->result()->isRequested);
    EXPECT_FALSE(run.find("tip")->isVisible());
    EXPECT_TRUE(run.find("add")->isVisible());
}

// The host answers a request once the server has it, which takes a while: the
// add button waits meanwhile, so one tap sends one request, and is back when
// the request failed.
TEST(AddFriendPage, TheAddButtonWaitsForTheHostsAnswer)
{
    AddFriendRun run(map({ { "userId", "77" }, { "nickname", "Mia" } }));
    std::optional<veneer::MethodReply> held;
    run.host->serve(
        run.channel, "sendFriendRequest", [&](const QVariant&, veneer::MethodReply reply) { held = reply; });
    run.type("search", "77");
    run.click("searchButton");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.add()->state() == "result"; }));
    const QList<std::pair<bool, QString>> answers { { false, "发送失败: " }, { true, "好友请求已发送" } };
    for (const auto& [succeeds, message] : answers) {
        run.click("add");
        ASSERT_TRUE(testsupport::runUntil([&] { return run.dialogButton(1) != nullptr; }));
        run.dialogButton(1)->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return held.has_value(); }));
        EXPECT_FALSE(run.find("add")->isEnabled()) << "waiting for the host";
        if (!succeeds)
            testsupport::screenshot(run.engine->view(), "companion-add-friend-sending");
        run.click("add");
        testsupport::drainEvents();
        EXPECT_EQ(run.dialogButton(1), nullptr) << "no second dialog";
        if (succeeds)
            std::exchange(held, std::nullopt)->success(true);
        else
            std::exchange(held, std::nullopt)->error("FRIEND_REQUEST_REFUSED", "lost");
        ASSERT_TRUE(testsupport::runUntil([&] { return run.add()->messages().size() == int(succeeds) + 1; }));
        EXPECT_TRUE(run.add()->messages().last().startsWith(message)) << run.add()->messages().last().toStdString();
        EXPECT_EQ(run.find("add")->isVisible(), !succeeds);
        EXPECT_TRUE(run.find("add")->isEnabled());
    }
    EXPECT_EQ(run.count("sendFriendRequest"), 2);
}

namespace {

// What the fake host keeps, made before the engine runs.
struct FriendInfoState {
    QVariantMap remark;
    QVariantMap saved;
    QVariant deleteAnswer = true;
    // What "saveRemark" answers; a refusal stores nothing.
    QVariant saveAnswer = true;
    // While set, "getRemark" is held here instead of answered.
    bool holdRemark = false;
    std::optional<veneer::MethodReply> heldRemark;
    // While set, the friend's photos and voices answer an error.
    bool mediaFails = false;
};

struct FriendInfoRun : FriendInfoState, Screen {
    explicit FriendInfoRun(QVariantMap stored, const QString& language = "zh", bool failMedia = false)
        : FriendInfoState { std::move(stored), {}, true, true, false, {}, failMedia }
        , Screen(
              "friendInfoMain", "friendinfo", "friendInfoWrapper",
              [&](shelltest::FakeHost& host, const QString& ch) {
                  host.serveValue(ch, "getFriendInfo",
                      map({ { "friendId", "42" }, { "nickname", "Lin" }, { "avatarUrl", "" },
                          { "whatsUp", "on a trip" } }));
                  host.serve(ch, "getRemark", [this](const QVariant&, veneer::MethodReply reply) {
                      if (holdRemark)
                          heldRemark = reply;
                      else
                          reply.success(remark);
                  });
                  host.serve(ch, "saveRemark", [this](const QVariant& args, veneer::MethodReply reply) {
                      if (saveAnswer == QVariant(true)) {
                          saved = args.toMap();
                          remark = map({ { "remark", saved.value("remark") }, { "mobileNum", saved.value("mobileNum") },
                              { "moreDesc", saved.value("moreDesc") } });
                      }
                      reply.success(saveAnswer);
                  });
                  host.serve(ch, "getFriendPhotos", [this](const QVariant&, veneer::MethodReply reply) {
                      if (mediaFails)
                          reply.error("LOAD_FAILED", "offline");
                      else
                          reply.success(QVariantList {
                              map({ { "url", "" }, { "createTime", "1700000000" }, { "resourceId", "p1" } }) });
                  });
                  host.serveValue(ch, "getFriendVoices", QVariantList {});
                  host.serve(ch, "deleteFriend",
                      [this](const QVariant&, veneer::MethodReply reply) { reply.success(deleteAnswer); });
                  for (const char* m : { "openChat", "voiceCall", "videoCall", "close" })
                      host.serveValue(ch, m, QVariant());
              },
              language)
    {
        EXPECT_TRUE(
            testsupport::runUntil([this] { return info() && !info()->isMediaLoading() && count("getRemark") >= 2; }));
        testsupport::drainEvents();
    }
    companions::FriendInfoPage* info() const
    {
        auto* w = static_cast<companions::FriendInfoPageWrapper*>(page());
        return w && !w->isLoading() ? w->page() : nullptr;
    }
    template <typename T = QWidget> T* in(const QString& name) const { return engine->view()->findChild<T*>(name); }
    // Opens the remark editor from the menu and holds its "getRemark" here.
    companions::FriendRemarkEditPage* openEditorWhileTheRemarkIsHeld()
    {
        holdRemark = true;
        in<QPushButton>("friendInfo.more")->click();
        if (!testsupport::runUntil([this] { return in("friendInfo.menu.button0") != nullptr; }))
            return nullptr;
        in<QPushButton>("friendInfo.menu.button0")->click();
        if (!testsupport::runUntil([this] { return heldRemark.has_value(); }))
            return nullptr;
        return static_cast<companions::FriendRemarkEditPage*>(in("friendRemark"));
    }
    void tap(const QString& name) const
    {
        QWidget* w = in(name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        testsupport::drainEvents();
    }
};

} // namespace

TEST(FriendInfoPage, ShowsTheCardAndTheRemarkDetails)
{
    FriendInfoRun run(map({ { "remark", "" }, { "mobileNum", "13900001111" }, { "moreDesc", "" } }));
    EXPECT_EQ(run.in<QLabel>("friendInfo.name")->text(), "Lin");
    EXPECT_FALSE(run.in("friendInfo.nicknameLine")->isVisible());
    EXPECT_EQ(run.in<QLabel>("friendInfo.id")->text(), "ID: 42");
    EXPECT_TRUE(run.in("friendInfo.remarkRow")->isVisible());
    EXPECT_EQ(run.in<QLabel>("friendInfo.remarkValue")->text(), "未设置");
    EXPECT_TRUE(run.in("friendInfo.phoneRow")->isVisible());
    EXPECT_FALSE(run.in("friendInfo.descRow")->isVisible());
    EXPECT_TRUE(run.in("friendInfo.noPhotos")->isHidden());
    EXPECT_TRUE(run.in("friendInfo.thumb0"));
    testsupport::screenshot(run.engine->view(), "companion-friend-info");

    run.in<QPushButton>("friendInfo.message")->click();
    ASSERT_TRUE(run.waitFor("openChat"));
    EXPECT_EQ(run.lastArgs("openChat"), map({ { "friendId", "42" } }));
    run.in<QPushButton>("friendInfo.back")->click();
    EXPECT_TRUE(run.waitFor("close"));
}

// Photos the host could not give are no empty album: the row says the load
// failed, and a tap reads again instead of opening empty moments.
TEST(FriendInfoPage, PhotosThatCouldNotBeReadAreToldAndReadAgain)
{
    FriendInfoRun run(map({ { "remark", "" } }), "zh", true);
    auto* noPhotos = run.in<QLabel>("friendInfo.noPhotos");
    EXPECT_TRUE(noPhotos->isVisible());
    EXPECT_EQ(noPhotos->text(), "加载失败 · 重试") << "not 暂无照片";
    run.mediaFails = false;
    run.tap("friendInfo.mediaRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendInfo.thumb0") != nullptr; }));
    EXPECT_TRUE(noPhotos->isHidden());
    EXPECT_EQ(run.count("getFriendPhotos"), 2);
    EXPECT_FALSE(run.in("friendMoments")) << "the tap read again, it opened nothing";
}

TEST(FriendInfoPage, RemarkEditSavedAndShown)
{
    FriendInfoRun run(map({ { "remark", "" }, { "mobileNum", "" }, { "moreDesc", "" } }));
    EXPECT_FALSE(run.in("friendInfo.remarkSection")->isVisible());
    // The menu's first row opens the editor.
    run.in<QPushButton>("friendInfo.more")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendInfo.menu.button0") != nullptr; }));
    run.in<QPushButton>("friendInfo.menu.button0")->click();
    ASSERT_TRUE(testsupport::runUntil([&] {
        auto* e = static_cast<companions::FriendRemarkEditPage*>(run.in("friendRemark"));
        return e && !e->isLoading();
    }));
    auto* editor = static_cast<companions::FriendRemarkEditPage*>(run.in("friendRemark"));
    EXPECT_EQ(run.in<QLabel>("friendRemark.title")->text(), "Lin的备注");
    EXPECT_FALSE(editor->isDirty());
    EXPECT_FALSE(run.in("friendRemark.clearAll")->isVisible());
    // The limits count characters: 20 for the remark, 100 for the description.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    auto* remark = run.in<QLineEdit>("friendRemark.remark");
    remark->insert(face.repeated(21));
    EXPECT_EQ(remark->text(), face.repeated(20));
    auto* desc = run.in<QPlainTextEdit>("friendRemark.desc");
    ASSERT_TRUE(desc) << "the description is a box of several lines";
    desc->insertPlainText(face.repeated(101));
    EXPECT_EQ(desc->toPlainText(), face.repeated(100));

    run.in<QLineEdit>("friendRemark.remark")->setText("  Lynn ");
    run.in<QLineEdit>("friendRemark.phone")->setText("   ");
    desc->clear();
    // Return starts a new line; the box grows with its lines up to four.
    const int oneLine = desc->height();
    desc->setFocus();
    QTest::keyClicks(desc, "met in Oslo");
    for (const char* more : { "at the fjord", "in May", "with Kari", "and Ole" }) {
        QTest::keyClick(desc, Qt::Key_Return);
        QTest::keyClicks(desc, more);
    }
    EXPECT_EQ(desc->toPlainText(), "met in Oslo\nat the fjord\nin May\nwith Kari\nand Ole");
    EXPECT_GT(desc->height(), 3 * oneLine) << "four lines shown";
    EXPECT_LT(desc->height(), 5 * oneLine) << "no more than four";
    testsupport::screenshot(run.engine->view(), "companion-remark-four-lines");
    desc->setPlainText("met in Oslo\nat the fjord");
    EXPECT_TRUE(editor->isDirty());
    run.in<QPushButton>("friendRemark.save")->click();
    run.in<QPushButton>("friendRemark.save")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendRemark") == nullptr; }));
    EXPECT_EQ(run.count("saveRemark"), 1);
    EXPECT_EQ(run.saved,
        map({ { "friendId", "42" }, { "remark", "Lynn" }, { "mobileNum", "" },
            { "moreDesc", "met in Oslo\nat the fjord" } }));
    // The page reads the details again and shows what was saved.
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in<QLabel>("friendInfo.name")->text() == "Lynn"; }));
    EXPECT_EQ(run.in<QLabel>("friendInfo.nicknameLine")->text(), "昵称: Lin");
    EXPECT_TRUE(run.in("friendInfo.descRow")->isVisible());
    EXPECT_EQ(run.in<QLabel>("friendInfo.descValue")->text(), "met in Oslo\nat the fjord");

    // Leaving with changes asks first; keep editing stays, discard leaves.
    run.tap("friendInfo.remarkRow");
    ASSERT_TRUE(testsupport::runUntil([&] {
        auto* e = static_cast<companions::FriendRemarkEditPage*>(run.in("friendRemark"));
        return e && !e->isLoading();
    }));
    run.in<QLineEdit>("friendRemark.remark")->setText("X");
    EXPECT_EQ(run.host->call(run.channel, "onBackPressed")->value, QVariant(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendRemark.leave.button0") != nullptr; }));
    run.in<QPushButton>("friendRemark.leave.button0")->click();
    testsupport::drainEvents();
    EXPECT_TRUE(run.in("friendRemark"));
    run.in<QPushButton>("friendRemark.cancel")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendRemark.leave.button1") != nullptr; }));
    run.in<QPushButton>("friendRemark.leave.button1")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendRemark") == nullptr; }));
    EXPECT_EQ(run.count("saveRemark"), 1);
}

// The editor shows a spinner in its form's place until the values come; a
// save the host refuses keeps it open with its fields, and says so.
TEST(FriendInfoPage, TheRemarkEditorSpinsWhileItLoadsAndStaysWhenTheSaveIsRefused)
{
    FriendInfoRun run(map({ { "remark", "Boss" }, { "mobileNum", "" }, { "moreDesc", "" } }));
    companions::FriendRemarkEditPage* editor = run.openEditorWhileTheRemarkIsHeld();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isLoading());
    EXPECT_TRUE(run.in("friendRemark.spinner")->isVisible());
    EXPECT_TRUE(kit::Progress::isShowing(run.in("friendRemark.spinner"))) << "no spinner while loading";
    EXPECT_FALSE(run.in("friendRemark.remark")->isVisible()) << "no form while loading";
    testsupport::screenshot(run.engine->view(), "companion-remark-loading");
    run.holdRemark = false;
    run.heldRemark->success(run.remark);
    ASSERT_TRUE(testsupport::runUntil([&] { return !editor->isLoading(); }));
    EXPECT_FALSE(run.in("friendRemark.spinner")->isVisible());
    EXPECT_FALSE(kit::Progress::isShowing(run.in("friendRemark.spinner")));
    EXPECT_TRUE(run.in("friendRemark.remark")->isVisible());
    EXPECT_EQ(run.in<QLineEdit>("friendRemark.remark")->text(), "Boss");

    run.saveAnswer = false;
    run.in<QLineEdit>("friendRemark.remark")->setText("Chief");
    run.in<QPushButton>("friendRemark.save")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !editor->messages().isEmpty() && !editor->isSaving(); }));
    testsupport::drainEvents();
    ASSERT_EQ(run.in("friendRemark"), editor) << "a refused save leaves the editor open";
    EXPECT_EQ(editor->messages().last(), "保存失败，请稍后重试");
    EXPECT_EQ(run.in<QLineEdit>("friendRemark.remark")->text(), "Chief");
    EXPECT_EQ(run.in<QPushButton>("friendRemark.save")->text(), "保存");
    EXPECT_EQ(run.in<QLabel>("friendInfo.name")->text(), "Boss");
    run.saveAnswer = true;
    run.in<QPushButton>("friendRemark.save")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendRemark") == nullptr; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in<QLabel>("friendInfo.name")->text() == "Chief"; }));
}

// Remarks that could not be read are never saved over with blanks: the
// editor shows the failure and a retry instead of an empty form.
TEST(FriendInfoPage, ARemarkThatCouldNotBeReadIsNeverSavedOver)
{
    FriendInfoRun run(map({ { "remark", "Boss" }, { "mobileNum", "139" }, { "moreDesc", "" } }));
    companions::FriendRemarkEditPage* editor = run.openEditorWhileTheRemarkIsHeld();
    ASSERT_TRUE(editor);
    run.holdRemark = false;
    run.heldRemark->error("E", "gone");
    ASSERT_TRUE(testsupport::runUntil([&] { return !editor->isLoading(); }));
    testsupport::drainEvents();
    QWidget* failed = run.in("friendRemark.loadFailed");
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isVisible());
    EXPECT_FALSE(run.in("friendRemark.remark")->isVisible()) << "no empty form to save";
    run.in<QPushButton>("friendRemark.save")->click();
    testsupport::drainEvents();
    EXPECT_EQ(run.count("saveRemark"), 0);

    failed->findChild<QPushButton*>("status.button")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in<QLineEdit>("friendRemark.remark")->isVisible(); }));
    EXPECT_EQ(run.in<QLineEdit>("friendRemark.remark")->text(), "Boss");
    EXPECT_FALSE(run.in("friendRemark.loadFailed"));
}

TEST(FriendInfoPage, RemovingAFriendConfirmsAndShowsFailures)
{
    FriendInfoRun run(map({ { "remark", "Boss" } }), "en");
    EXPECT_EQ(run.in<QLabel>("friendInfo.name")->text(), "Boss");
    EXPECT_EQ(run.in<QLabel>("friendInfo.nicknameLine")->text(), "Nickname: Lin");
    const auto remove = [&](bool confirm) {
        run.in<QPushButton>("friendInfo.more")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendInfo.menu.button1") != nullptr; }));
        run.in<QPushButton>("friendInfo.menu.button1")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendInfo.dialog.button1") != nullptr; }));
        EXPECT_EQ(run.in<QLabel>("friendInfo.dialog.text")->text(),
            "Remove \"Lin\" from your friends? This cannot be undone.");
        run.in<QPushButton>(confirm ? "friendInfo.dialog.button1" : "friendInfo.dialog.button0")->click();
        testsupport::drainEvents();
    };
    remove(false);
    EXPECT_EQ(run.count("deleteFriend"), 0);
    run.deleteAnswer = false;
    remove(true);
    ASSERT_TRUE(testsupport::runUntil([&] { return !run.info()->messages().isEmpty(); }));
    EXPECT_EQ(run.info()->messages().last(), "Failed to remove friend. Please try again.");
    answerError(*run.host, run.channel, "deleteFriend", "E3");
    remove(true);
    ASSERT_TRUE(testsupport::runUntil([&] { return run.info()->messages().size() == 2; }));
    EXPECT_TRUE(run.info()->messages().last().startsWith("删除好友失败: "));
    run.host->serveValue(run.channel, "deleteFriend", true);
    remove(true);
    EXPECT_EQ(run.count("deleteFriend"), 3);
    EXPECT_EQ(run.info()->messages().size(), 2);
}

TEST(FriendMomentsPage, OpensFromTheMediaRowAndFetchesAVoiceBeforePlayingIt)
{
    FriendInfoRun run(map({ { "remark", "" } }));
    run.host->serveValue(run.channel, "getFriendVoices",
        QVariantList {
            map({ { "url", "http://127.0.0.1:1/v.amr" }, { "createTime", "1800000000" }, { "resourceId", "v1" } }) });
    run.host->serve(run.channel, "downloadVoiceFile",
        [](const QVariant&, veneer::MethodReply reply) { reply.error("E4", "offline"); });
    // A fresh page after the host's reload reads the voices too.
    run.host->call(run.channel, "reloadFriendInfo");
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return run.info() && !run.info()->isMediaLoading() && run.info()->voices().size() == 1; }));
    run.tap("friendInfo.mediaRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendMoments") != nullptr; }));
    auto* moments = run.in<QListView>("friendMoments.list");
    ASSERT_TRUE(moments);
    ASSERT_EQ(moments->model()->rowCount(), 2);
    // Newest first: the voice, then the photo.
    EXPECT_TRUE(moments->model()->index(0, 0).data(companions::Row::Pill).toString().endsWith("语音介绍"));
    // Without a sound output the voice is refused and the user told why.
    const auto toastShows = [](const QString& text) {
        const QList<QWidget*> all = QApplication::allWidgets();
        return std::any_of(all.cbegin(), all.cend(), [&](QWidget* w) {
            auto* label = qobject_cast<QLabel*>(w);
            return label && label->objectName() == "toastText" && label->text() == text;
        });
    };
    if (!media::soundOutput()) {
        static_cast<companions::CompanionListView*>(moments)->tap(0);
        ASSERT_TRUE(testsupport::runUntil([&] { return toastShows("无法播放声音"); }));
        EXPECT_EQ(run.count("downloadVoiceFile"), 0) << "a player without an output";
    }
    // With the speaker file of the configuration it plays there.
    QTemporaryDir media;
    Config::instance().set(QStringLiteral("media.speakerFile"), media.filePath(QStringLiteral("speaker.wav")));
    const auto noSpeaker = qScopeGuard([] { Config::instance().set(QStringLiteral("media.speakerFile"), QString()); });
    static_cast<companions::CompanionListView*>(moments)->tap(0);
    ASSERT_TRUE(run.waitFor("downloadVoiceFile"));
    const auto calls = run.host->calls(run.channel);
    EXPECT_EQ(calls.last().arguments, QVariant("http://127.0.0.1:1/v.amr"));
    EXPECT_EQ(run.host->call(run.channel, "onBackPressed")->value, QVariant(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendMoments") == nullptr; }));
}

TEST(MomentsFeed, ReadsTimesAndOrdersNewestFirst)
{
    const QList<std::pair<QString, qint64>> times {
        { "1700000000", 1700000000000LL },
        { "1700000000000", 1700000000000LL },
        { "", 0 },
        { "null", 0 },
        { "soon", 0 },
        { "2024-03-07T10:00:00Z", QDateTime(QDate(2024, 3, 7), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch() },
    };
    for (const auto& [raw, ms] : times)
        EXPECT_EQ(companions::MomentsFeed::parseMs(raw), ms) << raw.toStdString();
    EXPECT_EQ(companions::MomentsFeed::inlineDate(QDateTime(QDate(2024, 3, 7), QTime(12, 0))), "3月7日");
    EXPECT_EQ(companions::MomentsFeed::inlineDate(std::nullopt), "");
    const QList<companions::MomentItem> feed = companions::MomentsFeed::build(
        { map({ { "url", "a" }, { "createTime", "1700000000" } }), map({ { "url", "" }, { "createTime", "bad" } }) },
        { map({ { "url", "v" }, { "createTime", "1800000000000" }, { "resourceId", 9 } }) });
    ASSERT_EQ(feed.size(), 3);
    EXPECT_EQ(feed[0].kind, "voice");
    EXPECT_EQ(feed[0].key(), "9");
    EXPECT_EQ(feed[2].dateLabel, "");
    EXPECT_EQ(companions::MomentsFeed::photoUrls(
                  { map({ { "url", "a" } }), map({ { "url", "" } }), map({ { "url", "a" } }) }),
        QStringList({ "a", "a" }));
}

namespace {

// The label shows what fits it: its drawn text is no wider than its room, it
// starts where the name starts, and it lies inside the window.
::testing::AssertionResult showsItsStart(const QLabel* label, const QString& name)
{
    if (!label)
        return ::testing::AssertionFailure() << "no label";
    const QString shown = label->text();
    const int wide = label->fontMetrics().horizontalAdvance(shown);
    const QRect inWindow(label->mapTo(label->window(), QPoint(0, 0)), label->size());
    if (shown.isEmpty() || !name.startsWith(shown.endsWith(QStringLiteral("…")) ? shown.chopped(1) : shown))
        return ::testing::AssertionFailure() << label->objectName().toStdString() << " shows " << shown.toStdString();
    if (wide > label->contentsRect().width())
        return ::testing::AssertionFailure()
            << label->objectName().toStdString() << " draws " << wide << " points in " << label->contentsRect().width();
    if (inWindow.left() < 0 || inWindow.right() >= label->window()->width())
        return ::testing::AssertionFailure()
            << label->objectName().toStdString() << " lies at " << inWindow.left() << ".." << inWindow.right();
    return ::testing::AssertionSuccess();
}

} // namespace

// A long nickname on the friend's information, moments and remark pages: one
// line each, cut at its end, the first character shown, nothing wider than
// the window.
TEST(FriendInfoPage, ALongNicknameIsCutAtItsEndOnEachPage)
{
    const QString name = QStringLiteral("星期四晚上合唱团第二排女低音歌手小组长");
    FriendInfoRun run(map({ { "remark", "" } }));
    run.host->serveValue(run.channel, "getFriendInfo",
        map({ { "friendId", "42" }, { "nickname", name }, { "avatarUrl", "" }, { "whatsUp", "" } }));
    run.host->call(run.channel, "reloadFriendInfo");
    ASSERT_TRUE(testsupport::runUntil([&] {
        auto* l = run.in<QLabel>("friendInfo.name");
        return run.info() && !run.info()->isMediaLoading() && l && l->text().startsWith(name.left(1));
    }));
    testsupport::drainEvents();
    EXPECT_TRUE(showsItsStart(run.in<QLabel>("friendInfo.name"), name));

    run.tap("friendInfo.mediaRow");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendMoments") != nullptr; }));
    testsupport::drainEvents();
    EXPECT_TRUE(showsItsStart(run.in<QLabel>("friendMoments.title"), name));
    EXPECT_TRUE(showsItsStart(run.in<QLabel>("friendMoments.name"), name));
    EXPECT_EQ(run.host->call(run.channel, "onBackPressed")->value, QVariant(true));
    ASSERT_TRUE(testsupport::runUntil([&] { return run.in("friendMoments") == nullptr; }));

    run.tap("friendInfo.remarkRow");
    ASSERT_TRUE(testsupport::runUntil([&] {
        auto* e = static_cast<companions::FriendRemarkEditPage*>(run.in("friendRemark"));
        return e && !e->isLoading();
    }));
    testsupport::drainEvents();
    EXPECT_TRUE(showsItsStart(run.in<QLabel>("friendRemark.title"), name + QStringLiteral("的备注")));
}
