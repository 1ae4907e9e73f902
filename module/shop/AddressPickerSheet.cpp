#include "AddressPickerSheet.h"

#include "ShopCalls.h"
#include "ShopJson.h"
#include "ShopLook.h"
#include "ShopSheetTitle.h"
#include "api/ApiService.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "ui/PullToRefresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace shop {
namespace {

using look::kAccent;
using look::kGrey;
using look::kText;

} // namespace

AddressPickerSheet::AddressPickerSheet(QList<Address> addressList, std::optional<Address> selectedAddress,
    std::function<void(const Address&)> onSelected, std::function<void(const QList<Address>&)> onListChanged,
    shell::EngineRef engine, int screenHeight, EditorOpener openEditor, QWidget* parent)
    : QWidget(parent)
    , addressList_(std::move(addressList))
    , selected_(std::move(selectedAddress))
    , onSelected_(std::move(onSelected))
    , onListChanged_(std::move(onListChanged))
    , engine_(std::move(engine))
    , openEditor_(std::move(openEditor))
{
    QVBoxLayout* layout
        = shopSheetFrame(this, QStringLiteral("addressPicker"), palette::css(palette::shop::page), 75, screenHeight);
    refresh_ = new QPushButton(QStringLiteral("⟳"), this);
    refresh_->setObjectName(QStringLiteral("addressPicker.refresh"));
    refresh_->setFixedSize(28, 28);
    refresh_->setCursor(Qt::PointingHandCursor);
    refresh_->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { background: transparent; color: @shop.accent; border: none; font-size: 18px; }"
                       " QPushButton:disabled { color: @grey73; }")));
    connect(refresh_, &QPushButton::clicked, this, [this] { refreshAddressList(); });
    // While the list reloads, a small turning indicator stands in for the button.
    refreshSlot_ = new QStackedWidget(this);
    refreshSlot_->setFixedSize(28, 28);
    refreshSlot_->addWidget(refresh_);
    auto* turning = new QWidget(refreshSlot_);
    auto* turningLayout = new QVBoxLayout(turning);
    turningLayout->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new finance::Spinner(16, palette::shop::accent, turning);
    spinner->setObjectName(QStringLiteral("addressPicker.refreshing"));
    turningLayout->addWidget(spinner, 0, Qt::AlignCenter);
    refreshSlot_->addWidget(turning);
    layout->addWidget(shopSheetTitle(this, shell::S().text(QStringLiteral("shop.addressPicker.title")),
        QStringLiteral("addressPicker"), refreshSlot_));

    body_ = new QStackedWidget(this);
    // With addresses: the pullable list and the add button under it.
    auto* listPage = new QWidget(body_);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 12);
    auto* scroll = new QScrollArea(listPage);
    scroll->setObjectName(QStringLiteral("addressPicker.list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* itemsHolder = new QWidget;
    itemsHolder->setObjectName(QStringLiteral("addressPicker.items"));
    itemsHolder->setStyleSheet(palette::sheet(QStringLiteral("#addressPicker\\.items { background: @shop.page; }")));
    items_ = new QVBoxLayout(itemsHolder);
    items_->setContentsMargins(16, 8, 16, 8);
    items_->setSpacing(10);
    scroll->setWidget(itemsHolder);
    new PullToRefresh(scroll, [this] { refreshAddressList(); });
    listLayout->addWidget(scroll, 1);
    QPushButton* add = shopWideButton(
        shell::S().text(QStringLiteral("shop.addressPicker.add")), QStringLiteral("addressPicker.add"), listPage);
    connect(add, &QPushButton::clicked, this, [this] { openAddressEditPage(std::nullopt); });
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(16, 0, 16, 0);
    addRow->addWidget(add);
    listLayout->addLayout(addRow);
    body_->addWidget(listPage);

    // Without addresses.
    auto* empty = new QWidget(body_);
    empty->setObjectName(QStringLiteral("addressPicker.empty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    emptyLayout->addWidget(finance::textLabel(QStringLiteral("⌀"), palette::grey80, 48), 0, Qt::AlignCenter);
    emptyLayout->addWidget(
        finance::textLabel(shell::S().text(QStringLiteral("shop.addressPicker.empty")), kGrey, 14), 0, Qt::AlignCenter);
    QPushButton* addFirst = shopWideButton(shell::S().text(QStringLiteral("shop.addressPicker.addFirst")),
        QStringLiteral("addressPicker.addFirst"), empty);
    connect(addFirst, &QPushButton::clicked, this, [this] { openAddressEditPage(std::nullopt); });
    emptyLayout->addWidget(addFirst, 0, Qt::AlignCenter);
    emptyLayout->addStretch();
    body_->addWidget(empty);
    body_->addWidget(look::failedPage([this] { refreshAddressList(); }, body_));
    layout->addWidget(body_, 1);
    rebuild();
    // An empty list may be one whose load failed (the page's): asked again
    // now, so that nobody adds as new an address the shop already holds.
    if (addressList_.isEmpty())
        QTimer::singleShot(0, this, [this] { refreshAddressList(); });
}

void AddressPickerSheet::rebuild()
{
    while (QLayoutItem* item = items_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < addressList_.size(); ++i) {
        const Address& address = addressList_[i];
        const bool chosen = selected_ && selected_->id == address.id;
        auto* item = new QPushButton(items_->parentWidget());
        item->setObjectName(QStringLiteral("addressPicker.item%1").arg(i));
        item->setFlat(true);
        item->setCursor(Qt::PointingHandCursor);
        item->setMinimumHeight(72);
        item->setStyleSheet(chosen
                ? palette::sheet(QStringLiteral("QPushButton { background: @shop.accentPale; border: 1px solid "
                                                "@shop.accent; border-radius: 12px; }"))
                : palette::sheet(QStringLiteral(
                      "QPushButton { background: @white; border: 1px solid @white; border-radius: 12px; }")));
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(12, 10, 8, 10);
        QLabel* check = finance::textLabel(chosen ? QStringLiteral("✓") : QString(), palette::white, 12, 700, item);
        check->setObjectName(QStringLiteral("addressPicker.check%1").arg(i));
        check->setFixedSize(20, 20);
        check->setAlignment(Qt::AlignCenter);
        check->setStyleSheet(chosen
                ? palette::sheet(QStringLiteral("background: @shop.accent; color: @white; border-radius: 10px;"))
                : palette::sheet(QStringLiteral("border: 1px solid @grey80; border-radius: 10px;")));
        row->addWidget(check, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* first = new QHBoxLayout;
        first->addWidget(finance::textLabel(address.contactName, kText, 14, 600, item));
        first->addWidget(finance::textLabel(address.phone, kText, 14, 400, item));
        if (address.isDefault) {
            QLabel* tag = finance::textLabel(
                shell::S().text(QStringLiteral("shop.addressPicker.default")), kAccent, 10, 500, item);
            tag->setObjectName(QStringLiteral("addressPicker.default%1").arg(i));
            tag->setStyleSheet(tag->styleSheet()
                + palette::sheet(
                    QStringLiteral(" border: 1px solid @shop.accent; border-radius: 4px; padding: 0 4px;")));
            first->addWidget(tag);
        }
        first->addStretch();
        texts->addLayout(first);
        QLabel* line = finance::textLabel(address.fullAddress(), kGrey, 12, 400, item);
        line->setWordWrap(true);
        line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 4);
        texts->addWidget(line);
        row->addLayout(texts, 1);
        for (QLabel* child : item->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (openEditor_) {
            auto* edit = new QPushButton(QStringLiteral("✎"), item);
            edit->setObjectName(QStringLiteral("addressPicker.edit%1").arg(i));
            edit->setFixedSize(32, 32);
            edit->setCursor(Qt::PointingHandCursor);
            edit->setStyleSheet(palette::sheet(QStringLiteral(
                "QPushButton { background: transparent; color: @shop.grey; border: none; font-size: 16px; }")));
            connect(edit, &QPushButton::clicked, this, [this, address] { openAddressEditPage(address); });
            row->addWidget(edit);
        }
        connect(item, &QPushButton::clicked, this, [this, address] {
            QPointer<AddressPickerSheet> self(this);
            if (onSelected_)
                onSelected_(address);
            if (self)
                kit::CustomPop::pop(this);
        });
        items_->addWidget(item);
    }
    items_->addStretch();
    body_->setCurrentIndex(addressList_.isEmpty() ? (loadFailed_ ? 2 : 1) : 0);
    for (QPushButton* add : findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^addressPicker\\.add"))))
        add->setVisible(bool(openEditor_));
}

QCoro::Task<void> AddressPickerSheet::refreshAddressList()
{
    QPointer<AddressPickerSheet> self(this);
    refreshing_ = true;
    refresh_->setEnabled(false);
    refreshSlot_->setCurrentIndex(1);
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [](shellapi::ApiService& api) { return api.getAddressList(); });
    if (!self)
        co_return;
    std::optional<QList<Address>> list;
    try {
        if (!reply.ok)
            Log::info(QStringLiteral("刷新地址列表失败: ") + reply.error);
        else
            list = Address::fromListReply(reply.body);
    } catch (const ShopJson::TypeError& error) {
        Log::info(QStringLiteral("刷新地址列表失败: ") + QString::fromUtf8(error.what()));
    }
    loadFailed_ = !list;
    if (list) {
        addressList_ = *list;
        rebuild();
        if (onListChanged_)
            onListChanged_(addressList_);
    } else {
        rebuild();
    }
    if (!self)
        co_return;
    refreshing_ = false;
    refresh_->setEnabled(true);
    refreshSlot_->setCurrentIndex(0);
}

QCoro::Task<void> AddressPickerSheet::openAddressEditPage(std::optional<Address> address)
{
    if (!openEditor_)
        co_return;
    QPointer<AddressPickerSheet> self(this);
    const QVariant result = co_await openEditor_(this, address);
    if (!self || !result.isValid() || result.isNull())
        co_return;
    co_await refreshAddressList();
    if (!self || !result.canConvert<Address>() || result.typeId() != qMetaTypeId<Address>())
        co_return;
    const Address saved = result.value<Address>();
    Address chosen = saved;
    for (const Address& a : addressList_) {
        if (a.id == saved.id) {
            chosen = a;
            break;
        }
    }
    if (onSelected_)
        onSelected_(chosen);
    if (self)
        kit::CustomPop::pop(this);
}

} // namespace shop
