// The product detail against the shop fake: browse to it from the mall, the
// price and variant rows, the order sheet with its quantity stepper,
// chips and address picker, and the hand-over to the order confirmation.
#include "shop/ProductDetailPage.h"

#include "ShopScreen.h"
#include "api/ApiService.h"
#include "shop/AddressEditPage.h"
#include "shop/AddressPickerSheet.h"
#include "shop/ConfirmOrderPage.h"
#include "shop/DetailPicture.h"
#include "shop/MallCatalog.h"
#include "shop/MallHomePage.h"
#include "shop/OrderSheet.h"
#include "shop/PictureCache.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using shop::ProductDetailPage;
using shoptest::ShopScreen;

namespace {

// Adds an address through the shop client, as the address editor would.
QString addAddress(ShopScreen& screen, QJsonObject fields)
{
    std::optional<shellapi::ApiReply> reply;
    {
        veneer::EngineContext::Scope scope(screen.engine.context());
        shellapi::ApiService::instance().setToken(screen.token);
        [](QJsonObject f, std::optional<shellapi::ApiReply>* out) -> QCoro::Task<void> {
            *out = co_await shellapi::ApiService::instance().addAddress(f);
        }(fields, &reply);
    }
    EXPECT_TRUE(screen.until([&] { return reply.has_value(); }));
    return reply->body.value("data").toString();
}

void addSizedProduct(ShopScreen& screen)
{
    const auto picture
        = [&](const char* path) { return QJsonObject { { "bigImageUrl", screen.server.baseUrl() + path } }; };
    screen.shop.addProduct({ { "id", "301" },
        { "fileList", QJsonArray { picture("/img/301.png"), picture("/img/101.png") } },
        { "detailsImageList", QJsonArray { picture("/img/201.png") } }, { "name", QStringLiteral("纯棉T恤") },
        { "categoryId", "2" }, { "price", "89.00" }, { "description", QStringLiteral("透气舒适，四季可穿") },
        { "nonPostalAreaNameString", QStringLiteral("新疆、西藏") },
        { "noDeliveryAreaNameString", QStringLiteral("无") },
        { "specs",
            QJsonArray { QJsonObject { { "id", "3011" }, { "name", QStringLiteral("红色 M") },
                             { "properties", QStringLiteral("颜色:红色,尺码:M") }, { "price", "89.00" },
                             { "settlementPrice", 79.9 }, { "stock", 9 } },
                QJsonObject { { "id", "3012" }, { "name", QStringLiteral("红色 L") },
                    { "properties", QStringLiteral("颜色:红色,尺码:L") }, { "price", "89.00" },
                    { "settlementPrice", 79.9 }, { "stock", 9 } },
                QJsonObject { { "id", "3013" }, { "name", QStringLiteral("蓝色 M") },
                    { "properties", QStringLiteral("颜色:蓝色,尺码:M") }, { "price", "99.00" }, { "stock", 9 } } } } });
}

// The class has no meta-object of its own, so it is found by name.
QList<shop::DetailPicture*> pagePictures(QWidget* page)
{
    QList<shop::DetailPicture*> out;
    for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("detailPicture")))
        out << static_cast<shop::DetailPicture*>(label);
    return out;
}

template <typename T> T* in(QWidget* root, const QString& name)
{
    return root ? root->findChild<T*>(name) : nullptr;
}

} // namespace

TEST(ProductDetailPage, BrowseChooseAndConfirmAnOrder)
{
    ShopScreen screen;
    addSizedProduct(screen);
    const QString home = addAddress(screen,
        { { "contactName", QStringLiteral("李四") }, { "phone", "13900000000" },
            { "province", QStringLiteral("浙江省") }, { "city", QStringLiteral("杭州市") },
            { "address", QStringLiteral("文三路1号") } });
    const QString office = addAddress(screen,
        { { "contactName", QStringLiteral("李四") }, { "phone", "13900000000" },
            { "province", QStringLiteral("广东省") }, { "city", QStringLiteral("深圳市") },
            { "district", QStringLiteral("南山区") }, { "address", QStringLiteral("科技园2号") } });

    // Browse: the mall's product tap opens the detail.
    auto* mall = screen.open<shop::MallHomePage>([] { return new shop::MallHomePage(); });
    ASSERT_TRUE(screen.until([&] { return !mall->catalog().loading; }));
    auto* grid = screen.find<QAbstractItemView>("mallProductGrid");
    const int row = [&] {
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            if (grid->model()->index(r, 0).data().toString() == QStringLiteral("纯棉T恤"))
                return r;
        }
        return -1;
    }();
    ASSERT_GE(row, 0);
    testsupport::drainEvents();
    grid->scrollTo(grid->model()->index(row, 0));
    ShopScreen::tapAt(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
    ProductDetailPage* page = nullptr;
    ASSERT_TRUE(screen.until([&] {
        page = screen.find<ProductDetailPage>("ProductDetailPage");
        return page && page->state().product && page->state().selectedAddress;
    }));
    EXPECT_EQ(page->productId(), QStringLiteral("301"));
    EXPECT_EQ(page->state().selectedAddress->id, home) << "the first saved address is the default";
    // One format for a price wherever it is shown: the list's card, the page and the order sheet.
    EXPECT_EQ(screen.find<QLabel>("productDetail.price")->text(), QStringLiteral("¥79.90"));
    EXPECT_EQ(grid->model()->index(row, 0).data(shop::CardRole).value<shop::MallCatalog::Card>().price,
        QStringLiteral("¥79.90"));
    EXPECT_EQ(screen.find<QLabel>("productDetail.listPrice")->text(), QStringLiteral("¥89"));
    EXPECT_EQ(screen.find<QLabel>("productDetail.specValue")->text(), QStringLiteral("红色 M"));
    EXPECT_EQ(screen.find<QLabel>("productDetail.nonPostalAreas")->text(), QStringLiteral("不包邮地区：新疆、西藏"));
    EXPECT_EQ(screen.find<QLabel>("productDetail.noDeliveryAreas"), nullptr) << "\"无\" names no area";
    ASSERT_TRUE(screen.until([&] {
        const auto pictures = pagePictures(page);
        return pictures.size() == 3 && std::all_of(pictures.begin(), pictures.end(), [](auto* p) {
            return p->state() == shop::DetailPicture::State::loaded;
        });
    })) << "two gallery pages and one detail picture, from the addresses as given"
        << [&] {
               std::string out;
               for (auto* p : pagePictures(page))
                   out += p->url().toStdString() + "=" + std::to_string(int(p->state())) + " ";
               return out;
           }();
    testsupport::drainEvents();
    EXPECT_EQ(screen.find<QLabel>("productDetail.galleryBadge")->text(), QStringLiteral("1/2"));
    testsupport::screenshot(&screen.window, QStringLiteral("shop-product-detail"));

    // A drag to the left turns the gallery to its next picture, not beyond the last.
    auto* gallery = screen.find<QWidget>("productDetail.gallery");
    for (int i = 0; i < 2; ++i) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 100), gallery->mapToGlobal(QPointF(300, 100)),
            Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 100), gallery->mapToGlobal(QPointF(100, 100)),
            Qt::LeftButton, {}, {});
        QApplication::sendEvent(gallery, &press);
        QApplication::sendEvent(gallery, &release);
    }
    EXPECT_EQ(screen.find<QLabel>("productDetail.galleryBadge")->text(), QStringLiteral("2/2"));

    // The order sheet: chips, the stepper, the address picker.
    ShopScreen::tap(screen.find<QPushButton>("productDetail.buy"));
    auto* sheet = screen.find<shop::OrderSheet>("orderSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(in<QLabel>(sheet, "orderSheet.total")->text(), QStringLiteral("¥79.90"));
    EXPECT_FALSE(in<QPushButton>(sheet, "orderSheet.minus")->isEnabled());
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.chip0_1")); // 蓝色
    EXPECT_EQ(page->state().selectedSpec->id, QStringLiteral("3013")) << "the page hears of a chip at once";
    EXPECT_EQ(in<QLabel>(sheet, "orderSheet.total")->text(), QStringLiteral("¥99"));
    EXPECT_EQ(in<QLabel>(sheet, "orderSheet.chosen")->text(), QStringLiteral("已选：颜色:蓝色,尺码:M"));
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.plus"));
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.plus"));
    EXPECT_EQ(in<QLabel>(sheet, "orderSheet.quantity")->text(), QStringLiteral("3"));
    EXPECT_EQ(in<QLabel>(sheet, "orderSheet.total")->text(), QStringLiteral("¥297"));
    EXPECT_EQ(page->state().quantity, 1) << "the quantity goes back only on confirm";
    testsupport::drainEvents();
    testsupport::screenshot(&screen.window, QStringLiteral("shop-order-sheet"));

    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.address"));
    auto* picker = screen.find<shop::AddressPickerSheet>("addressPicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(in<QLabel>(picker, "addressPicker.check0")->text(), QStringLiteral("✓"));
    ShopScreen::tap(in<QPushButton>(picker, "addressPicker.refresh"));
    ASSERT_TRUE(screen.until([&] { return !picker->refreshing(); }));
    EXPECT_EQ(screen.server.requestCount("/address/list"), 2);
    testsupport::drainEvents();
    testsupport::screenshot(&screen.window, QStringLiteral("shop-address-picker"));
    ShopScreen::tap(in<QPushButton>(picker, "addressPicker.item1"));
    ASSERT_TRUE(screen.until([&] { return !screen.find<shop::AddressPickerSheet>("addressPicker"); }));
    EXPECT_EQ(in<QLabel>(sheet, "orderSheet.addressLine")->text(), QStringLiteral("广东省深圳市南山区科技园2号"));
    EXPECT_EQ(page->state().selectedAddress->id, home) << "the address goes back only on confirm";

    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.confirm"));
    shop::ConfirmOrderPage* confirm = nullptr;
    ASSERT_TRUE(
        screen.until([&] { return (confirm = screen.find<shop::ConfirmOrderPage>("ConfirmOrderPage")) != nullptr; }));
    EXPECT_EQ(confirm->productId(), QStringLiteral("301"));
    EXPECT_EQ(confirm->productSpecsId(), QStringLiteral("3013"));
    EXPECT_EQ(confirm->addressId(), office);
    EXPECT_EQ(confirm->quantity(), 3);
    EXPECT_EQ(screen.root->overlayCount(), 0) << "the sheet closed first";
}

TEST(ProductDetailPage, ClosingTheSheetKeepsTheQuantityAndNoAddressStopsTheOrder)
{
    ShopScreen screen;
    auto* page = screen.open<ProductDetailPage>([] { return new ProductDetailPage(QStringLiteral("102")); });
    ASSERT_TRUE(
        screen.until([&] { return page->state().product && screen.server.requestCount("/address/list") == 1; }));
    testsupport::drainEvents();
    ShopScreen::tap(screen.find<QPushButton>("productDetail.specRow"));
    auto* sheet = screen.find<shop::OrderSheet>("orderSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(in<QLabel>(sheet, "orderSheet.addAddress")->isVisible());
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.plus"));
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.close"));
    ASSERT_TRUE(screen.until([&] { return !screen.find<shop::OrderSheet>("orderSheet"); }));
    EXPECT_EQ(page->state().quantity, 1);

    ShopScreen::tap(screen.find<QPushButton>("productDetail.buy"));
    sheet = screen.find<shop::OrderSheet>("orderSheet");
    EXPECT_EQ(in<QLabel>(sheet, "orderSheet.quantity")->text(), QStringLiteral("1"));
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.plus"));
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.confirm"));
    ASSERT_TRUE(screen.until([&] { return !screen.find<shop::OrderSheet>("orderSheet"); }));
    EXPECT_EQ(page->state().quantity, 2);
    EXPECT_EQ(screen.find<shop::ConfirmOrderPage>("ConfirmOrderPage"), nullptr) << "请选择收货地址";
    EXPECT_EQ(screen.root->depth(), 1);

    // The first address, added from the empty picker, is chosen in the sheet and on the page.
    ShopScreen::tap(screen.find<QPushButton>("productDetail.buy"));
    sheet = screen.find<shop::OrderSheet>("orderSheet");
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.address"));
    ASSERT_NE(screen.find<QWidget>("addressPicker.empty"), nullptr);
    ShopScreen::tap(screen.find<QPushButton>("addressPicker.addFirst"));
    shop::AddressEditPage* editor = nullptr;
    ASSERT_TRUE(screen.until([&] {
        editor = screen.find<shop::AddressEditPage>("AddressEditPage");
        return editor && !editor->form().treeLoading;
    }));
    screen.find<QLineEdit>("addressEdit.name")->setText(QStringLiteral("赵六"));
    screen.find<QLineEdit>("addressEdit.phone")->setText(QStringLiteral("13600000000"));
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.area"));
    for (int row = 0; row < 2; ++row) {
        auto* list = screen.find<QListWidget>("areaPicker.list");
        ASSERT_NE(list, nullptr);
        testsupport::drainEvents();
        ShopScreen::tapAt(list->viewport(), list->visualItemRect(list->item(0)).center());
    }
    ASSERT_TRUE(screen.until([&] { return editor->form().city.has_value(); }));
    screen.find<QPlainTextEdit>("addressEdit.detail")->setPlainText(QStringLiteral("滨海大道8号"));
    ShopScreen::tap(screen.find<QPushButton>("addressEdit.save"));
    ASSERT_TRUE(screen.until(
        [&] { return !screen.find<shop::AddressPickerSheet>("addressPicker") && page->state().selectedAddress; }));
    EXPECT_EQ(page->state().addressList.size(), 1) << "the page hears of the reloaded list";
    EXPECT_EQ(in<QLabel>(sheet, "orderSheet.addressLine")->text(), QStringLiteral("广东省深圳市滨海大道8号"));
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.confirm"));
    shop::ConfirmOrderPage* confirm = nullptr;
    ASSERT_TRUE(
        screen.until([&] { return (confirm = screen.find<shop::ConfirmOrderPage>("ConfirmOrderPage")) != nullptr; }));
    EXPECT_EQ(confirm->addressId(), page->state().selectedAddress->id);
    EXPECT_EQ(confirm->quantity(), 2);
    EXPECT_EQ(confirm->productSpecsId(), QStringLiteral("1021"));
}

TEST(ProductDetailPage, AddressesThatCouldNotBeReadAreNoEmptyList)
{
    ShopScreen screen;
    addAddress(screen,
        { { "contactName", QStringLiteral("李四") }, { "phone", "13900000000" },
            { "province", QStringLiteral("浙江省") }, { "city", QStringLiteral("杭州市") },
            { "address", QStringLiteral("文三路1号") } });
    // The page's load and the picker's own both get no answer.
    screen.server.setFailure(QStringLiteral("/address/list"), fakehttp::Failure::Http500, 2);
    auto* page = screen.open<ProductDetailPage>([] { return new ProductDetailPage(QStringLiteral("102")); });
    ASSERT_TRUE(
        screen.until([&] { return page->state().product && screen.server.requestCount("/address/list") == 1; }));
    testsupport::drainEvents();
    ShopScreen::tap(screen.find<QPushButton>("productDetail.buy"));
    auto* sheet = screen.find<shop::OrderSheet>("orderSheet");
    ASSERT_NE(sheet, nullptr);
    ShopScreen::tap(in<QPushButton>(sheet, "orderSheet.address"));
    auto* picker = screen.find<shop::AddressPickerSheet>("addressPicker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(
        screen.until([&] { return screen.server.requestCount("/address/list") == 2 && !picker->refreshing(); }));
    testsupport::drainEvents();
    // Not "no addresses" with an offer to add the first: the list could not be read.
    EXPECT_FALSE(in<QWidget>(picker, "addressPicker.empty")->isVisible());
    auto* message = in<QLabel>(picker, "status.message");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("加载失败"));

    ShopScreen::tap(in<QPushButton>(picker, "status.button"));
    ASSERT_TRUE(screen.until([&] { return picker->addressList().size() == 1 && !picker->refreshing(); }));
    testsupport::drainEvents();
    EXPECT_TRUE(in<QPushButton>(picker, "addressPicker.item0")->isVisible());
    EXPECT_EQ(page->state().addressList.size(), 1) << "the page hears of the list too";
}

TEST(ProductDetailPage, AMissingProductSaysSo)
{
    ShopScreen screen;
    auto* page = screen.open<ProductDetailPage>([] { return new ProductDetailPage(QStringLiteral("999")); });
    ASSERT_TRUE(screen.until([&] { return !page->state().loading; }));
    EXPECT_TRUE(screen.find<QWidget>("productDetail.missing")->isVisible());
    EXPECT_TRUE(screen.until([&] { return screen.server.requestCount("/address/list") == 1; }))
        << "a refusal still loads the addresses";
}

TEST(ProductDetailPage, ADetailThatGotNoAnswerSaysTheLoadFailedAndLoadsAgain)
{
    ShopScreen screen;
    screen.server.setFailure(QStringLiteral("/product/get-details"), fakehttp::Failure::Http500, 1);
    auto* page = screen.open<ProductDetailPage>([] { return new ProductDetailPage(QStringLiteral("102")); });
    ASSERT_TRUE(screen.until([&] { return !page->state().loading; }));
    testsupport::drainEvents();
    // Not "商品不存在": the product could not be read.
    EXPECT_FALSE(screen.find<QWidget>("productDetail.missing")->isVisible());
    EXPECT_TRUE(screen.find<QLabel>("status.message")->isVisible());
    EXPECT_EQ(screen.find<QLabel>("status.message")->text(), QStringLiteral("加载失败"));
    EXPECT_TRUE(screen.find<QPushButton>("productDetail.back")->isVisible()) << "the way back stays";
    ShopScreen::tap(screen.find<QPushButton>("status.button"));
    ASSERT_TRUE(screen.until([&] { return page->state().product.has_value(); }));
    testsupport::drainEvents();
    EXPECT_EQ(screen.find<QLabel>("productDetail.name")->text(), QStringLiteral("充电宝"));
    EXPECT_TRUE(screen.find<QLabel>("productDetail.name")->isVisible());
}
