// The address list and the address editor against the shop fake: add an
// address with the area picker and the supply platform's region sheets,
// edit it, make another the default, delete from the list and the editor;
// an edited address without a province or city is saved only once chosen;
// whatever the app's language, both screens read their Chinese texts.
#include "ShopScreen.h"
#include "shell/LanguageService.h"
#include "shop/AddressEditPage.h"
#include "shop/AddressManagePage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

using shop::AddressEditPage;
using shop::AddressManagePage;
using shoptest::ShopScreen;

namespace {

void tapRow(ShopScreen& screen, const QString& list, int row)
{
    auto* widget = screen.find<QListWidget>(list);
    ASSERT_NE(widget, nullptr) << list.toStdString();
    ASSERT_LT(row, widget->count());
    testsupport::drainEvents();
    ShopScreen::tapAt(widget->viewport(), widget->visualItemRect(widget->item(row)).center());
}

// Whether a toast on the screen reads the text.
bool toastSays(ShopScreen& screen, const QString& text)
{
    for (const QLabel* label : screen.window.findChildren<QLabel*>(QStringLiteral("toastText")))
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

AddressEditPage* editor(ShopScreen& screen)
{
    AddressEditPage* page = nullptr;
    EXPECT_TRUE(screen.until([&] {
        page = screen.find<AddressEditPage>("AddressEditPage");
        return page && !page->form().treeLoading;
    }));
    return page;
}

// The texts a person reads on the window now: labels, buttons, the hints of
// empty fields and list rows.
QStringList shownTexts(const QWidget& window)
{
    QStringList texts;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text();
        else if (const auto* line = qobject_cast<const QLineEdit*>(w))
            texts << line->placeholderText();
        else if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
            texts << edit->placeholderText();
        else if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
    }
    texts.removeAll(QString());
    return texts;
}

// A text in Latin letters: the supply platform's name is the only word of
// them that these screens write in Chinese too.
QStringList latinTexts(const QWidget& window)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList found;
    for (const QString& text : shownTexts(window))
        if (QString(text).remove(QStringLiteral("PingKu")).contains(latin))
            found << text;
    return found;
}

} // namespace

TEST(AddressPages, AddWithTheRegionPickersThenEditAndDelete)
{
    testsupport::LogCapture log;
    ShopScreen screen;
    auto* list = screen.open<AddressManagePage>([] { return new AddressManagePage(); });
    ASSERT_TRUE(screen.until([&] { return !list->book().loading; }));
    EXPECT_TRUE(screen.find<QWidget>("addressManage.empty")->isVisible());

    ShopScreen::tap(screen.find<QPushButton>("addressManage.add"));
    AddressEditPage* page = editor(screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(screen.find<QLabel>("addressEdit.title")->text(), QStringLiteral("新增收货地址"));
    EXPECT_EQ(screen.find<QPushButton>("addressEdit.delete"), nullptr);
    // A phone's page scrolls up and down only.
    screen.time.runUntil([] { return false; }, 20);
    for (const QScrollArea* area : page->findChildren<QScrollArea*>())
        if (area->isVisible())
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << "the form needs " << area->widget()->minimumSizeHint().width() << " of " << area->viewport()->width()
                << " points";
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.save"));
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.region"));
    screen.time.runUntil([] { return false; }, 20);
    EXPECT_EQ(screen.server.requestCount("/address/add"), 0) << "请填写收货人姓名";
    EXPECT_EQ(screen.server.requestCount("/address/pingku-region-list"), 0) << "请先选择省份和城市";

    screen.find<QLineEdit>("addressEdit.name")->setText(QStringLiteral(" 王五 "));
    screen.find<QLineEdit>("addressEdit.phone")->setText(QStringLiteral("13700000000"));
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.area"));
    ASSERT_NE(screen.find<QWidget>("areaPicker"), nullptr);
    tapRow(screen, "areaPicker.list", 0); // 广东省
    EXPECT_EQ(screen.find<QPushButton>("areaPicker.provinceTab")->text(), QStringLiteral("广东省"));
    EXPECT_EQ(screen.find<QPushButton>("areaPicker.cityTab")->text(), QStringLiteral("请选择城市"));
    tapRow(screen, "areaPicker.list", 0); // 深圳市
    ASSERT_TRUE(screen.until([&] { return screen.root->overlayCount() == 0; }));
    EXPECT_EQ(page->form().areaText(), QStringLiteral("广东省 深圳市"));

    // The supply platform's province and city are found by name, then its districts and streets are offered.
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.region"));
    ASSERT_TRUE(screen.until([&] { return screen.find<QLabel>("regionSheet.title") != nullptr; }));
    EXPECT_EQ(screen.find<QLabel>("regionSheet.title")->text(), QStringLiteral("选择区县"));
    tapRow(screen, "regionSheet.list", 0); // 南山区
    ASSERT_TRUE(screen.until([&] {
        auto* title = screen.find<QLabel>("regionSheet.title");
        return title && title->text() == QStringLiteral("选择街道/社区");
    }));
    EXPECT_EQ(screen.find<QListWidget>("regionSheet.list")->item(0)->text(), QStringLiteral("使用区县（南山区）"));
    tapRow(screen, "regionSheet.list", 1); // 粤海街道
    ASSERT_TRUE(screen.until([&] { return page->form().street == QStringLiteral("粤海街道"); }));
    EXPECT_EQ(page->form().pingkuCityId, 1607);
    EXPECT_EQ(screen.find<QPushButton>("addressEdit.region")->text(), QStringLiteral("南山区 粤海街道  ›"));
    screen.find<QPlainTextEdit>("addressEdit.detail")->setPlainText(QStringLiteral("科技园3号"));
    testsupport::drainEvents();
    testsupport::screenshot(&screen.window, QStringLiteral("shop-address-editor"));

    ShopScreen::tap(screen.find<QPushButton>("addressEdit.save"));
    ASSERT_TRUE(screen.until(
        [&] { return list->book().shown.size() == 1 && !screen.find<AddressEditPage>("AddressEditPage"); }));
    const QJsonObject stored = screen.shop.addresses().first().toObject();
    EXPECT_EQ(stored.value("contactName").toString(), QStringLiteral("王五"));
    EXPECT_EQ(stored.value("pingkuCommunityId").toInteger(), 63757);
    EXPECT_EQ(stored.value("street").toString(), QStringLiteral("粤海街道"));
    EXPECT_NE(screen.find<QLabel>("addressManage.badge0"), nullptr) << "the first address is the default";
    EXPECT_EQ(screen.find<QPushButton>("addressManage.default0"), nullptr);

    // Editing: the stored province and city are found in the tree; the back arrow reloads nothing.
    const int lists = screen.server.requestCount("/address/list");
    ShopScreen::tap(screen.find<QPushButton>("addressManage.edit0"));
    page = editor(screen);
    EXPECT_EQ(page->form().areaText(), QStringLiteral("广东省 深圳市"));
    EXPECT_EQ(screen.find<QLineEdit>("addressEdit.name")->text(), QStringLiteral("王五"));
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.back"));
    ASSERT_TRUE(screen.until([&] { return screen.root->depth() == 1; }));
    screen.time.runUntil([] { return false; }, 20);
    EXPECT_EQ(screen.server.requestCount("/address/list"), lists);

    // Deleting from the editor closes it with "deleted", which reloads the list.
    ShopScreen::tap(screen.find<QPushButton>("addressManage.edit0"));
    page = editor(screen);
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.delete"));
    ASSERT_TRUE(screen.until([&] { return screen.find<QPushButton>("shopDialog.confirm") != nullptr; }));
    EXPECT_EQ(screen.find<QLabel>("shopDialog.content")->text(), QStringLiteral("确定要删除这个收货地址吗？"));
    ShopScreen::tap(screen.find<QPushButton>("shopDialog.confirm"));
    EXPECT_TRUE(screen.until([&] { return toastSays(screen, QStringLiteral("地址已删除")); }));
    ASSERT_TRUE(screen.until([&] { return screen.root->depth() == 1 && list->book().shown.isEmpty(); }));
    EXPECT_TRUE(screen.shop.addresses().isEmpty());
    for (const QString& secret : { QStringLiteral("13700000000"), QStringLiteral("科技园3号"), QStringLiteral("王五") })
        EXPECT_FALSE(log.contains(secret)) << "addresses and phone numbers stay out of the log";
}

TEST(AddressPages, TheListMakesADefaultAndDeletes)
{
    ShopScreen screen;
    auto* list = screen.open<AddressManagePage>([] { return new AddressManagePage(); });
    ASSERT_TRUE(screen.until([&] { return !list->book().loading; }));
    // Two addresses saved through the editor.
    for (const QString& name : { QStringLiteral("甲"), QStringLiteral("乙") }) {
        ShopScreen::tap(screen.find<QPushButton>("addressManage.add"));
        ASSERT_NE(editor(screen), nullptr);
        screen.find<QLineEdit>("addressEdit.name")->setText(name);
        screen.find<QLineEdit>("addressEdit.phone")->setText(QStringLiteral("1"));
        ShopScreen::tap(screen.find<QPushButton>("addressEdit.area"));
        tapRow(screen, "areaPicker.list", 1); // 浙江省
        tapRow(screen, "areaPicker.list", 0); // 杭州市
        ASSERT_TRUE(screen.until([&] { return screen.root->overlayCount() == 0; }));
        screen.find<QPlainTextEdit>("addressEdit.detail")->setPlainText(QStringLiteral("西湖边"));
        ShopScreen::tap(screen.find<QPushButton>("addressEdit.save"));
        ASSERT_TRUE(screen.until(
            [&] { return screen.root->depth() == 1 && screen.shop.addresses().size() == list->book().shown.size(); }));
    }
    ASSERT_EQ(list->book().shown.size(), 2);
    testsupport::drainEvents();
    testsupport::screenshot(&screen.window, QStringLiteral("shop-address-list"));

    ShopScreen::tap(screen.find<QPushButton>("addressManage.default1"));
    ASSERT_TRUE(screen.until([&] { return list->book().shown.size() == 2 && list->book().shown[1].isDefault; }));
    EXPECT_FALSE(list->book().shown[0].isDefault) << "the server decides which is the default";
    const auto sent = screen.server.requests();
    const auto update = std::find_if(
        sent.rbegin(), sent.rend(), [](const fakehttp::Request& r) { return r.path == "/address/update"; });
    ASSERT_NE(update, sent.rend());
    EXPECT_TRUE(update->body.contains("default=true"));
    EXPECT_FALSE(update->body.contains("pingku")) << "absent region ids are not sent";
    EXPECT_EQ(screen.shop.addresses()[1].toObject().value("address").toString(), QStringLiteral("西湖边"));

    // Deleting asks first; cancelling keeps it.
    ShopScreen::tap(screen.find<QPushButton>("addressManage.delete0"));
    ASSERT_TRUE(screen.until([&] { return screen.find<QPushButton>("shopDialog.cancel") != nullptr; }));
    EXPECT_EQ(screen.find<QLabel>("shopDialog.content")->text(), QStringLiteral("确认删除\"甲\"的收货地址？"));
    ShopScreen::tap(screen.find<QPushButton>("shopDialog.cancel"));
    ASSERT_TRUE(screen.until([&] { return screen.root->overlayCount() == 0; }));
    EXPECT_EQ(screen.server.requestCount("/address/delete"), 0);
    ShopScreen::tap(screen.find<QPushButton>("addressManage.delete0"));
    ASSERT_TRUE(screen.until([&] { return screen.find<QPushButton>("shopDialog.confirm") != nullptr; }));
    const int lists = screen.server.requestCount("/address/list");
    ShopScreen::tap(screen.find<QPushButton>("shopDialog.confirm"));
    ASSERT_TRUE(screen.until([&] { return list->book().shown.size() == 1; }));
    EXPECT_TRUE(toastSays(screen, QStringLiteral("地址已删除"))) << "said when the row goes";
    EXPECT_EQ(list->book().shown[0].contactName, QStringLiteral("乙"));
    EXPECT_EQ(screen.server.requestCount("/address/list"), lists) << "removed without a reload";
}

// A first load that fails says so and tries again on a tap; it never says
// that there are no addresses.
TEST(AddressPages, AFailedFirstLoadIsToldAndTriedAgain)
{
    ShopScreen screen;
    screen.server.setFailure(QStringLiteral("/address/list"), fakehttp::Failure::Http500, 1);
    auto* list = screen.open<AddressManagePage>([] { return new AddressManagePage(); });
    ASSERT_TRUE(screen.until([&] { return !list->book().loading; }));
    testsupport::drainEvents();
    EXPECT_EQ(screen.find<QWidget>("addressManage.empty"), nullptr) << "no 暂无收货地址 for a failed load";
    auto* failed = screen.find<QWidget>("addressManage.loadFailed");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), QStringLiteral("加载失败"));
    testsupport::screenshot(&screen.window, QStringLiteral("shop-address-list-load-failed"));

    ShopScreen::tap(failed->findChild<QPushButton*>("status.button"));
    ASSERT_TRUE(screen.until([&] { return screen.find<QWidget>("addressManage.empty") != nullptr; }));
    EXPECT_EQ(screen.server.requestCount("/address/list"), 2);
    EXPECT_FALSE(list->book().failed);
}

TEST(AddressPages, AnEditedAddressWithoutProvinceOrCityAsksForTheAreaBeforeSaving)
{
    struct Case {
        const char* why;
        QString province, city;
    } cases[] = {
        { "neither", QString(), QString() },
        { "no city", QStringLiteral("广东省"), QString() },
        { "blank names", QStringLiteral("  "), QStringLiteral(" ") },
    };
    for (const Case& c : cases) {
        ShopScreen screen;
        shop::Address stored;
        stored.id = QStringLiteral("7");
        stored.contactName = QStringLiteral("王五");
        stored.phone = QStringLiteral("13700000000");
        stored.province = c.province;
        stored.city = c.city;
        stored.address = QStringLiteral("科技园3号");
        screen.open<AddressEditPage>([&] { return new AddressEditPage(stored); });
        AddressEditPage* page = editor(screen);
        ASSERT_NE(page, nullptr) << c.why;
        EXPECT_FALSE(page->form().city) << c.why;
        ShopScreen::tap(screen.find<QPushButton>("addressEdit.save"));
        ASSERT_TRUE(screen.until([&] {
            auto* toast = screen.find<QLabel>("toastText");
            return toast && toast->isVisible();
        })) << c.why;
        EXPECT_EQ(screen.find<QLabel>("toastText")->text(), QStringLiteral("请选择省份和城市")) << c.why;
        screen.time.runUntil([] { return false; }, 20);
        EXPECT_EQ(screen.server.requestCount("/address/update"), 0) << c.why << ": nothing the person chose is stored";
        EXPECT_NE(screen.find<AddressEditPage>("AddressEditPage"), nullptr) << c.why;
    }
}

TEST(AddressPages, AnAreaTreeThatCouldNotBeReadIsAskedForAgainAndTheFormKept)
{
    ShopScreen screen;
    // The page's own load and the first try again get no answer.
    screen.server.setFailure(QStringLiteral("/area/get-all"), fakehttp::Failure::Http500, 2);
    screen.open<AddressEditPage>([] { return new AddressEditPage(); });
    AddressEditPage* page = editor(screen);
    ASSERT_NE(page, nullptr);
    screen.find<QLineEdit>("addressEdit.name")->setText(QStringLiteral("王五"));

    // Not an empty picker that no save gets past: the tree is asked for again.
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.area"));
    ASSERT_TRUE(
        screen.until([&] { return screen.server.requestCount("/area/get-all") == 2 && !page->form().treeLoading; }));
    ASSERT_TRUE(screen.until([&] { return toastSays(screen, QStringLiteral("加载失败")); }));
    EXPECT_EQ(screen.find<QWidget>("areaPicker"), nullptr);

    ShopScreen::tap(screen.find<QPushButton>("addressEdit.area"));
    ASSERT_TRUE(screen.until([&] { return screen.find<QWidget>("areaPicker") != nullptr; }));
    EXPECT_EQ(screen.server.requestCount("/area/get-all"), 3);
    EXPECT_FALSE(page->form().areaTree.isEmpty());
    EXPECT_EQ(screen.find<QLineEdit>("addressEdit.name")->text(), QStringLiteral("王五")) << "what was typed stays";
}

TEST(AddressPages, ReadTheirChineseTextsInEveryLanguage)
{
    for (const char* language : { "en", "ja" }) {
        ShopScreen screen;
        {
            veneer::EngineContext::Scope scope(screen.engine.context());
            shell::ShellContext::languageService().syncLanguage(QString::fromLatin1(language));
        }
        screen.server.setFailure(QStringLiteral("/address/list"), fakehttp::Failure::Http500, 1);
        auto* list = screen.open<AddressManagePage>([] { return new AddressManagePage(); });
        ASSERT_TRUE(screen.until([&] { return !list->book().loading; })) << language;
        EXPECT_EQ(screen.find<QLabel>("addressManage.title")->text(), QStringLiteral("地址管理")) << language;
        testsupport::drainEvents();
        auto* failed = screen.find<QWidget>("addressManage.loadFailed");
        ASSERT_NE(failed, nullptr) << language;
        EXPECT_EQ(failed->findChild<QPushButton*>("status.button")->text(), QStringLiteral("重试")) << language;
        EXPECT_EQ(latinTexts(screen.window), QStringList()) << language << ": the list that failed";
        ShopScreen::tap(failed->findChild<QPushButton*>("status.button"));
        ASSERT_TRUE(screen.until([&] { return screen.find<QWidget>("addressManage.empty") != nullptr; })) << language;
        EXPECT_EQ(latinTexts(screen.window), QStringList()) << language << ": the empty list";

        // The editor, its hints and the first refusal of a save.
        ShopScreen::tap(screen.find<QPushButton>("addressManage.add"));
        ASSERT_NE(editor(screen), nullptr) << language;
        ShopScreen::tap(screen.find<QPushButton>("addressEdit.save"));
        ASSERT_TRUE(screen.until([&] {
            auto* toast = screen.find<QLabel>("toastText");
            return toast && toast->isVisible();
        })) << language;
        EXPECT_EQ(screen.find<QLabel>("toastText")->text(), QStringLiteral("请填写收货人姓名")) << language;
        EXPECT_EQ(latinTexts(screen.window), QStringList()) << language << ": the new address's editor";

        screen.find<QLineEdit>("addressEdit.name")->setText(QStringLiteral("甲"));
        screen.find<QLineEdit>("addressEdit.phone")->setText(QStringLiteral("1"));
        ShopScreen::tap(screen.find<QPushButton>("addressEdit.area"));
        tapRow(screen, "areaPicker.list", 1); // 浙江省
        tapRow(screen, "areaPicker.list", 0); // 杭州市
        ASSERT_TRUE(screen.until([&] { return screen.root->overlayCount() == 0; })) << language;
        screen.find<QPlainTextEdit>("addressEdit.detail")->setPlainText(QStringLiteral("西湖边"));
        ShopScreen::tap(screen.find<QPushButton>("addressEdit.save"));
        ASSERT_TRUE(screen.until([&] { return screen.root->depth() == 1 && list->book().shown.size() == 1; }))
            << language;
        testsupport::drainEvents();
        EXPECT_EQ(latinTexts(screen.window), QStringList()) << language << ": the list with its card";

        // The delete dialog: its title and buttons as well as its question.
        ShopScreen::tap(screen.find<QPushButton>("addressManage.delete0"));
        ASSERT_TRUE(screen.until([&] { return screen.find<QPushButton>("shopDialog.cancel") != nullptr; })) << language;
        EXPECT_EQ(screen.find<QLabel>("shopDialog.title")->text(), QStringLiteral("删除地址")) << language;
        EXPECT_EQ(screen.find<QLabel>("shopDialog.content")->text(), QStringLiteral("确认删除\"甲\"的收货地址？"))
            << language;
        EXPECT_EQ(screen.find<QPushButton>("shopDialog.cancel")->text(), QStringLiteral("取消")) << language;
        EXPECT_EQ(screen.find<QPushButton>("shopDialog.confirm")->text(), QStringLiteral("删除")) << language;
        if (QLatin1String(language) == QLatin1String("en"))
            testsupport::screenshot(&screen.window, QStringLiteral("shop-address-delete-en"));
    }
}
