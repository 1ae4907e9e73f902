// The settings page's dialogs, opened by taps inside a navigator with no
// engine current, as the app runs them: the home page's and the custom user
// agent's, the multi-select dialog of "Data Detector Types", the colour
// dialog of the colour rows, and the project page with its links.
#include "BrowserFixture.h"
#include "dapp/browser/AnimatedVeneerBrowserLogo.h"
#include "dapp/browser/BrowserSettingsPage.h"
#include "dapp/browser/ColourPickerDialog.h"
#include "dapp/browser/MultiSelectDialog.h"
#include "dapp/browser/ProjectInfoPopup.h"
#include "dapp/browser/SettingTextDialog.h"
#include "os/Config.h"
#include "shell/Navigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace browsertest;

namespace {

class SettingsDialogs : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        site = Config::instance().value("app.projectWebsite");
        Config::instance().set("app.projectWebsite", "https://project.test/");
        s = scope();
        tab = WebViewModel::withUrl(QUrl("https://a.test/"));
        tab->settings = QJsonObject();
        s->windowModel()->addTab(BrowserTab::of(tab));
        page = new BrowserSettingsPage(s);
        root = new shell::Navigator(page, &window);
        window.resize(390, 844);
        root->resize(390, 844);
        window.show();
    }
    void TearDown() override
    {
        delete root;
        Config::instance().set("app.projectWebsite", site);
        BrowserFixture::TearDown();
    }

    template <typename T> T* wait(const QString& name)
    {
        T* found = nullptr;
        testsupport::runUntil([&] { return (found = root->findChild<T*>(name)) && found->isVisible(); });
        return found;
    }
    // A web view for the tab, so that the rows that read the settings back keep what they wrote.
    void giveTabAWebView()
    {
        surface = veneer::WebSurface::create({}, {}, &window);
        ASSERT_TRUE(surface);
        surface->hide();
        tab->controller = surface;
    }
    // Whether a tappable row comes to show the subtitle (the page rebuilds its rows).
    bool showsSubtitle(const QString& row, const QString& text)
    {
        const bool shown = testsupport::runUntil([&] {
            for (const QLabel* label : root->findChildren<QLabel*>(row + QStringLiteral(".subtitle")))
                if (label->isVisible() && label->text() == text)
                    return true;
            return false;
        });
        EXPECT_TRUE(shown) << row.toStdString() << " never showed " << text.toStdString();
        return shown;
    }
    SettingTextDialog* openDialog(const QString& row, const QString& dialog)
    {
        auto* button = wait<QPushButton>(row);
        if (!button)
            return nullptr;
        button->click();
        return wait<SettingTextDialog>(dialog);
    }
    bool closed(const QString& dialog)
    {
        return testsupport::runUntil([&] { return !root->findChild<SettingTextDialog*>(dialog); });
    }
    // A tap on the dimmed backdrop, outside the dialog.
    void tapOutside()
    {
        QWidget* overlay = root->findChild<QWidget*>("sheet.overlay");
        ASSERT_TRUE(overlay);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    }

    QVariant site;
    QWidget window;
    std::shared_ptr<BrowserScope> s;
    std::shared_ptr<WebViewModel> tab;
    BrowserSettingsPage* page = nullptr;
    shell::Navigator* root = nullptr;
    veneer::WebSurface* surface = nullptr;
};

} // namespace

TEST_F(SettingsDialogs, TheHomePagesSwitchWritesAtOnceAndItsAddressWhenSubmitted)
{
    const QString row = QStringLiteral("browserSettings.homePage");
    const QString name = QStringLiteral("browserSettings.homePageDialog");
    showsSubtitle(row, "关");
    SettingTextDialog* dialog = openDialog(row, name);
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QLineEdit*>(name + ".field");
    auto* toggle = dialog->findChild<QCheckBox*>(name + ".switch");
    ASSERT_TRUE(field && toggle);
    EXPECT_EQ(toggle->text(), "关");
    EXPECT_FALSE(field->isEnabled()) << "no address while the home page is off";
    EXPECT_EQ(field->placeholderText(), "自定义主页网址");

    // The switch writes at once, and the field takes the address from then on.
    toggle->click();
    EXPECT_TRUE(s->browserModel()->getSettings().homePageEnabled);
    EXPECT_EQ(toggle->text(), "开");
    EXPECT_TRUE(field->isEnabled());
    QTest::keyClicks(field, "https://home.test/");
    testsupport::screenshot(&window, "dapp-browser-home-page-dialog");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(closed(name));
    EXPECT_EQ(s->browserModel()->getSettings().customUrlHomePage, "https://home.test/");
    showsSubtitle(row, "https://home.test/");

    // Opened again it starts at the address; an empty one is kept as typed: the home page reads "ON".
    dialog = openDialog(row, name);
    ASSERT_TRUE(dialog);
    field = dialog->findChild<QLineEdit*>(name + ".field");
    EXPECT_EQ(field->text(), "https://home.test/");
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(closed(name));
    EXPECT_EQ(s->browserModel()->getSettings().customUrlHomePage, "");
    showsSubtitle(row, "开");

    // Closed beside it, what the switch wrote stays and the address is untouched.
    dialog = openDialog(row, name);
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit*>(name + ".field")->setText("https://typed.test/");
    dialog->findChild<QCheckBox*>(name + ".switch")->click();
    tapOutside();
    ASSERT_TRUE(closed(name));
    EXPECT_FALSE(s->browserModel()->getSettings().homePageEnabled);
    EXPECT_EQ(s->browserModel()->getSettings().customUrlHomePage, "");
    showsSubtitle(row, "关");
}

TEST_F(SettingsDialogs, TheCustomUserAgentIsTypedIntoItsDialog)
{
    giveTabAWebView();
    const QString row = QStringLiteral("browserSettings.userAgent");
    const QString name = QStringLiteral("browserSettings.userAgentDialog");
    showsSubtitle(row, "Set a custom user agent ...");
    SettingTextDialog* dialog = openDialog(row, name);
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QPlainTextEdit*>(name + ".field");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), "Custom User Agent");
    EXPECT_EQ(field->toPlainText(), "");
    const QString agent
        = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) Tolvana/1.0 a long text that wraps in the box");
    QTest::keyClicks(field, agent);
    testsupport::screenshot(&window, "dapp-browser-user-agent-dialog");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(closed(name));
    EXPECT_EQ(tab->settings->value("userAgent"), QJsonValue(agent));
    showsSubtitle(row, agent);

    // An empty agent is written as such, and the row reads what it is for again.
    dialog = openDialog(row, name);
    ASSERT_TRUE(dialog);
    field = dialog->findChild<QPlainTextEdit*>(name + ".field");
    EXPECT_EQ(field->toPlainText(), agent);
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(closed(name));
    EXPECT_EQ(tab->settings->value("userAgent"), QJsonValue(""));
    showsSubtitle(row, "Set a custom user agent ...");

    // Escape closes it without writing.
    dialog = openDialog(row, name);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->findChild<QPlainTextEdit*>(name + ".field"), "dropped");
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(closed(name));
    EXPECT_EQ(tab->settings->value("userAgent"), QJsonValue(""));
}

TEST_F(SettingsDialogs, DataDetectorTypesTakeTheTickedValuesOnlyOnOk)
{
    tab->settings->insert("dataDetectorTypes", QJsonArray { "LINK" });
    page->showTab(2);
    auto* row = wait<QPushButton>("browserSettings.dataDetectorTypes");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(), "LINK");

    row->click();
    auto* dialog = wait<MultiSelectDialog>("multiSelect");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("multiSelect.title")->text(), "Data Detector Types");
    QStringList labels;
    for (int i = 0; i < 10; ++i)
        labels << dialog->findChild<QCheckBox*>(QStringLiteral("multiSelect.item%1").arg(i))->text();
    EXPECT_EQ(labels,
        (QStringList { "ADDRESS", "ALL", "CALENDAR_EVENT", "FLIGHT_NUMBER", "LINK", "LOOKUP_SUGGESTION", "NONE",
            "PHONE_NUMBER", "SPOTLIGHT_SUGGESTION", "TRACKING_NUMBER" }));
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("multiSelect.item4")->isChecked()) << "LINK, selected before";
    // A tap anywhere on a row ticks it, past the end of a short label too.
    auto* phone = dialog->findChild<QCheckBox*>("multiSelect.item7");
    QTest::mouseClick(phone, Qt::LeftButton, {}, QPoint(phone->width() - 4, phone->height() / 2));
    auto* address = dialog->findChild<QCheckBox*>("multiSelect.item0");
    QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(address->width() - 4, address->height() / 2));
    testsupport::screenshot(&window, "dapp-browser-multi-select");
    dialog->findChild<QPushButton*>("multiSelect.ok")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !root->findChild<MultiSelectDialog*>("multiSelect"); }));
    EXPECT_EQ(tab->settings->value("dataDetectorTypes"), (QJsonArray { "LINK", "PHONE_NUMBER", "ADDRESS" }));
    row = wait<QPushButton>("browserSettings.dataDetectorTypes");
    ASSERT_TRUE(testsupport::runUntil([&] {
        row = root->findChild<QPushButton*>("browserSettings.dataDetectorTypes");
        return row && row->toolTip() == "LINK, PHONE_NUMBER, ADDRESS";
    }));

    // Changes then "CANCEL", or a tap outside: nothing is written.
    for (const bool cancel : { true, false }) {
        row->click();
        dialog = wait<MultiSelectDialog>("multiSelect");
        ASSERT_TRUE(dialog);
        dialog->findChild<QCheckBox*>("multiSelect.item1")->click();
        dialog->findChild<QCheckBox*>("multiSelect.item4")->click();
        if (cancel)
            dialog->findChild<QPushButton*>("multiSelect.cancel")->click();
        else
            tapOutside();
        ASSERT_TRUE(testsupport::runUntil([&] { return !root->findChild<MultiSelectDialog*>("multiSelect"); }));
        EXPECT_EQ(tab->settings->value("dataDetectorTypes"), (QJsonArray { "LINK", "PHONE_NUMBER", "ADDRESS" }));
    }
}

TEST_F(SettingsDialogs, TheColourDialogWritesEveryColourPickedUntilATapOutside)
{
    giveTabAWebView();
    page->showTab(1);
    auto* row = wait<QPushButton>("browserSettings.verticalScrollbarTrackColor");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(), "Pick a color!");
    EXPECT_EQ(row->width(), 140);

    row->click();
    auto* dialog = wait<ColourPickerDialog>("colourPicker");
    ASSERT_TRUE(dialog);
    QWidget* area = dialog->findChild<QWidget*>("colourPicker.palette");
    EXPECT_EQ(area->size(), QSize(300, 240));
    EXPECT_EQ(dialog->findChild<QLabel*>("colourPicker.value0")->text(), "255") << "starts at white";

    // A drag across the palette writes each colour it passes, the last one kept.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(300, 0));
    EXPECT_EQ(tab->settings->value("verticalScrollbarTrackColor"), QJsonValue("#FFFF0000"));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 120), area->mapToGlobal(QPointF(150, 120)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(tab->settings->value("verticalScrollbarTrackColor"), QJsonValue("#FF804040"));
    // The slider turns the hue; the values show as HSL on request.
    QWidget* hue = dialog->findChild<QWidget*>("colourPicker.hue");
    QTest::mouseClick(hue, Qt::LeftButton, {}, QPoint(150, hue->height() / 2));
    EXPECT_EQ(tab->settings->value("verticalScrollbarTrackColor"), QJsonValue("#FF408080"));
    dialog->findChild<QComboBox*>("colourPicker.labels")->setCurrentIndex(2);
    EXPECT_EQ(dialog->findChild<QLabel*>("colourPicker.name2")->text(), "L");
    EXPECT_EQ(dialog->findChild<QLabel*>("colourPicker.value0")->text(), QString::fromUtf8("180°"));
    testsupport::screenshot(&window, "dapp-browser-colour-picker");

    tapOutside();
    ASSERT_TRUE(testsupport::runUntil([&] { return !root->findChild<ColourPickerDialog*>("colourPicker"); }));
    ASSERT_TRUE(testsupport::runUntil([&] {
        row = root->findChild<QPushButton*>("browserSettings.verticalScrollbarTrackColor");
        return row && row->text() == "#FF408080";
    }));

    // Without a web view the rows that read the settings back end with none.
    tab->controller = nullptr;
    page->showTab(2);
    row = wait<QPushButton>("browserSettings.underPageBackgroundColor");
    ASSERT_TRUE(row);
    row->click();
    dialog = wait<ColourPickerDialog>("colourPicker");
    ASSERT_TRUE(dialog);
    dialog->pickAt({ 300, 0 });
    EXPECT_FALSE(tab->settings);
}

TEST_F(SettingsDialogs, TheProjectPageOpensALinkInANewTabAndGoesBack)
{
    auto* project = wait<QPushButton>("browserSettings.project");
    ASSERT_TRUE(project);
    EXPECT_EQ(ProjectInfoPopup::links().value(0).url, QUrl("https://project.test/projects/dapp-browser"));

    project->click();
    auto* popup = wait<ProjectInfoPopup>("projectInfo");
    ASSERT_TRUE(popup);
    auto* logo = popup->findChild<AnimatedVeneerBrowserLogo*>("browserLogo");
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->running());
    logo->holdAt(1000);
    testsupport::screenshot(&window, "dapp-browser-project-info");
    auto* link = popup->findChild<QPushButton*>("projectInfo.link1");
    EXPECT_EQ(link->text(), "tolvana/web-view");
    link->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return root->top() == page; }));
    EXPECT_EQ(urls(*s->windowModel()), (QStringList { "https://a.test/", "https://project.test/projects/web-view" }));
    EXPECT_EQ(s->windowModel()->currentTabIndex(), 1);

    // "Go Back" only closes the page; a landscape page puts the logo beside the list.
    wait<QPushButton>("browserSettings.project")->click();
    popup = wait<ProjectInfoPopup>("projectInfo");
    ASSERT_TRUE(popup);
    window.resize(844, 390);
    root->resize(844, 390);
    testsupport::drainEvents();
    logo = popup->findChild<AnimatedVeneerBrowserLogo*>("browserLogo");
    QWidget* back = popup->findChild<QPushButton*>("projectInfo.back");
    EXPECT_LT(logo->geometry().right(), back->mapTo(popup, QPoint(0, 0)).x());
    popup->findChild<QPushButton*>("projectInfo.back")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return root->top() == page; }));
    EXPECT_EQ(s->windowModel()->webViewTabs().size(), 2);
}
