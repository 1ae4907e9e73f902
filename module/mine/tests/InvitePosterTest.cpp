#include "MineScreen.h"
#include "media/QrCode.h"
#include "mine/InvitePosterPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QToolButton>

using mine::InvitePosterPage;
using minetest::MineScreen;

namespace {

struct PosterScreen : MineScreen {
    InvitePosterPage* poster = nullptr;
    PosterScreen()
    {
        Config::instance().set(QStringLiteral("finance.webAppHost"), QStringLiteral("https://app.example"));
    }
    void setCode(const QString& code)
    {
        finance.ledger().account(fakefinance::FakeFinance::defaultEmail()).inviteCode = code;
    }
    void openPoster()
    {
        open();
        MineScreen::tap(find<QWidget>("mine.inviteBanner"));
        ASSERT_TRUE(
            until([&] { return (poster = find<InvitePosterPage>("InvitePosterPage")) && !poster->isLoading(); }));
        testsupport::runUntil([] { return false; }, 1);
    }
    QString shown(const QString& name) const { return find<QLabel>(name)->property("fullText").toString(); }
};

} // namespace

TEST(InvitePoster, ShowsTheCodeAndItsLinkAsAScannableQrCode)
{
    PosterScreen s;
    s.setCode(QStringLiteral("AB&12?x"));
    s.openPoster();
    EXPECT_EQ(s.poster->inviteCode(), "AB&12?x");
    EXPECT_EQ(s.poster->inviteLink(), "https://app.example/#/login/index?invite_code=AB%2612%3Fx")
        << "the code is one query value";
    EXPECT_EQ(s.shown("invite.code.value"), "AB&12?x");
    EXPECT_EQ(s.text("invite.title"), "邀请好友");
    auto* qr = s.find<QLabel>("invite.qr");
    ASSERT_NE(qr, nullptr);
    const QList<media::DecodedCode> codes = media::decodeQrCodes(qr->pixmap().toImage());
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.first().text, s.poster->inviteLink());
    const QImage poster = testsupport::screenshot(&s.window, QStringLiteral("mine-invite-poster"));
    EXPECT_FALSE(poster.isNull());

    s.find<QPushButton>("invite.code.copy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "AB&12?x");
    EXPECT_EQ(s.toastText(), "邀请码已复制");
    s.useLanguage(QStringLiteral("en"));
    s.find<QPushButton>("invite.link.copy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s.poster->inviteLink());
    EXPECT_EQ(s.toastText(), "Invite link copied");
    s.useLanguage(QStringLiteral("ja"));
    EXPECT_EQ(s.text("invite.title"), "Invite Friends") << "every language but Chinese reads English";

    s.find<QToolButton>("invite.back")->click();
    ASSERT_TRUE(s.until([&] { return s.root->top() == s.home && s.count("exitFullscreen") == 1; }));
}

TEST(InvitePoster, ShowsAnEmptyPosterWithoutACode)
{
    for (const bool refused : { false, true }) {
        PosterScreen s;
        s.setCode(refused ? QStringLiteral("AB12") : QString());
        if (refused)
            s.finance.failNextWithCode(QStringLiteral("/api/user/usertoken"), 500, QStringLiteral("busy"), 10);
        s.openPoster();
        EXPECT_EQ(s.find<QLabel>("invite.qr"), nullptr);
        if (refused) {
            // The code could not be read: not "no invite code", but a load that failed.
            EXPECT_EQ(s.find<QLabel>("invite.noCode"), nullptr);
            EXPECT_EQ(s.text("status.message"), "加载失败");
        } else {
            EXPECT_EQ(s.text("invite.noCode"), "暂无邀请码");
        }
        EXPECT_EQ(s.shown("invite.code.value"), "--");
        EXPECT_EQ(s.shown("invite.link.value"), "--");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        s.find<QPushButton>("invite.code.copy")->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "nothing to copy";
        if (refused) {
            testsupport::screenshot(&s.window, QStringLiteral("mine-invite-poster-failed"));
            s.finance.failNext(QStringLiteral("/api/user/usertoken"), 500, {}, 0);
            MineScreen::tap(s.find<QPushButton>("status.button"));
            ASSERT_TRUE(s.until([&] { return s.poster->inviteCode() == "AB12" && !s.poster->isLoading(); }));
            testsupport::drainEvents();
            EXPECT_NE(s.find<QLabel>("invite.qr"), nullptr) << "loaded again, the code and its QR code show";
        }
    }
}

TEST(InvitePoster, ClosingItBeforeTheFetchEndsChangesNothing)
{
    PosterScreen s;
    s.finance.setDelayMs(QStringLiteral("/api/user/usertoken"), 200);
    s.open();
    MineScreen::tap(s.find<QWidget>("mine.inviteBanner"));
    ASSERT_TRUE(s.until([&] { return s.find<InvitePosterPage>("InvitePosterPage") != nullptr; }));
    EXPECT_NE(s.find<QLabel>("invite.spinner"), nullptr);
    s.root->pop();
    s.until([] { return false; }, 60);
    EXPECT_EQ(s.root->top(), s.home);
}
