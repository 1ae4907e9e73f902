#include "ProductDetailPage.h"

#include "AddressEditPage.h"
#include "ConfirmOrderPage.h"
#include "DetailPicture.h"
#include "OrderSheet.h"
#include "ProductGallery.h"
#include "ShopCalls.h"
#include "ShopLook.h"
#include "ShopSheetTitle.h"
#include "api/ApiService.h"
#include "finance/WrapLayout.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shop {
namespace {

using look::kAccent;
using look::kGrey;
using look::kText;

QLabel* label(const QString& text, const QColor& color, int size, int weight = 400, QWidget* parent = nullptr)
{
    QLabel* l = finance::textLabel(text, color, size, weight, parent);
    l->setWordWrap(true);
    return l;
}

QWidget* whiteCard(QWidget* parent)
{
    auto* card = new QWidget(parent);
    // A palette fill, so the children keep their own backgrounds.
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, palette::white);
    card->setPalette(palette);
    card->setAutoFillBackground(true);
    return card;
}

// An area text names areas only when it is present, not empty and not "无".
bool qualifies(const std::optional<QString>& areas)
{
    // text-check: allow (the value the shop server sends for no areas, matched by value)
    return areas && !areas->isEmpty() && *areas != QStringLiteral("无");
}

QStringList addressesOf(const std::optional<QList<ProductFile>>& files)
{
    QStringList urls;
    if (files) {
        for (const ProductFile& file : *files)
            urls << file.displayUrl();
    }
    return urls;
}

} // namespace

ProductDetailPage::ProductDetailPage(QString productId, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
    , productId_(std::move(productId))
    , openEditor_(&AddressEditPage::open)
{
    setObjectName(QStringLiteral("ProductDetailPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#ProductDetailPage { background: @shop.page; }")));
    topInset_ = kit::ScreenMetrics::of(this).topInset;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    body_ = new QStackedWidget(this);
    layout->addWidget(body_);

    auto* loading = new QWidget(body_);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new finance::Spinner(32, kAccent, loading);
    spinner->setObjectName(QStringLiteral("productDetail.loading"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    body_->addWidget(loading);

    auto* missing = new QWidget(body_);
    missing->setObjectName(QStringLiteral("productDetail.missing"));
    auto* missingLayout = new QVBoxLayout(missing);
    missingLayout->addStretch();
    missingLayout->addWidget(label(QStringLiteral("🛍"), palette::grey80, 64), 0, Qt::AlignCenter);
    missingLayout->addWidget(
        label(shell::S().text(QStringLiteral("shop.product.missing")), kGrey, 15), 0, Qt::AlignCenter);
    missingLayout->addStretch();
    body_->addWidget(missing);
    body_->addWidget(look::failedPage(
        [this] {
            state_.loading = true;
            body_->setCurrentIndex(0);
            loadData();
        },
        body_));

    back_ = new QPushButton(QStringLiteral("‹"), this);
    back_->setObjectName(QStringLiteral("productDetail.back"));
    back_->setFixedSize(36, 36);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { background: @backdrop; color: @white; border: none; border-radius: 18px;"
                       " font-size: 26px; padding-bottom: 4px; }")));
    connect(back_, &QPushButton::clicked, this, [this] { goBack(); });
    back_->raise();
    loadData();
}

void ProductDetailPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    back_->move(12, topInset_ + 8);
    back_->raise();
}

QCoro::Task<void> ProductDetailPage::loadData()
{
    QPointer<ProductDetailPage> self(this);
    const QString id = productId_;
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [id](shellapi::ApiService& api) { return api.getProductDetail(id); });
    if (!self)
        co_return;
    const bool loadAddresses = state_.applyDetail(reply);
    if (state_.product) {
        buildContent();
        body_->setCurrentIndex(body_->count() - 1); // the content just built
    } else {
        body_->setCurrentIndex(state_.loadFailed ? 2 : 1);
    }
    back_->raise();
    if (loadAddresses)
        loadAddressList();
}

QCoro::Task<void> ProductDetailPage::loadAddressList()
{
    QPointer<ProductDetailPage> self(this);
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [](shellapi::ApiService& api) { return api.getAddressList(); });
    if (!self)
        co_return;
    state_.applyAddresses(reply);
}

void ProductDetailPage::selectSpec(const QString& group, const QString& value)
{
    state_.selectSpec(group, value);
    refresh();
}

void ProductDetailPage::buildContent()
{
    const Product& product = *state_.product;
    auto* page = new QWidget(body_);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("productDetail.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("productDetail.content"));
    content->setStyleSheet(palette::sheet(QStringLiteral("#productDetail\\.content { background: @shop.page; }")));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    scroll->setWidget(content);
    pageLayout->addWidget(scroll, 1);

    column_->addWidget(new ProductGallery(&http_, addressesOf(product.fileList), topInset_ + 56, content));

    // Product information: price row, name, description, variant row.
    QWidget* info = whiteCard(content);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(16, 14, 16, 14);
    infoLayout->setSpacing(8);
    priceRow_ = new QWidget(info);
    priceRow_->setObjectName(QStringLiteral("productDetail.priceRow"));
    new finance::WrapLayout(priceRow_, 8);
    infoLayout->addWidget(priceRow_);
    QLabel* name = label(product.name, kText, 17, 600, info);
    name->setObjectName(QStringLiteral("productDetail.name"));
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 3 + 4);
    infoLayout->addWidget(name);
    if (product.description && !product.description->isEmpty()) {
        QLabel* description = label(*product.description, kGrey, 13, 400, info);
        description->setObjectName(QStringLiteral("productDetail.description"));
        description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 4);
        infoLayout->addWidget(description);
    }
    if (!state_.specs().isEmpty()) {
        auto* specRow = new QPushButton(info);
        specRow->setObjectName(QStringLiteral("productDetail.specRow"));
        specRow->setFlat(true);
        specRow->setCursor(Qt::PointingHandCursor);
        specRow->setStyleSheet(
            palette::sheet(QStringLiteral("QPushButton { background: @cardFill; border: none; border-radius: 8px; }")));
        specRow->setFixedHeight(40);
        auto* row = new QHBoxLayout(specRow);
        row->setContentsMargins(12, 0, 12, 0);
        row->addWidget(label(shell::S().text(QStringLiteral("shop.product.spec")), kGrey, 13, 400, specRow));
        specValue_ = label(QString(), kText, 13, 400, specRow);
        specValue_->setObjectName(QStringLiteral("productDetail.specValue"));
        specValue_->setWordWrap(false);
        row->addWidget(specValue_, 1);
        row->addWidget(label(QStringLiteral("›"), kGrey, 18, 400, specRow));
        for (QLabel* child : specRow->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(specRow, &QPushButton::clicked, this, [this] { showOrderSheet(); });
        infoLayout->addWidget(specRow);
    }
    column_->addWidget(info);

    // Guarantee line.
    QWidget* service = whiteCard(content);
    auto* serviceRow = new QHBoxLayout(service);
    serviceRow->setContentsMargins(16, 10, 16, 10);
    serviceRow->addWidget(label(QStringLiteral("🛡"), kAccent, 14, 400, service));
    serviceRow->addWidget(label(shell::S().text(QStringLiteral("shop.product.genuine")), kText, 13, 400, service), 1);
    column_->addWidget(service);

    // Shipping terms.
    QWidget* delivery = whiteCard(content);
    delivery->setObjectName(QStringLiteral("productDetail.delivery"));
    auto* deliveryLayout = new QVBoxLayout(delivery);
    deliveryLayout->setContentsMargins(16, 10, 16, 10);
    auto* express = new QHBoxLayout;
    express->addWidget(label(QStringLiteral("🚚"), kAccent, 14, 400, delivery));
    express->addWidget(label(shell::S().text(QStringLiteral("shop.product.express")), kText, 13, 600, delivery));
    QLabel* free = label(shell::S().text(QStringLiteral("shop.product.freeShipping")), kGrey, 13, 400, delivery);
    express->addWidget(free, 1);
    deliveryLayout->addLayout(express);
    const bool nonPostal = qualifies(product.nonPostalAreaNameString);
    const bool noDelivery = qualifies(product.noDeliveryAreaNameString);
    if (nonPostal || noDelivery) {
        auto* rule = new QWidget(delivery);
        rule->setFixedHeight(1);
        rule->setStyleSheet(palette::sheet(QStringLiteral("background: @grey93;")));
        deliveryLayout->addWidget(rule);
        if (nonPostal) {
            QLabel* areas = label(
                shell::S().text(QStringLiteral("shop.product.noFreeShipping")) + *product.nonPostalAreaNameString,
                kGrey, 12, 400, delivery);
            areas->setObjectName(QStringLiteral("productDetail.nonPostalAreas"));
            deliveryLayout->addWidget(areas);
        }
        if (noDelivery) {
            QLabel* areas
                = label(shell::S().text(QStringLiteral("shop.product.noDelivery")) + *product.noDeliveryAreaNameString,
                    kGrey, 12, 400, delivery);
            areas->setObjectName(QStringLiteral("productDetail.noDeliveryAreas"));
            deliveryLayout->addWidget(areas);
        }
    }
    column_->addWidget(delivery);

    // Detail pictures.
    const QStringList details = addressesOf(product.detailsImageList);
    if (!details.isEmpty()) {
        QWidget* detail = whiteCard(content);
        detail->setObjectName(QStringLiteral("productDetail.detailImages"));
        auto* detailLayout = new QVBoxLayout(detail);
        detailLayout->setContentsMargins(0, 10, 0, 0);
        detailLayout->setSpacing(0);
        auto* heading = new QHBoxLayout;
        heading->setContentsMargins(16, 0, 16, 10);
        const auto rule = [detail] {
            auto* line = new QWidget(detail);
            line->setFixedHeight(1);
            line->setStyleSheet(palette::sheet(QStringLiteral("background: @grey87;")));
            return line;
        };
        heading->addWidget(rule(), 1);
        heading->addWidget(label(shell::S().text(QStringLiteral("shop.product.details")), kGrey, 13, 400, detail));
        heading->addWidget(rule(), 1);
        detailLayout->addLayout(heading);
        for (const QString& url : details)
            detailLayout->addWidget(new DetailPicture(&http_, url, DetailPicture::Fit::naturalWidth, detail));
        column_->addWidget(detail);
    }
    column_->addSpacing(24);
    column_->addStretch();

    // The buy bar under the scrolling column.
    QWidget* bar = whiteCard(page);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 16, 8 + kit::ScreenMetrics::of(this).bottomInset);
    QPushButton* buy = shopWideButton(
        shell::S().text(QStringLiteral("shop.product.buyNow")), QStringLiteral("productDetail.buy"), bar);
    connect(buy, &QPushButton::clicked, this, [this] { showOrderSheet(); });
    barLayout->addWidget(buy);
    pageLayout->addWidget(bar);
    body_->addWidget(page);
    refresh();
}

void ProductDetailPage::refresh()
{
    if (!priceRow_)
        return;
    auto* wrap = static_cast<finance::WrapLayout*>(priceRow_->layout());
    wrap->clear();
    const ProductDetailState::PriceRow row = state_.priceRow();
    for (int i = 0; i < row.currencyChips.size(); ++i) {
        auto* chip = new QWidget(priceRow_);
        chip->setObjectName(QStringLiteral("productDetail.currencyChip%1").arg(i));
        chip->setAttribute(Qt::WA_StyledBackground);
        chip->setStyleSheet(palette::sheet(
            QStringLiteral("#productDetail\\.currencyChip%1 { background: @shop.accentPale; border-radius: 8px; }"))
                .arg(i));
        auto* chipLayout = new QVBoxLayout(chip);
        chipLayout->setContentsMargins(12, 6, 12, 6);
        chipLayout->setSpacing(2);
        chipLayout->addWidget(finance::textLabel(row.currencyChips[i].first, kGrey, 11, 400, chip));
        QLabel* amount = finance::textLabel(row.currencyChips[i].second, kAccent, 18, 700, chip);
        amount->setObjectName(QStringLiteral("productDetail.currencyPrice%1").arg(i));
        chipLayout->addWidget(amount);
        wrap->addWidget(chip);
    }
    if (row.currencyChips.isEmpty()) {
        QLabel* pay = finance::textLabel(row.pay, kAccent, 24, 700, priceRow_);
        pay->setObjectName(QStringLiteral("productDetail.price"));
        wrap->addWidget(pay);
        if (!row.list.isEmpty()) {
            QLabel* list = finance::textLabel(row.list, kGrey, 13, 400, priceRow_);
            list->setObjectName(QStringLiteral("productDetail.listPrice"));
            QFont struck = list->font();
            struck.setStrikeOut(true);
            list->setFont(struck);
            wrap->addWidget(list);
        }
    }
    priceRow_->updateGeometry();
    if (specValue_)
        specValue_->setText(state_.specRowText());
}

QCoro::Task<void> ProductDetailPage::showOrderSheet()
{
    if (!state_.product)
        co_return;
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator)
        co_return;
    QPointer<ProductDetailPage> self(this);
    OrderSheet::Callbacks callbacks;
    callbacks.onSpecSelected = [self](const QString& group, const QString& value) {
        if (self)
            self->selectSpec(group, value);
    };
    callbacks.onQuantityChanged = [self](int quantity) {
        if (self)
            self->state_.quantity = quantity;
    };
    callbacks.onAddressSelected = [self](const Address& address) {
        if (self)
            self->state_.selectedAddress = address;
    };
    callbacks.onAddressListChanged = [self](const QList<Address>& list) {
        if (self)
            self->state_.addressListChanged(list);
    };
    auto* sheet = new OrderSheet(OrderSheetState(*state_.product, state_.specGroups, state_.selectedSpecs,
                                     state_.selectedSpec, state_.quantity, state_.addressList, state_.selectedAddress),
        std::move(callbacks), engine_, &http_, kit::ScreenMetrics::of(this).screenHeight, openEditor_);
    sheet->setConfirm([self, sheet] {
        kit::CustomPop::pop(sheet);
        if (self)
            self->navigateToConfirmOrder();
    });
    co_await kit::presentOverlay(navigator, sheet, true, 0);
}

void ProductDetailPage::navigateToConfirmOrder()
{
    const auto args = state_.confirmArgs(productId_);
    if (!args) {
        finance::showSnack(this, shell::S().text(QStringLiteral("shop.product.chooseAddress")), 4000);
        return;
    }
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator)
        return;
    QWidget* confirm = engine_.run(
        [&] { return new ConfirmOrderPage(args->productId, args->productSpecsId, args->addressId, args->quantity); });
    navigator->push(confirm);
}

void ProductDetailPage::goBack()
{
    kit::CustomPop::pop(this);
}

} // namespace shop
