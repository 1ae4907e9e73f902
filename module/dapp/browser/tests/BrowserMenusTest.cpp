// The browser's popup menus: entries that grey out and refuse taps and the
// focus while disabled, the tab viewer's menu with its choices run once the
// menu has gone, and the settings page's resets.
#include "BrowserFixture.h"
#include "dapp/browser/BrowserBars.h"
#include "dapp/browser/BrowserSettingsPage.h"
#include "dapp/browser/CustomPopupMenu.h"
#include "kit/KitWidgets.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace browsertest;

namespace {

// The entries' texts, as the menu draws them.
QString labelOf(const CustomPopupMenuItem* item)
{
    return item->findChild<QLabel*>("popupMenuItem.label")->text();
}

double iconOpacity(const CustomPopupMenuItem* item)
{
    for (const QLabel* label : item->findChildren<QLabel*>())
        if (label->property("popupMenuIcon").toBool())
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect()))
                return effect->opacity();
    return 1.0;
}

} // namespace

TEST(CustomPopupMenu, ADisabledEntryIsGreyAndTakesNeitherTapsNorTheFocus)
{
    QWidget window;
    window.resize(390, 844);
    auto* anchor = new QPushButton(QStringLiteral("menu"), &window);
    window.show();
    CustomPopupMenu menu(&window);
    auto* first = menu.addItem(new CustomPopupMenuItem(
        QStringLiteral("first"), CustomPopupMenuItem::labelled(QStringLiteral("First"), QStringLiteral("+"))));
    auto* off = menu.addItem(new CustomPopupMenuItem(
        QStringLiteral("off"), CustomPopupMenuItem::labelled(QStringLiteral("Off"), QStringLiteral("\u2715")), false));
    auto* last = menu.addItem(new CustomPopupMenuItem(
        QStringLiteral("last"), CustomPopupMenuItem::labelled(QStringLiteral("Last"), QStringLiteral("\u2699"))));
    QSignalSpy chosen(&menu, &CustomPopupMenu::chosen);
    menu.popup(anchor);
    ASSERT_TRUE(testsupport::runUntil([&] { return menu.isVisible(); }));
    EXPECT_GE(first->height(), 48);
    EXPECT_EQ(menu.pos(), anchor->mapToGlobal(QPoint(0, anchor->height()))) << "just under its control";

    const QColor text = kit::CTheme::defaultTheme().mainText();
    EXPECT_EQ(first->textColour(), text);
    EXPECT_EQ(off->textColour().rgb(), text.rgb());
    EXPECT_NEAR(off->textColour().alphaF(), 0.38, 0.01);
    EXPECT_NEAR(iconOpacity(off), 0.38, 0.001);
    EXPECT_DOUBLE_EQ(iconOpacity(first), 1.0);
    EXPECT_EQ(off->focusPolicy(), Qt::NoFocus);
    testsupport::screenshot(&menu, "dapp-browser-popup-menu");

    QTest::mouseClick(off, Qt::LeftButton);
    EXPECT_TRUE(chosen.isEmpty()) << "a disabled entry cannot be picked";
    EXPECT_TRUE(menu.isVisible());

    // The keys walk past the disabled entry, both ways.
    QTest::keyClick(&menu, Qt::Key_Down);
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Down);
    EXPECT_TRUE(last->hasFocus());
    QTest::keyClick(last, Qt::Key_Up);
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "first");
    EXPECT_FALSE(menu.isVisible()) << "a pick closes the menu";

    // Opened again, an entry turned off fades to grey rather than jumping.
    menu.popup(anchor);
    first->setEnabled(false);
    EXPECT_EQ(first->textColour(), text) << "the fade starts from the enabled colour";
    EXPECT_TRUE(testsupport::runUntil([&] { return first->textColour().rgba() == off->textColour().rgba(); }));
    off->setEnabled(true);
    EXPECT_TRUE(testsupport::runUntil([&] { return off->textColour().rgba() == text.rgba(); }));
    QTest::mouseClick(off, Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[1][0].toString(), "off");

    // A tap beside the menu (Escape here) closes it without a value.
    menu.popup(anchor);
    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(chosen.size(), 2);
}

TEST_F(BrowserFixture, TheTabViewersMenuClosesAllTabsOnlyWhenThereAreAndRunsTheChoiceAfterItCloses)
{
    auto s = scope();
    QWidget page;
    page.resize(390, 844);
    int settingsOpened = 0;
    auto* bar = new TabViewerAppBar(s, &page, [&] { ++settingsOpened; }, &page);
    page.show();
    auto* more = page.findChild<QPushButton*>("browser.viewer.menu");
    auto* menu = page.findChild<CustomPopupMenu*>("browser.viewer.menuList");
    ASSERT_TRUE(more && menu);
    auto* closeAll = menu->findChild<CustomPopupMenuItem*>("browser.viewer.closeAll");

    more->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return menu->isVisible(); }));
    EXPECT_FALSE(closeAll->isEnabled()) << "no tab to close";
    QStringList labels;
    for (const CustomPopupMenuItem* item : menu->items())
        labels << labelOf(item);
    EXPECT_EQ(labels, (QStringList { "新建标签页", "关闭所有标签页", "设置" }));
    QTest::mouseClick(closeAll, Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    QTest::mouseClick(menu->findChild<CustomPopupMenuItem*>("browser.viewer.settings"), Qt::LeftButton);
    EXPECT_EQ(settingsOpened, 1);

    s->windowModel()->addTab(tabAt("https://a.test/"));
    s->windowModel()->addTab(tabAt("https://b.test/"));
    s->browserModel()->setShowTabScroller(true);
    more->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return menu->isVisible() && closeAll->isEnabled(); }));
    testsupport::screenshot(menu, "dapp-browser-tab-viewer-menu");
    QTest::mouseClick(closeAll, Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(s->windowModel()->webViewTabs().size(), 2) << "the choice waits for the menu to go";
    ASSERT_TRUE(testsupport::runUntil([&] { return s->windowModel()->webViewTabs().isEmpty(); }));
    EXPECT_FALSE(s->browserModel()->showTabScroller()) << "the page shows the empty tab";
    // A value the menu does not offer does nothing.
    s->windowModel()->addTab(tabAt("https://a.test/"));
    bar->popupMenuChoiceAction(QStringLiteral("Close tabs"));
    testsupport::drainEvents(20);
    EXPECT_EQ(s->windowModel()->webViewTabs().size(), 1);
}

TEST_F(BrowserFixture, TheSettingsPagesMenuResetsTheBrowserSettings)
{
    auto s = scope();
    BrowserSettings changed = s->browserModel()->getSettings();
    changed.homePageEnabled = true;
    changed.debuggingEnabled = true;
    changed.searchEngine = searchEngineList().at(2);
    s->browserModel()->updateSettings(changed);
    BrowserSettingsPage page(s);
    page.resize(390, 844);
    page.show();
    page.findChild<QPushButton*>("browserSettings.menu")->click();
    auto* menu = page.findChild<CustomPopupMenu*>("browserSettings.menuList");
    ASSERT_TRUE(testsupport::runUntil([&] { return menu->isVisible(); }));
    QStringList labels;
    for (const CustomPopupMenuItem* item : menu->items())
        labels << labelOf(item);
    EXPECT_EQ(labels, (QStringList { "重置浏览器设置", "重置网页视图设置" }));
    QTest::mouseClick(menu->findChild<CustomPopupMenuItem*>("browserSettings.resetBrowser"), Qt::LeftButton);
    EXPECT_EQ(s->browserModel()->getSettings(), BrowserSettings());
    EXPECT_FALSE(menu->isVisible());
}
