#include "FinanceScreen.h"
#include "finance/AnnouncementCards.h"
#include "finance/AnnouncementDetailPage.h"
#include "finance/AnnouncementMarkup.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>

using namespace finance;
using financetest::FinanceScreen;
using financetest::kFinance;

namespace {

QJsonObject item(const QJsonValue& id, const QString& title, bool read, const QString& content = {})
{
    QJsonObject o { { "title", title }, { "is_read", read }, { "release_time", "2025-03-14 09:30" } };
    if (!id.isUndefined())
        o.insert("id", id);
    if (!content.isEmpty())
        o.insert("content", content);
    return o;
}

struct CardsRun : FinanceScreen {
    AnnouncementCards* cards = nullptr;
    void build()
    {
        cards = inEngine([&] { return new AnnouncementCards(root->home()); });
        cards->setGeometry(20, 200, 350, 240);
        cards->show();
        until([&] { return !cards->isLoading(); });
    }
    QWidget* card(int i) const { return find<QWidget>(QStringLiteral("announcements.card%1").arg(i)); }
    void settle() { testsupport::drainEvents(); }
};

} // namespace

TEST(AnnouncementMarkup, CardAndDetailForms)
{
    const QString content = QStringLiteral("<p>hello&nbsp;world<br>again</p>");
    EXPECT_EQ(AnnouncementMarkup::cardText(content), QStringLiteral("hello worldagain"));
    EXPECT_EQ(AnnouncementMarkup::detailText(content), QStringLiteral("hello world\nagain"));
    EXPECT_EQ(AnnouncementMarkup::cardText(QStringLiteral("<p> <b></b> </p>")), QString());
    EXPECT_EQ(AnnouncementMarkup::detailText(QStringLiteral(" <i>x</i> ")), QStringLiteral(" x "));
    EXPECT_EQ(AnnouncementMarkup::cardText(QStringLiteral("a < b")), QStringLiteral("a < b"));
}

TEST(AnnouncementCards, ShowsTheFirstTwoAndNothingForAnEmptyList)
{
    CardsRun run;
    QJsonArray five;
    for (int i = 1; i <= 5; ++i)
        five.append(item(i, QStringLiteral("Notice %1").arg(i), i == 2,
            i == 1 ? QStringLiteral("<p>only&nbsp;text</p>") : QStringLiteral("<br>")));
    run.finance.setAnnouncements(five);
    run.build();
    run.settle();
    EXPECT_EQ(run.server.requests().last().query.query(), QStringLiteral("page=1&size=5"));
    ASSERT_NE(run.card(0), nullptr);
    ASSERT_NE(run.card(1), nullptr);
    EXPECT_EQ(run.card(2), nullptr);
    EXPECT_FALSE(run.card(0)->property("read").toBool());
    EXPECT_TRUE(run.card(1)->property("read").toBool());
    EXPECT_NE(run.find<QLabel>(QStringLiteral("announcements.card0.summary")), nullptr);
    EXPECT_EQ(run.find<QLabel>(QStringLiteral("announcements.card1.summary")), nullptr)
        << "markup only: no summary line";
    testsupport::screenshot(run.root, QStringLiteral("finance-announcement-cards"));

    CardsRun empty;
    empty.build();
    empty.settle();
    EXPECT_FALSE(empty.cards->isVisible());
    EXPECT_EQ(empty.card(0), nullptr);

    // A failed first load shows nothing; a failed reload keeps the cards.
    CardsRun failing;
    failing.finance.setAnnouncements(five);
    failing.finance.failNextWithCode(QStringLiteral("/api/announcement/list"), 500, QStringLiteral("busy"));
    failing.build();
    failing.settle();
    EXPECT_FALSE(failing.cards->isVisible());
    failing.inEngine([&] { failing.cards->_loadAnnouncements(); });
    failing.until([&] { return failing.cards->items().size() == 5; });
    failing.finance.failNext(QStringLiteral("/api/announcement/list"), 200, "not json");
    bool done = false;
    failing.inEngine([&] {
        [](AnnouncementCards* cards, bool* done) -> QCoro::Task<void> {
            co_await cards->_loadAnnouncements();
            *done = true;
        }(failing.cards, &done);
    });
    failing.until([&] { return done; });
    failing.settle();
    EXPECT_EQ(failing.cards->items().size(), 5);
    EXPECT_NE(failing.card(0), nullptr);
}

TEST(AnnouncementCards, OpeningMarksReadFetchesByIdAndReloads)
{
    CardsRun run;
    run.finance.setAnnouncements(QJsonArray {
        item(QStringLiteral("7"), QStringLiteral("Text id"), false, QStringLiteral("<p>two&nbsp;words<br>third</p>")),
        item(QJsonValue::Undefined, QStringLiteral("No id"), false) });
    run.build();
    run.settle();

    // Without an id a tap does nothing.
    FinanceScreen::tap(run.card(1));
    run.settle();
    EXPECT_EQ(run.root->depth(), 1);

    FinanceScreen::tap(run.card(0));
    run.settle();
    EXPECT_TRUE(run.card(0)->property("read").toBool()) << "read at once, before the server says so";
    ASSERT_EQ(run.root->depth(), 2);
    EXPECT_TRUE(run.host.methods(kFinance).contains(QStringLiteral("enterFullscreen")));
    auto* page = dynamic_cast<AnnouncementDetailPage*>(run.root->top());
    ASSERT_NE(page, nullptr);
    run.until([&] {
        return run.server.requestCount(QStringLiteral("/api/announcement/detail")) == 1
            && page->data()->contains("release_time");
    });
    EXPECT_EQ(run.server.requests().last().query.queryItemValue("id"), QStringLiteral("7"));
    run.settle();
    EXPECT_EQ(
        run.find<QLabel>(QStringLiteral("announcementDetail.content"))->text(), QStringLiteral("two words\nthird"));
    EXPECT_EQ(run.find<QLabel>(QStringLiteral("announcementDetail.release"))->text(),
        QStringLiteral("📅 发布于 2025-03-14 09:30"));
    testsupport::screenshot(run.root, QStringLiteral("finance-announcement-detail"));

    // The server still says unread: the reload after closing restores its value.
    QJsonArray unread = run.finance.announcements();
    QJsonObject first = unread.at(0).toObject();
    first.insert("is_read", false);
    unread.replace(0, first);
    run.finance.setAnnouncements(unread);
    const int lists = run.server.requestCount(QStringLiteral("/api/announcement/list"));
    run.find<QPushButton>(QStringLiteral("announcementDetail.back"))->click();
    run.until([&] { return run.server.requestCount(QStringLiteral("/api/announcement/list")) > lists; });
    run.until([&] { return run.card(0) && !run.card(0)->property("read").toBool(); });
    EXPECT_EQ(run.root->depth(), 1);
    EXPECT_TRUE(run.host.methods(kFinance).contains(QStringLiteral("exitFullscreen")));
}

TEST(AnnouncementCards, CardsGoneWhileTheDetailIsOpenAreNotReadFrom)
{
    CardsRun run;
    run.finance.setAnnouncements(QJsonArray { item(QStringLiteral("7"), QStringLiteral("Text id"), false) });
    run.build();
    run.settle();
    FinanceScreen::tap(run.card(0));
    run.settle();
    ASSERT_EQ(run.root->depth(), 2);
    QPointer<AnnouncementCards> cards = run.cards;
    delete cards.data();
    const int lists = run.server.requestCount(QStringLiteral("/api/announcement/list"));
    run.find<QPushButton>(QStringLiteral("announcementDetail.back"))->click();
    ASSERT_TRUE(run.until([&] { return run.root->depth() == 1; }));
    run.settle();
    EXPECT_TRUE(run.host.methods(kFinance).contains(QStringLiteral("exitFullscreen")))
        << "the full screen ends all the same";
    EXPECT_EQ(run.server.requestCount(QStringLiteral("/api/announcement/list")), lists)
        << "no reload for cards that are gone";
}

TEST(AnnouncementDetailPage, KeepsShownDataOnFailureAndOffersRetryWithoutData)
{
    FinanceScreen screen;
    screen.finance.setAnnouncements(QJsonArray { item(3, QStringLiteral("Server title"), false) });
    screen.finance.failNextWithCode(QStringLiteral("/api/announcement/detail"), 500, QStringLiteral("维护中"));
    auto* shown
        = screen.inEngine([&] { return new AnnouncementDetailPage(3, item(3, QStringLiteral("Card title"), false)); });
    screen.root->push(shown);
    screen.until([&] {
        return screen.server.requestCount(QStringLiteral("/api/announcement/detail")) == 1
            && !shown->errorText().isEmpty();
    });
    EXPECT_EQ(
        screen.find<QLabel>(QStringLiteral("announcementDetail.title"), shown)->text(), QStringLiteral("Card title"));
    EXPECT_FALSE(screen.find<QWidget>(QStringLiteral("announcementDetail.retry"), shown)->isVisible());
    screen.root->pop();

    screen.finance.failNext(QStringLiteral("/api/announcement/detail"), 503, "{}");
    auto* bare = screen.inEngine([&] { return new AnnouncementDetailPage(3, QJsonObject()); });
    screen.root->push(bare);
    screen.until([&] { return !bare->errorText().isEmpty(); });
    testsupport::drainEvents();
    EXPECT_TRUE(bare->errorText().startsWith(QStringLiteral("加载失败: ")));
    EXPECT_TRUE(screen.find<QWidget>(QStringLiteral("announcementDetail.retry"), bare)->isVisible());
    testsupport::screenshot(screen.root, QStringLiteral("finance-announcement-error"));
    // A reply whose "data" is not one announcement is a failure too.
    screen.finance.failNext(QStringLiteral("/api/announcement/detail"), 200, R"({"code":200,"data":[1]})");
    screen.find<QPushButton>(QStringLiteral("announcementDetail.retry"), bare)->click();
    screen.until([&] {
        return screen.server.requestCount(QStringLiteral("/api/announcement/detail")) == 3
            && bare->errorText().contains("data");
    });
    EXPECT_FALSE(bare->data().has_value());
    screen.find<QPushButton>(QStringLiteral("announcementDetail.retry"), bare)->click();
    screen.until([&] { return bare->data().has_value(); });
    EXPECT_TRUE(bare->errorText().isEmpty());
    EXPECT_EQ(
        screen.find<QLabel>(QStringLiteral("announcementDetail.title"), bare)->text(), QStringLiteral("Server title"));
}
