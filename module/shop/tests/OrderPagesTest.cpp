// The order pages against the shop and finance fakes: the orders list with
// its tabs and search, the sub-orders view, an order followed from payment
// to delivery with its express trace, and an after-sale return from the
// application to the refund.
#include "OrderScreen.h"
#include "shop/MyOrderSubsPage.h"
#include "shop/MyOrdersPage.h"
#include "shop/OrderDetailPage.h"
#include "shop/ShopPicture.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

using shoptest::OrderScreen;
using shoptest::ShopScreen;
using namespace shop;

namespace {

struct OrderRun : OrderScreen {
    QString addressId;
    OrderRun() { addressId = addAddress(); }

    // A page pushed over a plain home, as the mine home and the shop push them.
    template <typename Page> Page* push(std::function<Page*()> make)
    {
        if (!root)
            open<QWidget>([] { return new QWidget(); });
        veneer::EngineContext::Scope scope(engine.context());
        Page* page = make();
        root->push(page);
        return page;
    }
    OrderDetailPage* openDetail(const QString& orderId)
    {
        auto* page = push<OrderDetailPage>([&] { return new OrderDetailPage(orderId); });
        EXPECT_TRUE(until([&] { return !page->state().loading; }));
        testsupport::drainEvents();
        return page;
    }
    void reload(OrderDetailPage* page)
    {
        const int before = page->state().loads;
        page->_loadOrderDetail();
        EXPECT_TRUE(until([&] { return page->state().loads > before; }));
        testsupport::drainEvents();
    }
    QString subId(const QString& orderId)
    {
        return shop.order(orderId).value("orderSubList").toArray()[0].toObject().value("id").toString();
    }
    // A paid order of one piece whose sub-order has shipped; its id.
    QString shippedOrder()
    {
        const QString orderId = placeOrder("2011", 1, addressId);
        finance.payOrder(orderId);
        shop.ship(subId(orderId), QStringLiteral("顺丰速运"), "SF1");
        return orderId;
    }
    // Applies for an after-sale from the open order detail, as a person fills in its form.
    void applyAfterSale()
    {
        ASSERT_TRUE(tapNamed("detail.applyRefund"));
        ASSERT_TRUE(tapNamed("refundForm.type1"));
        find<QPlainTextEdit>("refundForm.reason")->setPlainText(QStringLiteral("不想要了"));
        ASSERT_TRUE(tapNamed("refundForm.submit"));
    }
    bool tapNamed(const QString& name)
    {
        auto* button = find<QPushButton>(name);
        if (!button || !button->isVisible())
            return false;
        ShopScreen::tap(button);
        testsupport::drainEvents();
        return true;
    }
    QJsonObject lastBody(const QString& path)
    {
        QJsonObject body;
        for (const fakehttp::Request& r : server.requests()) {
            if (r.path == path)
                body = QJsonDocument::fromJson(r.body).object();
        }
        return body;
    }
};

} // namespace

TEST(MyOrdersPage, ListsFiltersSearchesAndOpensOrders)
{
    OrderRun run;
    const QString first = run.placeOrder("1021", 3, run.addressId);
    const QString second = run.placeOrder("2011", 1, run.addressId);
    run.finance.payOrder(second);
    auto* page = run.push<MyOrdersPage>([] { return new MyOrdersPage(); });
    ASSERT_TRUE(run.until([&] { return !page->state().pager.loading; }));
    testsupport::drainEvents();
    ASSERT_EQ(page->model()->cardCount(), 2);
    const OrderCard newest = page->model()->card(0);
    EXPECT_EQ(newest.header, QStringLiteral("订单编号：") + second);
    EXPECT_EQ(newest.chipText, QStringLiteral("待发货"));
    EXPECT_EQ(newest.footerRight, QStringLiteral("¥45.00")) << "35.00 and the 10.00 fee";
    EXPECT_EQ(page->model()->card(1).chipText, QStringLiteral("待付款"));
    EXPECT_EQ(page->model()->card(1).footerRight, QStringLiteral("¥10.30"));
    EXPECT_EQ(page->model()->index(2).data(OrderCardModel::FooterRole).toString(), QStringLiteral("没有更多数据啦～"));
    ASSERT_TRUE(run.until([&] {
        return page->model()->index(0).data(OrderCardModel::PictureStateRole).toInt() == PictureCache::Loaded;
    }));
    testsupport::screenshot(&run.window, QStringLiteral("shop-orders-list"));

    ShopScreen::tap(run.find<QPushButton>("orders.tab1"));
    ASSERT_TRUE(run.until([&] { return !page->state().pager.loading; }));
    EXPECT_EQ(page->model()->cardCount(), 1) << "paid orders only";
    EXPECT_EQ(run.server.lastRequest("/order/list").query.queryItemValue("status"), "2");

    // Searching a buyer order number asks twice: as the order's id, then as the buyer's.
    ShopScreen::tap(run.find<QPushButton>("orders.tab0"));
    ASSERT_TRUE(run.until([&] { return !page->state().pager.loading; }));
    run.find<QLineEdit>("orders.search")->setText(QStringLiteral(" B1 "));
    const int before = run.server.requestCount("/order/list");
    page->_onSearch();
    ASSERT_TRUE(run.until([&] { return !page->state().pager.loading; }));
    EXPECT_EQ(run.server.requestCount("/order/list"), before + 2);
    EXPECT_EQ(run.server.lastRequest("/order/list").query.queryItemValue("buyerOrderId"), "B1");
    testsupport::drainEvents();
    EXPECT_TRUE(run.find<QPushButton>("orders.searchClear")->isVisible());

    // A tapped order opens its detail; the list reloads when it closes.
    run.find<QLineEdit>("orders.search")->clear();
    page->_onSearch();
    ASSERT_TRUE(run.until([&] { return !page->state().pager.loading && page->model()->cardCount() == 2; }));
    testsupport::drainEvents();
    auto* list = run.find<QListView>("orders.list");
    ShopScreen::tapAt(list->viewport(), list->visualRect(page->model()->index(1)).center());
    ASSERT_TRUE(run.until([&] { return dynamic_cast<OrderDetailPage*>(run.root->top()) != nullptr; }));
    EXPECT_EQ(static_cast<OrderDetailPage*>(run.root->top())->state().orderId, first);
    const int lists = run.server.requestCount("/order/list");
    run.root->pop();
    ASSERT_TRUE(run.until([&] { return run.server.requestCount("/order/list") > lists; }));

    // The title bar opens the sub-orders view.
    ShopScreen::tap(run.find<QPushButton>("orders.subOrders"));
    ASSERT_TRUE(run.until([&] { return dynamic_cast<MyOrderSubsPage*>(run.root->top()) != nullptr; }));
}

TEST(MyOrdersPage, ScrollingNearTheEndLoadsTheNextPageOnce)
{
    OrderRun run;
    for (int i = 0; i < 31; ++i)
        run.placeOrder("1021", 1, run.addressId);
    auto* page = run.push<MyOrdersPage>([] { return new MyOrdersPage(); });
    ASSERT_TRUE(run.until([&] { return !page->state().pager.loading; }));
    testsupport::drainEvents();
    EXPECT_EQ(page->model()->cardCount(), 30);
    EXPECT_FALSE(page->state().pager.endReached);
    auto* list = run.find<QListView>("orders.list");
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() - 1);
    ASSERT_TRUE(run.until([&] { return page->model()->cardCount() == 31 && !page->state().pager.loadingMore; }));
    EXPECT_EQ(run.server.lastRequest("/order/list").query.queryItemValue("pageNum"), "2");
    EXPECT_EQ(run.server.requestCount("/order/list"), 2) << "one next page, however far it scrolled";
    EXPECT_TRUE(page->state().pager.endReached);
    EXPECT_EQ(page->model()->index(31).data(OrderCardModel::FooterRole).toString(), QStringLiteral("没有更多数据啦～"));
}

TEST(MyOrderSubsPage, TabsAndOneSearchField)
{
    OrderRun run;
    const QString paid = run.placeOrder("2011", 1, run.addressId);
    run.finance.payOrder(paid);
    run.shop.ship(run.subId(paid), QStringLiteral("顺丰"), "SF100");
    auto* page = run.push<MyOrderSubsPage>([] { return new MyOrderSubsPage(); });
    ASSERT_TRUE(run.until([&] { return !page->state().pager.loading; }));
    ASSERT_EQ(page->model()->cardCount(), 1);
    EXPECT_EQ(page->model()->card(0).chipColor, QColor("#FFB151"));
    EXPECT_EQ(page->model()->card(0).footerLeft, QStringLiteral("订单：") + paid);

    ShopScreen::tap(run.find<QPushButton>("subOrders.chip2")); // 子订单号
    testsupport::drainEvents();
    EXPECT_EQ(run.server.requestCount("/order/get-my-order-sub-list"), 1) << "choosing a chip does not reload";
    run.find<QLineEdit>("subOrders.search")->setText("88");
    ShopScreen::tap(run.find<QPushButton>("subOrders.searchButton"));
    ASSERT_TRUE(run.until(
        [&] { return run.server.requestCount("/order/get-my-order-sub-list") == 2 && !page->state().pager.loading; }));
    const QUrlQuery query = run.server.lastRequest("/order/get-my-order-sub-list").query;
    EXPECT_EQ(query.queryItemValue("id"), "88");
    EXPECT_FALSE(query.hasQueryItem("productName"));
    EXPECT_EQ(query.queryItemValue("pageSize"), "30");

    run.find<QLineEdit>("subOrders.search")->clear();
    ShopScreen::tap(run.find<QPushButton>("subOrders.tab3")); // 已完成
    ASSERT_TRUE(run.until(
        [&] { return run.server.requestCount("/order/get-my-order-sub-list") == 3 && !page->state().pager.loading; }));
    EXPECT_EQ(run.server.lastRequest("/order/get-my-order-sub-list").query.queryItemValue("expressStatus"), "3");
    EXPECT_EQ(page->model()->cardCount(), 0);
    EXPECT_TRUE(run.find<QLabel>("subOrders.empty")->isVisible());
}

TEST(OrderLists, AFailedFirstLoadSaysSoAndLoadsAgain)
{
    struct Case {
        const char* what;
        const char* path;
        std::function<QWidget*()> make;
        std::function<bool(QWidget*)> loading;
        std::function<int(QWidget*)> cards;
        const char* tab; // another tab of the page
    };
    const Case cases[] = {
        { "orders", "/order/list", [] { return new MyOrdersPage(); },
            [](QWidget* p) { return static_cast<MyOrdersPage*>(p)->state().pager.loading; },
            [](QWidget* p) { return static_cast<MyOrdersPage*>(p)->model()->cardCount(); }, "orders.tab1" },
        { "subOrders", "/order/get-my-order-sub-list", [] { return new MyOrderSubsPage(); },
            [](QWidget* p) { return static_cast<MyOrderSubsPage*>(p)->state().pager.loading; },
            [](QWidget* p) { return static_cast<MyOrderSubsPage*>(p)->model()->cardCount(); }, "subOrders.tab1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderRun run;
        run.finance.payOrder(run.placeOrder("1021", 1, run.addressId));
        const QString path = QString::fromLatin1(c.path);
        run.server.setFailure(path, fakehttp::Failure::Http500, 1);
        QWidget* page = run.push<QWidget>(c.make);
        ASSERT_TRUE(run.until([&] { return !c.loading(page); }));
        testsupport::drainEvents();
        // Not "no orders": the list could not be read.
        auto* empty = run.find<QWidget>(QString::fromLatin1(c.what) + ".empty");
        EXPECT_FALSE(empty->isVisible());
        auto* message = page->findChild<QLabel*>("status.message");
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_EQ(message->text(), QStringLiteral("加载失败"));

        const int asked = run.server.requestCount(path);
        ShopScreen::tap(page->findChild<QPushButton*>("status.button"));
        ASSERT_TRUE(run.until([&] { return run.server.requestCount(path) > asked && !c.loading(page); }));
        testsupport::drainEvents();
        EXPECT_EQ(c.cards(page), 1);
        EXPECT_FALSE(message->isVisible());

        // Another tab whose load fails does not show the first tab's entries under it.
        run.server.setFailure(path, fakehttp::Failure::Http500, 1);
        const int before = run.server.requestCount(path);
        ShopScreen::tap(page->findChild<QPushButton*>(QString::fromLatin1(c.tab)));
        ASSERT_TRUE(run.until([&] { return run.server.requestCount(path) > before && !c.loading(page); }));
        testsupport::drainEvents();
        EXPECT_EQ(c.cards(page), 0);
        EXPECT_TRUE(message->isVisible());
    }
}

TEST(OrderDetailPage, FollowsAnOrderToDeliveryWithItsTrace)
{
    OrderRun run;
    const QString orderId = run.placeOrder("1021", 3, run.addressId);
    auto* page = run.openDetail(orderId);
    EXPECT_EQ(run.text("detail.statusText"), QStringLiteral("待付款"));
    EXPECT_EQ(run.text("detail.statusDesc"), QStringLiteral("请尽快完成支付"));
    EXPECT_FALSE(run.find<QWidget>("detail.bottomBar")->isVisible());
    EXPECT_EQ(run.text("detail.totalPay"), QStringLiteral("¥10.30"));
    EXPECT_EQ(run.text("detail.goodsAmount"), QStringLiteral("¥0.30"));
    EXPECT_EQ(run.text("detail.expressFee"), QStringLiteral("¥10.00"));
    EXPECT_EQ(run.text("detail.contact"), QStringLiteral("王小明 13800138000"));
    EXPECT_EQ(run.find<QWidget>("detail.express"), nullptr) << "nothing shipped yet";

    run.finance.payOrder(orderId);
    const QString sub = run.subId(orderId);
    run.shop.ship(sub, QStringLiteral("顺丰速运"), "SF123456");
    run.shop.addTrace(sub, "1714528800", QStringLiteral("已揽收"));
    run.shop.addTrace(sub, "2024-05-02 09:30:00", QStringLiteral("运输中"));
    run.reload(page);
    EXPECT_EQ(run.text("detail.statusText"), QStringLiteral("已发货"));
    EXPECT_EQ(run.text("detail.statusDesc"), QStringLiteral("当前状态：已发货"));
    EXPECT_TRUE(run.find<QPushButton>("detail.applyRefund")->isVisible());
    EXPECT_EQ(run.text("detail.expressCompany"), QStringLiteral("顺丰速运"));
    EXPECT_EQ(run.text("detail.expressNumber"), QStringLiteral("SF123456"));
    EXPECT_EQ(run.text("detail.trace0.context"), QStringLiteral("运输中")) << "the newest entry first, highlighted";
    EXPECT_EQ(run.text("detail.trace0.time"), QStringLiteral("2024-05-02 09:30:00"));
    EXPECT_EQ(run.text("detail.trace1.time"), QDateTime::fromSecsSinceEpoch(1714528800).toString("yyyy-MM-dd HH:mm:ss"))
        << "ten digits are seconds";
    ShopScreen::tap(run.find<QPushButton>("detail.copyExpressNumber"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SF123456"));
    EXPECT_EQ(run.toastText(), QStringLiteral("已复制"));

    run.shop.deliver(sub);
    run.reload(page);
    EXPECT_EQ(run.text("detail.statusText"), QStringLiteral("已完成"));
    EXPECT_FALSE(run.find<QWidget>("detail.bottomBar")->isVisible());
    ASSERT_TRUE(run.until([&] { return run.find<ShopPicture>("detail.product0.picture")->hasPicture(); }));
    for (::Toast* toast : run.window.findChildren<::Toast*>())
        toast->dismiss();
    testsupport::screenshot(&run.window, QStringLiteral("shop-order-detail"));

    // A failed reload keeps the order on screen; a missing order says so.
    run.server.setFailure("/order/query-order", fakehttp::Failure::Http500, 1);
    run.reload(page);
    EXPECT_EQ(run.text("detail.statusText"), QStringLiteral("已完成"));
    auto* missing = run.openDetail(QStringLiteral("SO999999"));
    EXPECT_TRUE(missing->findChild<QLabel*>("detail.missing")->isVisible());

    // A first load that got no answer is no missing order: it says it failed and loads again.
    run.server.setFailure("/order/query-order", fakehttp::Failure::Http500, 1);
    auto* failed = run.openDetail(orderId);
    EXPECT_FALSE(failed->findChild<QLabel*>("detail.missing")->isVisible());
    auto* message = failed->findChild<QLabel*>("status.message");
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("加载失败"));
    ShopScreen::tap(failed->findChild<QPushButton*>("status.button"));
    ASSERT_TRUE(run.until([&] { return failed->state().order.has_value(); }));
    testsupport::drainEvents();
    EXPECT_EQ(failed->findChild<QLabel*>("detail.statusText")->text(), QStringLiteral("已完成"));
}

TEST(OrderDetailPage, APageClosedWhileItsSubOrdersLoadIsNotReadFrom)
{
    OrderRun run;
    const QString orderId = run.placeOrder("1021", 3, run.addressId);
    const QString path = QStringLiteral("/order/get-my-order-sub-list");
    run.server.holdAnswers(path);
    run.open<QWidget>([] { return new QWidget(); });
    QPointer<OrderDetailPage> closing;
    {
        veneer::EngineContext::Scope scope(run.engine.context());
        closing = new OrderDetailPage(orderId);
    }
    ASSERT_TRUE(run.until([&] { return run.server.heldCount(path) == 1; }));
    delete closing.data();
    auto* staying = run.push<OrderDetailPage>([&] { return new OrderDetailPage(orderId); });
    ASSERT_TRUE(run.until([&] { return run.server.heldCount(path) == 2; }));
    run.server.releaseAnswers(path);
    // Both answers go out together: once the open page shows its order, the
    // closed page's merge has had its answer and read nothing of the page.
    ASSERT_TRUE(run.until([&] { return !staying->state().loading; }));
    testsupport::drainEvents();
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(run.text("detail.statusText"), QStringLiteral("待付款"));
}

TEST(OrderDetailPage, AnAfterSaleReturnFromApplicationToRefund)
{
    OrderRun run;
    QTemporaryDir dir;
    const QString photo = dir.filePath("evidence.png");
    QImage(32, 32, QImage::Format_RGB32).save(photo);
    run.host.serveValue(shoptest::kMall, QStringLiteral("pickImage"), QVariantList { photo });
    const QString orderId = run.shippedOrder();
    const QString sub = run.subId(orderId);
    auto* page = run.openDetail(orderId);

    // The application form: nothing goes out without a type and a reason.
    ASSERT_TRUE(run.tapNamed("detail.applyRefund"));
    ASSERT_NE(run.find<QWidget>("refundForm"), nullptr);
    ASSERT_TRUE(run.tapNamed("refundForm.submit"));
    EXPECT_EQ(run.text("refundForm.error"), QStringLiteral("请先选择申请类型并填写退款原因"));
    ASSERT_TRUE(run.tapNamed("refundForm.type2"));
    EXPECT_FALSE(run.find<QLabel>("refundForm.error")->isVisible());
    run.find<QPlainTextEdit>("refundForm.reason")->setPlainText(QStringLiteral("  屏幕破损  "));
    ASSERT_TRUE(run.tapNamed("refundForm.slot0.upload"));
    ASSERT_TRUE(run.tapNamed("imageSource.gallery"));
    ASSERT_TRUE(run.until([&] {
        return run.shop.uploads().size() == 1 && run.find<QPushButton>("refundForm.slot0.upload")
            && run.find<QPushButton>("refundForm.slot0.upload")->text() == QStringLiteral("重新上传");
    }));
    EXPECT_EQ(run.host.calls(shoptest::kMall).last().arguments.toMap().value("source"), "gallery");
    testsupport::screenshot(&run.window, QStringLiteral("shop-after-sale-form"));
    ASSERT_TRUE(run.tapNamed("refundForm.submit"));
    ASSERT_TRUE(run.until([&] { return run.toastText() == QStringLiteral("申请成功"); }));
    const QJsonObject applied = run.lastBody("/order/apply-for-refund");
    EXPECT_EQ(applied.value("orderSubId").toString(), sub);
    EXPECT_EQ(applied.value("reason").toString(), QStringLiteral("屏幕破损"));
    EXPECT_EQ(applied.value("type").toInt(), 2);
    EXPECT_EQ(applied.value("images").toArray().size(), 1);
    ASSERT_TRUE(run.until([&] { return run.text("detail.statusText") == QStringLiteral("售后中"); }));
    testsupport::drainEvents();
    EXPECT_TRUE(run.find<QPushButton>("detail.cancelRefund")->isVisible());
    EXPECT_EQ(run.text("afterSale.card0.record0.reason"), QStringLiteral("原因：屏幕破损"));
    ShopScreen::tap(run.find<QWidget>("afterSale.card0.record0.picture0"));
    ASSERT_TRUE(run.until([&] {
        auto* shown = run.find<ShopPicture>("imagePreview.picture");
        return shown && shown->text() == QStringLiteral("图片加载失败");
    })) << "the evidence picture opens in the preview, which says when it cannot load";
    ASSERT_TRUE(run.tapNamed("imagePreview.close"));
    EXPECT_EQ(run.root->overlayCount(), 0);

    // The seller agrees and names the return address; the buyer sends the parcel back.
    run.shop.agreeRefund(sub);
    run.reload(page);
    EXPECT_EQ(run.text("afterSale.card0.record0.contactName"), QStringLiteral("退货联系人：售后仓"));
    ASSERT_TRUE(run.tapNamed("afterSale.card0.record0.copyContact"));
    EXPECT_EQ(QApplication::clipboard()->text(),
        QStringLiteral("联系人：售后仓，电话：075500000000，地址：深圳市南山区退货仓"));
    ASSERT_TRUE(run.tapNamed("afterSale.card0.record0.sendWaybill"));
    EXPECT_EQ(run.find<QLineEdit>("waybill.contactName")->text(), QStringLiteral("售后仓"))
        << "prefilled from the record";
    ASSERT_TRUE(run.tapNamed("waybill.submit"));
    EXPECT_EQ(run.text("waybill.error"), QStringLiteral("请填写快递公司和快递单号"));
    run.find<QLineEdit>("waybill.company")->setText(QStringLiteral(" 圆通 "));
    run.find<QLineEdit>("waybill.number")->setText("YT777");
    ASSERT_TRUE(run.tapNamed("waybill.submit"));
    ASSERT_TRUE(run.until([&] { return run.toastText() == QStringLiteral("回填物流信息成功"); }));
    const QJsonObject waybill = run.lastBody("/order/add-express-after-refund-agree");
    EXPECT_EQ(waybill.value("expressCompany").toString(), QStringLiteral("圆通"));
    EXPECT_EQ(waybill.value("contactName").toString(), QStringLiteral("售后仓"));
    ASSERT_TRUE(run.until([&] { return run.find<QLabel>("afterSale.card0.returnExpress.expressNumber") != nullptr; }));
    EXPECT_EQ(run.text("afterSale.card0.returnExpress.expressNumber"), QStringLiteral("快递单号：YT777"));
    EXPECT_EQ(run.find<QPushButton>("afterSale.card0.returnExpress.change"), nullptr) << "the waybill is in: state 8";

    run.shop.refund(sub);
    run.reload(page);
    EXPECT_EQ(run.text("detail.statusText"), QStringLiteral("已退款"));
    EXPECT_FALSE(run.find<QWidget>("detail.bottomBar")->isVisible());
}

TEST(OrderDetailPage, AnAfterSaleActionWhoseAnswerWasLostShowsWhatTheShopHolds)
{
    struct Case {
        const char* what;
        const char* path;
        const char* failed;
        const char* statusAfter;
        const char* offered; // the action the bar offers next
    };
    const Case cases[] = {
        { "apply", "/order/apply-for-refund", "申请失败，请重试", "售后中", "detail.cancelRefund" },
        { "cancel", "/order/cancel-apply-for-refund", "取消失败，请重试", "已发货", "detail.applyRefund" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderRun run;
        auto* page = run.openDetail(run.shippedOrder());
        if (QByteArray(c.what) == "cancel") {
            run.applyAfterSale();
            ASSERT_TRUE(run.until([&] { return run.text("detail.statusText") == QStringLiteral("售后中"); }));
            testsupport::drainEvents();
        }
        // The shop carries the action out; its answer never reaches the phone.
        run.shop.loseAnswers(QString::fromLatin1(c.path), true);
        const int loads = page->state().loads;
        if (QByteArray(c.what) == "cancel") {
            ASSERT_TRUE(run.tapNamed("detail.cancelRefund"));
            ASSERT_TRUE(run.tapNamed("cancelRefund.yes"));
        } else {
            run.applyAfterSale();
        }
        ASSERT_TRUE(run.until([&] { return run.toastText() == QString::fromUtf8(c.failed); }));
        // The page asks the shop what became of it, and offers what follows from there.
        ASSERT_TRUE(run.until([&] { return page->state().loads > loads; }));
        testsupport::drainEvents();
        EXPECT_EQ(run.text("detail.statusText"), QString::fromUtf8(c.statusAfter));
        auto* next = run.find<QPushButton>(QString::fromLatin1(c.offered));
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->isVisible());
    }
}

TEST(OrderDetailPage, AWaybillTheShopDidNotTakeIsOfferedAgainAsTyped)
{
    OrderRun run;
    const QString orderId = run.shippedOrder();
    const QString sub = run.subId(orderId);
    auto* page = run.openDetail(orderId);
    run.applyAfterSale();
    ASSERT_TRUE(run.until([&] { return run.text("detail.statusText") == QStringLiteral("售后中"); }));
    run.shop.agreeRefund(sub);
    run.reload(page);

    run.server.setFailure(QStringLiteral("/order/add-express-after-refund-agree"), fakehttp::Failure::Http500, 1);
    ASSERT_TRUE(run.tapNamed("afterSale.card0.record0.sendWaybill"));
    run.find<QLineEdit>("waybill.company")->setText(QStringLiteral("圆通"));
    run.find<QLineEdit>("waybill.number")->setText("YT777");
    ASSERT_TRUE(run.tapNamed("waybill.submit"));
    ASSERT_TRUE(run.until([&] { return run.toastText() == QStringLiteral("回填物流信息失败，请重试"); }));
    ASSERT_TRUE(run.until([&] { return !page->state().submittingExpress; }));
    testsupport::drainEvents();

    // The dialog opens again with what was typed, and the shop takes it this time.
    ASSERT_TRUE(run.tapNamed("afterSale.card0.record0.sendWaybill"));
    EXPECT_EQ(run.find<QLineEdit>("waybill.company")->text(), QStringLiteral("圆通"));
    EXPECT_EQ(run.find<QLineEdit>("waybill.number")->text(), QStringLiteral("YT777"));
    ASSERT_TRUE(run.tapNamed("waybill.submit"));
    ASSERT_TRUE(run.until([&] { return run.toastText() == QStringLiteral("回填物流信息成功"); }));
    EXPECT_EQ(run.lastBody("/order/add-express-after-refund-agree").value("expressNumber").toString(), "YT777");
    EXPECT_FALSE(page->state().unsentWaybill);
}

TEST(OrderDetailPage, AnApplicationTheShopDidNotTakeOpensAgainAsFilledIn)
{
    OrderRun run;
    auto* page = run.openDetail(run.shippedOrder());
    run.server.setFailure(QStringLiteral("/order/apply-for-refund"), fakehttp::Failure::Http500, 1);
    const int loads = page->state().loads;
    run.applyAfterSale();
    ASSERT_TRUE(run.until([&] { return run.toastText() == QStringLiteral("申请失败，请重试"); }));
    ASSERT_TRUE(run.until([&] { return page->state().loads > loads && !page->state().applyingRefund; }));
    testsupport::drainEvents();

    // Nothing is typed twice: the form opens with the type and reason given.
    ASSERT_TRUE(run.tapNamed("detail.applyRefund"));
    EXPECT_EQ(run.find<QPlainTextEdit>("refundForm.reason")->toPlainText(), QStringLiteral("不想要了"));
    ASSERT_TRUE(run.tapNamed("refundForm.submit"));
    ASSERT_TRUE(run.until([&] { return run.toastText() == QStringLiteral("申请成功"); }));
    const QJsonObject applied = run.lastBody("/order/apply-for-refund");
    EXPECT_EQ(applied.value("reason").toString(), QStringLiteral("不想要了"));
    EXPECT_EQ(applied.value("type").toInt(), 1);
    EXPECT_FALSE(page->state().unsentApplication);
}

TEST(OrderDetailPage, CancellingAnAfterSaleAndAPickWithoutAHandler)
{
    OrderRun run;
    const QString orderId = run.placeOrder("2011", 1, run.addressId);
    run.finance.payOrder(orderId);
    auto* page = run.openDetail(orderId);
    ASSERT_TRUE(run.tapNamed("detail.applyRefund"));
    ASSERT_TRUE(run.tapNamed("refundForm.slot0.upload"));
    ASSERT_TRUE(run.tapNamed("imageSource.camera"));
    ASSERT_TRUE(run.until([&] { return run.text("refundForm.error") == QStringLiteral("当前版本未接入图片选择能力"); }))
        << "neither the mall nor the finance channel picks pictures here";
    EXPECT_EQ(run.host.methods(shoptest::kFinance).count("pickImage"), 1);
    ASSERT_TRUE(run.tapNamed("refundForm.type1"));
    run.find<QPlainTextEdit>("refundForm.reason")->setPlainText(QStringLiteral("不想要了"));
    ASSERT_TRUE(run.tapNamed("refundForm.submit"));
    ASSERT_TRUE(run.until([&] { return run.text("detail.statusText") == QStringLiteral("售后中"); }));
    testsupport::drainEvents();

    ASSERT_TRUE(run.tapNamed("detail.cancelRefund"));
    ASSERT_TRUE(run.tapNamed("cancelRefund.no"));
    EXPECT_EQ(run.server.requestCount("/order/cancel-apply-for-refund"), 0);
    ASSERT_TRUE(run.tapNamed("detail.cancelRefund"));
    ASSERT_TRUE(run.tapNamed("cancelRefund.yes"));
    ASSERT_TRUE(run.until([&] { return run.text("detail.statusText") == QStringLiteral("待发货"); }));
    const auto sent = run.server.requests();
    const auto cancel = std::find_if(sent.begin(), sent.end(),
        [](const fakehttp::Request& r) { return r.path == "/order/cancel-apply-for-refund"; });
    EXPECT_EQ(cancel->body, run.subId(orderId).toUtf8()) << "the sub-order id alone is the body";
    EXPECT_TRUE(run.find<QPushButton>("detail.applyRefund")->isVisible());
    Q_UNUSED(page);
}
