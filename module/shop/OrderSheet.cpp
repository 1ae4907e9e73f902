#include "OrderSheet.h"

#include "DetailPicture.h"
#include "ShopLook.h"
#include "ShopSheetTitle.h"
#include "finance/WrapLayout.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace shop {
namespace {

using look::kAccent;
using look::kGrey;
using look::kText;

QString chipStyle(bool selected)
{
    return selected
        ? palette::sheet(QStringLiteral(
              "QPushButton { background: @shop.accentPale; color: @shop.accent; border: 1px solid @shop.accent;"
              " border-radius: 15px; padding: 0 14px; min-height: 30px; font-size: 13px; }"))
        : palette::sheet(
              QStringLiteral("QPushButton { background: @lightGrey; color: @grey20; border: 1px solid @lightGrey;"
                             " border-radius: 15px; padding: 0 14px; min-height: 30px; font-size: 13px; }"));
}

QPushButton* roundButton(const QString& text, const QString& name, int size, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

OrderSheet::OrderSheet(OrderSheetState state, Callbacks callbacks, shell::EngineRef engine, net::AccessManager* http,
    int screenHeight, AddressPickerSheet::EditorOpener openEditor, QWidget* parent)
    : QWidget(parent)
    , state_(std::move(state))
    , callbacks_(std::move(callbacks))
    , engine_(std::move(engine))
    , screenHeight_(screenHeight)
    , openEditor_(std::move(openEditor))
{
    QVBoxLayout* layout
        = shopSheetFrame(this, QStringLiteral("orderSheet"), palette::css(palette::white), 85, screenHeight);
    layout->addWidget(
        shopSheetTitle(this, shell::S().text(QStringLiteral("shop.sheet.title")), QStringLiteral("orderSheet")));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* middle = new QWidget;
    middle->setObjectName(QStringLiteral("orderSheet.middle"));
    middle->setStyleSheet(palette::sheet(QStringLiteral("#orderSheet\\.middle { background: @white; }")));
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(16);
    column->addWidget(addressSection());
    column->addWidget(productSection(http));
    if (!state_.specGroups.isEmpty())
        column->addWidget(specSection());
    column->addStretch();
    scroll->setWidget(middle);
    layout->addWidget(scroll, 1);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 8, 16, 12);
    QPushButton* confirmButton = shopWideButton(
        shell::S().text(QStringLiteral("shop.sheet.confirm")), QStringLiteral("orderSheet.confirm"), bar);
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    barLayout->addWidget(confirmButton);
    layout->addWidget(bar);
    redraw();
}

QWidget* OrderSheet::addressSection()
{
    auto* row = new QPushButton(this);
    row->setObjectName(QStringLiteral("orderSheet.address"));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { background: @cardFill; border: none; border-radius: 10px; }")));
    row->setMinimumHeight(64);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(finance::textLabel(QStringLiteral("📍"), kAccent, 16, 400, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    addAddress_ = finance::textLabel(shell::S().text(QStringLiteral("shop.sheet.addAddress")), kAccent, 14, 500, row);
    addAddress_->setObjectName(QStringLiteral("orderSheet.addAddress"));
    addressName_ = finance::textLabel(QString(), kText, 14, 400, row);
    addressName_->setObjectName(QStringLiteral("orderSheet.addressName"));
    addressLine_ = finance::textLabel(QString(), kGrey, 12, 400, row);
    addressLine_->setObjectName(QStringLiteral("orderSheet.addressLine"));
    addressLine_->setWordWrap(true);
    addressLine_->setMaximumHeight(addressLine_->fontMetrics().lineSpacing() * 2 + 4);
    texts->addWidget(addAddress_);
    texts->addWidget(addressName_);
    texts->addWidget(addressLine_);
    layout->addLayout(texts, 1);
    layout->addWidget(finance::textLabel(QStringLiteral("›"), kGrey, 18, 400, row));
    for (QLabel* child : row->findChildren<QLabel*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(row, &QPushButton::clicked, this, [this] { showAddressPicker(); });
    return row;
}

QWidget* OrderSheet::productSection(net::AccessManager* http)
{
    auto* section = new QWidget(this);
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* picture = new DetailPicture(http, state_.pictureUrl(), DetailPicture::Fit::cover, section);
    picture->setObjectName(QStringLiteral("orderSheet.picture"));
    picture->setFixedSize(76, 76);
    layout->addWidget(picture, 0, Qt::AlignTop);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(6);
    totals_ = finance::textLabel(QString(), kAccent, 20, 700, section);
    totals_->setObjectName(QStringLiteral("orderSheet.total"));
    totals_->setWordWrap(true);
    middle->addWidget(totals_);
    chosen_ = finance::textLabel(QString(), kGrey, 12, 400, section);
    chosen_->setObjectName(QStringLiteral("orderSheet.chosen"));
    chosen_->setWordWrap(true);
    chosen_->setMaximumHeight(chosen_->fontMetrics().lineSpacing() * 2 + 4);
    middle->addWidget(chosen_);
    middle->addStretch();
    layout->addLayout(middle, 1);

    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(6);
    minus_ = roundButton(QStringLiteral("−"), QStringLiteral("orderSheet.minus"), 28, section);
    quantity_ = finance::textLabel(QString(), kText, 15, 600, section);
    quantity_->setObjectName(QStringLiteral("orderSheet.quantity"));
    quantity_->setAlignment(Qt::AlignCenter);
    quantity_->setMinimumWidth(28);
    QPushButton* plus = roundButton(QStringLiteral("+"), QStringLiteral("orderSheet.plus"), 28, section);
    plus->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @shop.accent; color: @white; border: "
                                                      "none; border-radius: 14px; font-size: 16px; }")));
    connect(minus_, &QPushButton::clicked, this, [this] {
        state_.decrease();
        redraw();
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        state_.increase();
        redraw();
    });
    stepper->addWidget(minus_);
    stepper->addWidget(quantity_);
    stepper->addWidget(plus);
    layout->addLayout(stepper);
    return section;
}

QWidget* OrderSheet::specSection()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (int g = 0; g < state_.specGroups.size(); ++g) {
        const auto& [group, values] = state_.specGroups[g];
        layout->addWidget(finance::textLabel(group, kText, 14, 600, section));
        auto* chips = new QWidget(section);
        auto* wrap = new finance::WrapLayout(chips, 8);
        for (int v = 0; v < values.size(); ++v) {
            auto* chip = new QPushButton(values[v], chips);
            chip->setObjectName(QStringLiteral("orderSheet.chip%1_%2").arg(g).arg(v));
            chip->setCursor(Qt::PointingHandCursor);
            connect(chip, &QPushButton::clicked, this, [this, group = group, value = values[v]] {
                state_.choose(group, value);
                redraw();
                if (callbacks_.onSpecSelected)
                    callbacks_.onSpecSelected(group, value);
            });
            wrap->addWidget(chip);
            chips_.append({ { group, values[v] }, chip });
        }
        layout->addWidget(chips);
    }
    return section;
}

void OrderSheet::redraw()
{
    const bool hasAddress = state_.address.has_value();
    addAddress_->setVisible(!hasAddress);
    addressName_->setVisible(hasAddress);
    addressLine_->setVisible(hasAddress);
    if (hasAddress) {
        addressName_->setText(QStringLiteral("<b>%1</b>  %2")
                .arg(state_.address->contactName.toHtmlEscaped(), state_.address->phone.toHtmlEscaped()));
        addressName_->setTextFormat(Qt::RichText);
        addressLine_->setText(state_.address->fullAddress());
    }
    // Currency totals run on as words, so they wrap onto further lines.
    const auto currencies = state_.currencyTotals();
    QStringList entries;
    for (const auto& [code, total] : currencies)
        entries << code + QLatin1Char(' ') + total;
    totals_->setText(currencies.isEmpty() ? state_.totalText() : entries.join(QStringLiteral("   ")));
    chosen_->setText(shell::S().text(QStringLiteral("shop.sheet.selected")) + state_.selectedSpecDesc());
    quantity_->setText(QString::number(state_.quantity));
    minus_->setEnabled(state_.canDecrease());
    minus_->setStyleSheet(state_.canDecrease()
            ? palette::sheet(QStringLiteral(
                  "QPushButton { background: @shop.accent; color: @white; border: none; border-radius: 14px; "
                  "font-size: 16px; }"))
            : palette::sheet(QStringLiteral(
                  "QPushButton { background: @grey93; color: @grey73; border: none; border-radius: 14px; "
                  "font-size: 16px; }")));
    for (const auto& [key, chip] : chips_)
        chip->setStyleSheet(chipStyle(state_.selectedSpec.value(key.first) == key.second));
}

void OrderSheet::confirm()
{
    if (callbacks_.onQuantityChanged)
        callbacks_.onQuantityChanged(state_.quantity);
    if (state_.address && callbacks_.onAddressSelected)
        callbacks_.onAddressSelected(*state_.address);
    if (callbacks_.onConfirm)
        callbacks_.onConfirm();
}

QCoro::Task<void> OrderSheet::showAddressPicker()
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator)
        co_return;
    QPointer<OrderSheet> self(this);
    auto* picker = new AddressPickerSheet(
        state_.addressList, state_.address,
        [self](const Address& address) {
            if (!self)
                return;
            self->state_.address = address;
            self->redraw();
        },
        [self](const QList<Address>& list) {
            if (!self)
                return;
            self->state_.addressList = list;
            self->redraw();
            if (self->callbacks_.onAddressListChanged)
                self->callbacks_.onAddressListChanged(list);
        },
        engine_, screenHeight_, openEditor_);
    co_await kit::presentOverlay(navigator, picker, true, 0);
}

} // namespace shop
