#include "MineScreen.h"
#include "kyc/KycPage.h"
#include "mine/MineUser.h"
#include "ui/PullToRefresh.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPushButton>

using minetest::kMine;
using minetest::MineScreen;

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

TEST(MineUser, ReadsOnlyWhatTheRepliesCarry)
{
    mine::MineUser user;
    EXPECT_FALSE(user.applyHostUserInfo(QVariant()));
    EXPECT_EQ(user.shownId(), "---");
    EXPECT_TRUE(user.applyHostUserInfo(QVariantMap {}));
    EXPECT_EQ(user.shownId(), "ID:");
    EXPECT_EQ(user.shownNickname(), "---");
    EXPECT_TRUE(user.applyHostUserInfo(QVariantMap { { "uid", 7 }, { "nickname", 5 } }));
    EXPECT_EQ(user.idText, "ID:7");
    EXPECT_EQ(user.nickname, "") << "a nickname that is no text is none";

    struct Case {
        const char* reply;
        bool applied;
        bool verified;
        QString email;
    } cases[] = {
        { R"({"code":200,"data":{"email":"a@b.c","is_kyc":true}})", true, true, "a@b.c" },
        { R"({"code":200,"data":{"email":"a@b.c","is_kyc":1}})", true, false, "a@b.c" },
        { R"({"code":200,"data":{"is_kyc":"true"}})", true, false, "" },
        { R"({"code":"200","data":{"email":"x@y.z","is_kyc":true}})", false, false, "" },
        { R"({"code":200})", false, false, "" },
        { R"({"code":401,"data":{"email":"x@y.z"}})", false, false, "" },
    };
    for (const Case& c : cases) {
        mine::MineUser u;
        EXPECT_EQ(u.applyFinanceUserInfo(json(c.reply)), c.applied) << c.reply;
        EXPECT_EQ(u.isKycVerified, c.verified) << c.reply;
        EXPECT_EQ(u.email, c.email) << c.reply;
    }
    EXPECT_EQ(mine::MineUser::qrUserId(" ID: 1001 "), "1001");
    EXPECT_EQ(mine::MineUser::qrUserId("ID:ID:5"), "ID:5");
}

TEST(MineHome, ShowsTheCardFromTheHostAndTheFinanceAccount)
{
    MineScreen s;
    s.finance.ledger().account(fakefinance::FakeFinance::defaultEmail()).isKyc = true;
    s.host.serveValue(kMine, QStringLiteral("checkForUpdate"),
        QVariantMap { { "status", "already_latest" }, { "localName", "1.4.2" }, { "localCode", 142 } });
    testsupport::LogCapture log;
    s.open();
    EXPECT_EQ(s.text("mine.id"), "---") << "nothing before the first reply";
    ASSERT_TRUE(s.until([&] { return s.text("mine.id") == "ID:1001" && s.text("mine.kycRow.trailing") == "已认证"; }));
    ASSERT_TRUE(s.until([&] { return log.contains("【Mine】Tolvana 用户信息"); }));
    EXPECT_FALSE(log.contains(fakefinance::FakeFinance::defaultEmail())) << "the e-mail address stays out of the log";
    EXPECT_EQ(s.text("mine.nickname"), "Alice");
    EXPECT_EQ(s.text("mine.email"), fakefinance::FakeFinance::defaultEmail()) << "the finance e-mail, not the host's";
    ASSERT_TRUE(s.until([&] { return s.text("mine.updateRow.trailing") == "v1.4.2 (142)"; }));
    EXPECT_EQ(s.text("mine.addressesRow.title"), "地址管理");
    testsupport::screenshot(&s.window, QStringLiteral("mine-home"));

    s.useLanguage(QStringLiteral("en"));
    EXPECT_EQ(s.text("mine.kycRow.title"), "KYC Verification");
    EXPECT_EQ(s.text("mine.kycRow.trailing"), "Verified");
    EXPECT_EQ(s.text("mine.meetingsRow.title"), "My Meetings");
    EXPECT_EQ(s.text("mine.updateRow.title"), "Check for Updates");
    EXPECT_EQ(s.text("mine.addressesRow.title"), "地址管理") << "the same in every language";
    EXPECT_EQ(s.text("mine.logout.title"), "Log Out");
    s.useLanguage(QStringLiteral("ko"));
    EXPECT_EQ(s.text("mine.inviteTag"), s.inEngine([] { return shell::S().inviteNow(); }));
    EXPECT_EQ(s.text("mine.meetingsRow.title"), "내 회의");
    EXPECT_EQ(s.text("mine.addressesRow.title"), "地址管理");
}

TEST(MineHome, KeepsItsDefaultsWhenTheSourcesFail)
{
    MineScreen s;
    s.host.serve(kMine, QStringLiteral("getUserInfo"),
        [](const QVariant&, veneer::MethodReply reply) { reply.error("UNAVAILABLE", "no IM user"); });
    s.finance.failNext(QStringLiteral("/api/user/usertoken"), 500);
    s.open();
    ASSERT_TRUE(s.until([&] { return s.count("checkForUpdate") == 1 && s.count("getUserInfo") == 1; }));
    s.until([] { return false; }, 40);
    EXPECT_EQ(s.text("mine.id"), "---");
    EXPECT_EQ(s.text("mine.nickname"), "---");
    EXPECT_TRUE(s.find<QLabel>("mine.email")->isHidden()) << "no empty e-mail line";
    EXPECT_EQ(s.text("mine.kycRow.trailing"), "加载失败") << "not known, so not said to be unverified";
    EXPECT_TRUE(s.find<QLabel>("mine.updateRow.trailing")->isHidden()) << "the phone host gives no version";

    // The verification page asks for itself; back from it, the account loads again.
    MineScreen::tap(s.find<QWidget>("mine.kycRow"));
    ASSERT_TRUE(s.until([&] { return s.root->top()->objectName().endsWith(QLatin1String("KycPage")); }));
    s.root->pop();
    EXPECT_TRUE(s.until([&] { return s.text("mine.kycRow.trailing") == "未认证"; }));
}

TEST(MineHome, OpensEachEntryFullScreenAndReloadsAfterTheProfile)
{
    MineScreen s;
    s.finance.ledger().account(fakefinance::FakeFinance::defaultEmail()).isKyc = true;
    s.open();
    ASSERT_TRUE(s.until([&] { return s.text("mine.id") == "ID:1001"; }));

    MineScreen::tap(s.find<QWidget>("mine.qr"));
    ASSERT_TRUE(s.until([&] { return s.root->top()->objectName() == "MyQrPage"; }));
    EXPECT_EQ(s.root->top()->findChild<QLabel*>("myQr.id")->text(), "ID号：1001");
    EXPECT_EQ(s.root->depth(), 3) << "the QR icon opens the QR card only";
    EXPECT_TRUE(s.until([&] { return s.count("enterFullscreen") == 1; }));
    s.root->pop();
    ASSERT_TRUE(s.until([&] { return s.count("exitFullscreen") == 1; }));

    const int loads = s.count("getUserInfo");
    MineScreen::tap(s.find<QWidget>("mine.header"));
    ASSERT_TRUE(s.until([&] { return s.root->top()->objectName() == "ProfilePage"; }));
    EXPECT_EQ(s.root->top()->findChild<QLabel*>("ownProfile.id")->text(), "ID：1001") << "shown without the prefix";
    auto* back = s.root->top()->findChild<QAbstractButton*>("ownProfile.back");
    ASSERT_TRUE(back);
    back->click();
    ASSERT_TRUE(s.until([&] { return s.count("exitFullscreen") == 2 && s.count("getUserInfo") == loads + 1; }));

    const struct {
        const char* row;
        const char* page;
    } entries[] = { { "mine.kycRow", "KycPage" }, { "mine.meetingsRow", "MeetingPage" },
        { "mine.ordersRow", "MyOrdersPage" }, { "mine.addressesRow", "AddressManagePage" },
        { "mine.serviceRow", "CustomerServicePage" }, { "mine.inviteBanner", "InvitePosterPage" } };
    // The verification state comes with the finance account's reply, which
    // the reload after the profile asked for again.
    ASSERT_TRUE(s.until([&] { return s.home->user().isKycVerified; }));
    for (const auto& entry : entries) {
        const int entered = s.count("enterFullscreen");
        MineScreen::tap(s.find<QWidget>(entry.row));
        ASSERT_TRUE(s.until([&] { return s.root->top()->objectName().endsWith(QLatin1String(entry.page)); }))
            << entry.row;
        if (auto* kycPage = dynamic_cast<kyc::KycPage*>(s.root->top())) {
            EXPECT_TRUE(kycPage->state().alreadyVerified) << "the page learns the home's verification state";
        }
        EXPECT_TRUE(s.until([&] { return s.count("enterFullscreen") >= entered + 1; })) << entry.row;
        s.root->pop();
        ASSERT_TRUE(s.until([&] { return s.root->top() == s.home; }));
    }
    EXPECT_TRUE(s.until([&] { return s.count("exitFullscreen") == 8; }));
}

// Pulling the list down reloads the IM identity, the finance account and the
// version, and what changed shows; the return from the verification page
// reloads the finance account alone, so that a verification made there shows.
TEST(MineHome, APullReloadsAllAndTheVerificationPageTheAccount)
{
    MineScreen s;
    s.open();
    ASSERT_TRUE(s.until([&] {
        return s.text("mine.id") == "ID:1001" && s.count("checkForUpdate") == 1
            && s.server.requestCount(QStringLiteral("/api/user/usertoken")) >= 1;
    }));
    EXPECT_EQ(s.text("mine.kycRow.trailing"), "未认证");
    const int identities = s.count("getUserInfo");

    s.finance.ledger().account(fakefinance::FakeFinance::defaultEmail()).isKyc = true;
    MineScreen::tap(s.find<QWidget>("mine.kycRow"));
    ASSERT_TRUE(s.until([&] { return s.root->top()->objectName().endsWith(QLatin1String("KycPage")); }));
    s.root->pop();
    ASSERT_TRUE(s.until([&] { return s.root->top() == s.home; }));
    EXPECT_TRUE(s.until([&] { return s.text("mine.kycRow.trailing") == "已认证"; }));
    EXPECT_EQ(s.count("getUserInfo"), identities) << "the verification page changes no IM identity";
    EXPECT_EQ(s.count("checkForUpdate"), 1);

    s.host.serveValue(kMine, QStringLiteral("getUserInfo"),
        QVariantMap { { "uid", "1001" }, { "nickname", "Alicia" }, { "avatarUrl", "" }, { "email", "" } });
    s.finance.ledger().account(fakefinance::FakeFinance::defaultEmail()).isKyc = false;
    QWidget* viewport = s.find<QAbstractScrollArea>("mine.list")->viewport();
    const auto mouse = [viewport](QEvent::Type type, int y) {
        QMouseEvent event(type, QPointF(40, y), viewport->mapToGlobal(QPointF(40, y)), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    s.inEngine([&] {
        mouse(QEvent::MouseButtonPress, 10);
        mouse(QEvent::MouseMove, 10 + PullToRefresh::kDistance + 4);
        mouse(QEvent::MouseButtonRelease, 10 + PullToRefresh::kDistance + 4);
    });
    EXPECT_TRUE(s.until([&] {
        return s.text("mine.nickname") == "Alicia" && s.text("mine.kycRow.trailing") == "未认证"
            && s.count("checkForUpdate") == 2;
    })) << s.text("mine.nickname").toStdString()
        << " " << s.text("mine.kycRow.trailing").toStdString();
}

TEST(MineHome, LogsOutOnlyAfterConfirmingAndReportsAFailure)
{
    MineScreen s;
    s.open();
    MineScreen::tap(s.find<QWidget>("mine.logout"));
    ASSERT_TRUE(s.until([&] { return s.find<QWidget>("mine.logoutDialog") != nullptr; }));
    EXPECT_EQ(s.text("mine.logoutTitle"), s.inEngine([] { return shell::S().confirmLogout(); }));
    testsupport::screenshot(&s.window, QStringLiteral("mine-logout"));
    EXPECT_EQ(s.find<QWidget>("mine.logoutDialog")->width(), int(s.root->width() * 0.78))
        << "the card at its share of the screen";
    MineScreen::tapAt(s.find<QWidget>("sheet.overlay"), QPointF(5, 5));
    ASSERT_TRUE(s.until([&] { return s.root->overlayCount() == 0; }));
    s.until([] { return false; }, 20);
    EXPECT_EQ(s.count("logout"), 0) << "the barrier closes without logging out";

    MineScreen::tap(s.find<QWidget>("mine.logout"));
    ASSERT_TRUE(s.until([&] { return s.find<QPushButton>("mine.logoutCancel") != nullptr; }));
    s.find<QPushButton>("mine.logoutCancel")->click();
    ASSERT_TRUE(s.until([&] { return s.root->overlayCount() == 0; }));
    EXPECT_EQ(s.count("logout"), 0);

    MineScreen::tap(s.find<QWidget>("mine.logout"));
    ASSERT_TRUE(s.until([&] { return s.find<QPushButton>("mine.logoutConfirm") != nullptr; }));
    s.find<QPushButton>("mine.logoutConfirm")->click();
    ASSERT_TRUE(s.until([&] { return s.count("logout") == 1; }));
    ASSERT_TRUE(s.until([&] { return s.toastText().startsWith(QStringLiteral("退出登录失败: ")); }))
        << "an unserved logout is reported: " << s.toastText().toStdString();

    s.host.serveValue(kMine, QStringLiteral("logout"), QVariant());
    MineScreen::tap(s.find<QWidget>("mine.logout"));
    ASSERT_TRUE(s.until([&] { return s.find<QPushButton>("mine.logoutConfirm") != nullptr; }));
    s.find<QPushButton>("mine.logoutConfirm")->click();
    ASSERT_TRUE(s.until([&] { return s.count("logout") == 2; }));
}
