// The find-on-page bar over a real tab: opened from the tab menu, it counts
// the matches of the page served on loopback, walks them both ways and
// gives the tab's bar back when closed.
#include "BrowserFixture.h"
#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/BrowserBars.h"
#include "dapp/browser/BrowserPage.h"
#include "httpfake/HttpServer.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace browsertest;

TEST_F(BrowserFixture, FindOnPageCountsAndWalksTheMatchesOfTheTab)
{
    fakehttp::HttpServer server;
    server.route("GET", "/fruit", [](const fakehttp::Request&) {
        return fakehttp::Response::make(200,
            "<html><head><title>Fruit</title></head><body><p>apple pear</p><p>apple plum</p><p>apple</p></body></html>",
            "text/html");
    });
    ASSERT_TRUE(server.listen(0));
    auto s = scope();
    BrowserPage page(s, server.baseUrl() + "/fruit");
    page.resize(390, 844);
    page.show();
    ASSERT_TRUE(testsupport::runUntil([&] { return s->webViewModel()->title() == "Fruit"; }, 30000));
    ASSERT_TRUE(testsupport::runUntil([&] { return s->webViewModel()->progress() == 1.0; }, 30000));
    // The engine finds text in what it has laid out and drawn.
    std::optional<bool> drawn;
    s->webViewModel()->controller->whenDrawn(10000, [&drawn](bool d) { drawn = d; });
    ASSERT_TRUE(testsupport::runUntil([&] { return drawn.has_value(); }, 15000));
    ASSERT_TRUE(*drawn);

    // The tab menu of a long press on the counter offers it.
    auto* counter = page.findChild<TabCounter*>("browser.tabCounter");
    ASSERT_TRUE(counter);
    emit counter->longPressed();
    QMenu* menu = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] { return (menu = page.findChild<QMenu*>("browser.tabMenu")); }));
    // Under the counter, whole inside the window, every entry with its icon and
    // its English label, whatever the app's language.
    ASSERT_TRUE(testsupport::runUntil([&] { return menu->isVisible(); }));
    const QRect window(page.mapToGlobal(QPoint(0, 0)), page.size());
    EXPECT_TRUE(window.contains(menu->geometry()))
        << menu->geometry().x() << "+" << menu->geometry().width() << " in " << window.width();
    EXPECT_EQ(menu->geometry().top(), counter->mapToGlobal(QPoint(0, counter->height())).y());
    const struct {
        const char* name;
        const char* label;
    } entries[] = { { "browser.tabMenu.closeTabs", "Close tabs" }, { "browser.tabMenu.newTab", "New tab" },
        { "browser.tabMenu.newIncognitoTab", "New incognito tab" }, { "browser.tabMenu.findOnPage", "Find on page" } };
    EXPECT_EQ(menu->actions().size(), std::size(entries));
    for (const auto& e : entries) {
        auto* action = menu->findChild<QAction*>(e.name);
        ASSERT_TRUE(action) << e.name;
        EXPECT_EQ(action->text(), QLatin1String(e.label));
        EXPECT_FALSE(action->icon().isNull()) << e.name;
    }
    auto* entry = menu->findChild<QAction*>("browser.tabMenu.findOnPage");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    menu->close();
    BrowserAppBar* bar = page.appBar();
    EXPECT_TRUE(bar->finding());
    EXPECT_FALSE(page.findChild<QWidget*>("browser.bar")->isVisible());
    auto* field = page.findChild<QLineEdit*>("browser.find.field");
    auto* count = page.findChild<QLabel*>("browser.find.count");
    ASSERT_TRUE(field && count);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->placeholderText(), "Find on page ...");

    auto shows = [&](const char* text) {
        return testsupport::runUntil([&] { return count->text() == QLatin1String(text); }, 10000);
    };
    // The field has the keyboard until a finger lifts elsewhere on the page.
    field->setFocus();
    ASSERT_EQ(page.focusWidget(), field);
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(page.focusWidget(), field) << "a tap in the field keeps it";
    QTest::mouseClick(count, Qt::LeftButton);
    EXPECT_EQ(page.focusWidget(), nullptr) << "a tap elsewhere closes the keyboard";
    QTest::keyClicks(field, "apple");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(shows("1/3")) << count->text().toStdString();
    testsupport::screenshot(&page, "dapp-browser-find");
    page.findChild<QPushButton*>("browser.find.next")->click();
    EXPECT_TRUE(shows("2/3")) << count->text().toStdString();
    page.findChild<QPushButton*>("browser.find.next")->click();
    page.findChild<QPushButton*>("browser.find.next")->click();
    EXPECT_TRUE(shows("1/3")) << "round from the last one: " << count->text().toStdString();
    page.findChild<QPushButton*>("browser.find.previous")->click();
    EXPECT_TRUE(shows("3/3")) << count->text().toStdString();
    field->setText("kiwi");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(shows("0/0")) << count->text().toStdString();
    // Another tab's page has no matches to count.
    actions::openTab(s, QUrl("about:blank"));
    EXPECT_TRUE(shows("")) << count->text().toStdString();

    page.findChild<QPushButton*>("browser.find.close")->click();
    EXPECT_FALSE(bar->finding());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(count->text().isEmpty());
    EXPECT_TRUE(page.findChild<QWidget*>("browser.bar")->isVisible());

    // With every tab closed the arrows do nothing, and the bar still closes.
    bar->setFinding(true);
    s->windowModel()->closeAllTabs();
    field->setText("apple");
    page.findChild<QPushButton*>("browser.find.next")->click();
    EXPECT_TRUE(count->text().isEmpty());
    page.findChild<QPushButton*>("browser.find.close")->click();
    EXPECT_FALSE(bar->finding());
    EXPECT_TRUE(field->text().isEmpty());
}
