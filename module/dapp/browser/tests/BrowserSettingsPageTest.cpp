// The settings page over the models: browser-wide settings, the current
// tab's web view settings in the three lists, and the two resets.
#include "dapp/browser/BrowserSettingsPage.h"

#include "BrowserFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace browsertest;

TEST_F(BrowserFixture, SettingsPageWritesBrowserAndTabSettings)
{
    auto s = scope();
    BrowserSettingsPage page(s);
    page.resize(390, 844);
    page.show();
    // No tab: only the general settings, and empty platform lists.
    EXPECT_FALSE(page.findChild<QWidget*>("browserSettings.javaScriptEnabled"));
    page.showTab(1);
    EXPECT_FALSE(page.findChild<QWidget*>("browserSettings.textZoom"));
    page.showTab(0);

    auto model = WebViewModel::withUrl(QUrl("https://a.test/"));
    model->settings = QJsonObject();
    s->windowModel()->addTab(BrowserTab::of(model));
    ASSERT_TRUE(testsupport::runUntil([&] { return page.findChild<QCheckBox*>("browserSettings.javaScriptEnabled"); }));
    EXPECT_TRUE(page.findChild<QCheckBox*>("browserSettings.javaScriptEnabled")->isChecked()) << "absent: on";
    testsupport::screenshot(&page, "dapp-browser-settings");

    page.findChild<QCheckBox*>("browserSettings.debugging")->setChecked(true);
    EXPECT_TRUE(s->browserModel()->getSettings().debuggingEnabled);
    EXPECT_EQ(model->settings->value("isInspectable"), QJsonValue(true));
    // Without a web view yet, a setting read back from it is none at all.
    page.findChild<QCheckBox*>("browserSettings.javaScriptEnabled")->setChecked(false);
    EXPECT_FALSE(model->settings);
    model->settings = QJsonObject();

    page.showTab(1);
    auto* zoom = page.findChild<QLineEdit*>("browserSettings.textZoom");
    ASSERT_TRUE(zoom);
    QTest::keyClicks(zoom, "12x");
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_FALSE(model->settings->contains("textZoom")) << "not a whole number: nothing written";
    EXPECT_TRUE(model->settings);
    auto* mixed = page.findChild<QComboBox*>("browserSettings.mixedContentMode");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->currentIndex(), -1) << "absent: the hint";

    page.showTab(2);
    ASSERT_TRUE(testsupport::runUntil([&] { return page.findChild<QLineEdit*>("browserSettings.mediaType"); }));
    auto* media = page.findChild<QLineEdit*>("browserSettings.mediaType");
    QTest::keyClick(media, Qt::Key_Return);
    ASSERT_TRUE(model->settings) << "iOS rows keep the record they wrote";
    EXPECT_TRUE(model->settings->value("mediaType").isNull()) << "an empty media type is no media type";
    auto* granularity = page.findChild<QComboBox*>("browserSettings.selectionGranularity");
    ASSERT_TRUE(granularity);
    emit granularity->activated(1);
    EXPECT_EQ(model->settings->value("selectionGranularity"), QJsonValue("DYNAMIC"));
    page.findChild<QCheckBox*>("browserSettings.scrollsToTop")->setChecked(false);
    EXPECT_EQ(model->settings->value("scrollsToTop"), QJsonValue(false));

    page.resetBrowserSettings();
    EXPECT_EQ(s->browserModel()->getSettings(), BrowserSettings());
    EXPECT_EQ(model->settings->value("scrollsToTop"), QJsonValue(false)) << "the tab keeps its own";
}
