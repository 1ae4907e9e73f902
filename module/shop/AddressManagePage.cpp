#include "AddressManagePage.h"

#include "AddressEditPage.h"
#include "PullIndicator.h"
#include "ShopCalls.h"
#include "ShopDialog.h"
#include "ShopLook.h"
#include "ShopSheetTitle.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shop {
namespace {

// The page's texts in the language of its engine.
QString text(const QWidget* page, const char* key)
{
    return shell::S(page).text(QStringLiteral("address.") + QLatin1String(key));
}

using look::kAccent;
using look::kGrey;
using look::kRed;
using look::kText;

QPushButton* actionButton(
    const QString& name, const QString& icon, const QString& text, const QColor& colour, QWidget* parent)
{
    auto* button = new QPushButton(icon + QLatin1Char(' ') + text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(40);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; color: %1; font-size: 13px; }")
            .arg(colour.name()));
    return button;
}

QWidget* separator(QWidget* parent, bool vertical)
{
    auto* line = new QWidget(parent);
    if (vertical)
        line->setFixedSize(1, 16);
    else
        line->setFixedHeight(1);
    line->setStyleSheet(palette::sheet(QStringLiteral("background: @grey93;")));
    return line;
}

} // namespace

AddressManagePage::AddressManagePage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
{
    setObjectName(QStringLiteral("AddressManagePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#AddressManagePage { background: @shop.page; }")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(look::titleBar(
        QStringLiteral("addressManage"), text(this, "title"), [this] { kit::CustomPop::pop(this); }, this));

    body_ = new QStackedWidget(this);
    auto* loading = new QWidget(body_);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* spinner = new finance::Spinner(32, kAccent, loading);
    spinner->setObjectName(QStringLiteral("addressManage.loading"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    body_->addWidget(loading);

    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("addressManage.list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("addressManage.cards"));
    holder->setStyleSheet(palette::sheet(QStringLiteral("#addressManage\\.cards { background: @shop.page; }")));
    cards_ = new QVBoxLayout(holder);
    cards_->setContentsMargins(12, 12, 12, 12);
    cards_->setSpacing(12);
    scroll->setWidget(holder);
    auto* pull = new PullIndicator(QStringLiteral("addressManage.pullIndicator"), this);
    pull->attach(scroll, [this] { return loadAddresses(true); });
    body_->addWidget(scroll);
    layout->addWidget(pull);
    layout->addWidget(body_, 1);

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(16, 8, 16, 12);
    QPushButton* add = shopWideButton(text(this, "add"), QStringLiteral("addressManage.add"), bottom);
    connect(add, &QPushButton::clicked, this, [this] { openEdit(std::nullopt); });
    bottomLayout->addWidget(add);
    layout->addWidget(bottom);
    rebuild();
    loadAddresses();
}

void AddressManagePage::rebuild()
{
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (book_.shown.isEmpty() && book_.failed) {
        // A list that could not be read is no empty list; still pullable.
        QWidget* failed = look::failedPage(
            [self = QPointer<AddressManagePage>(this)] {
                if (self)
                    self->loadAddresses();
            },
            cards_->parentWidget());
        failed->setObjectName(QStringLiteral("addressManage.loadFailed"));
        failed->setMinimumHeight(844 / 2);
        cards_->addWidget(failed);
    } else if (book_.shown.isEmpty()) {
        // The empty state, a fifth of the way down, still pullable.
        auto* empty = new QWidget(cards_->parentWidget());
        empty->setObjectName(QStringLiteral("addressManage.empty"));
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(0, 844 / 5 - 44, 0, 0);
        column->setSpacing(10);
        column->addWidget(finance::textLabel(QStringLiteral("⌀"), palette::grey80, 56), 0, Qt::AlignCenter);
        column->addWidget(finance::textLabel(text(this, "empty"), kText, 15, 500, empty), 0, Qt::AlignCenter);
        column->addWidget(finance::textLabel(text(this, "emptyHint"), kGrey, 13, 400, empty), 0, Qt::AlignCenter);
        cards_->addWidget(empty);
    }
    for (int i = 0; i < book_.shown.size(); ++i)
        cards_->addWidget(card(i, book_.shown[i]));
    cards_->addStretch();
    body_->setCurrentIndex(book_.loading ? 0 : 1);
}

QWidget* AddressManagePage::card(int i, const Address& address)
{
    auto* box = new QWidget(cards_->parentWidget());
    box->setObjectName(QStringLiteral("addressManage.card%1").arg(i));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        palette::sheet(QStringLiteral("#addressManage\\.card%1 { background: @white; border-radius: 12px; }")).arg(i));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 0);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(finance::textLabel(QStringLiteral("📍"), kAccent, 16, 400, box), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(finance::textLabel(address.contactName, kText, 15, 600, box));
    first->addWidget(finance::textLabel(address.phone, kText, 14, 400, box));
    if (address.isDefault) {
        auto* badge = new QLabel(text(this, "default"), box);
        badge->setObjectName(QStringLiteral("addressManage.badge%1").arg(i));
        badge->setStyleSheet(palette::sheet(QStringLiteral(
            "background: @shop.accent; color: @white; border-radius: 4px; padding: 1px 5px; font-size: 10px;")));
        first->addWidget(badge);
    }
    first->addStretch();
    texts->addLayout(first);
    QLabel* line = finance::textLabel(address.fullAddress(), kGrey, 13, 400, box);
    line->setObjectName(QStringLiteral("addressManage.line%1").arg(i));
    line->setWordWrap(true);
    texts->addWidget(line);
    top->addLayout(texts, 1);
    column->addLayout(top);
    column->addWidget(separator(box, false));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    QPushButton* edit = actionButton(
        QStringLiteral("addressManage.edit%1").arg(i), QStringLiteral("✎"), text(this, "edit"), kGrey, box);
    connect(edit, &QPushButton::clicked, this, [this, address] { openEdit(address); });
    actions->addWidget(edit, 1);
    actions->addWidget(separator(box, true));
    QPushButton* remove = actionButton(
        QStringLiteral("addressManage.delete%1").arg(i), QStringLiteral("🗑"), text(this, "delete"), kRed, box);
    connect(remove, &QPushButton::clicked, this, [this, address] { deleteAddress(address); });
    actions->addWidget(remove, 1);
    if (!address.isDefault) {
        actions->addWidget(separator(box, true));
        QPushButton* makeDefault = actionButton(QStringLiteral("addressManage.default%1").arg(i), QStringLiteral("✓"),
            text(this, "makeDefault"), kAccent, box);
        connect(makeDefault, &QPushButton::clicked, this, [this, address] { setDefault(address); });
        actions->addWidget(makeDefault, 1);
    }
    column->addLayout(actions);
    return box;
}

QCoro::Task<void> AddressManagePage::loadAddresses(bool)
{
    // A reload keeps the shown list; only the first load shows the spinner.
    QPointer<AddressManagePage> self(this);
    co_await initShopToken(engine_);
    if (!self)
        co_return;
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [](shellapi::ApiService& api) { return api.getAddressList(); });
    if (!self)
        co_return;
    book_.applyList(reply);
    rebuild();
}

QCoro::Task<void> AddressManagePage::openEdit(std::optional<Address> address)
{
    QPointer<AddressManagePage> self(this);
    const QVariant result = co_await AddressEditPage::open(this, std::move(address));
    if (!self || !result.isValid() || result.isNull())
        co_return;
    co_await loadAddresses(true);
}

QCoro::Task<void> AddressManagePage::deleteAddress(Address address)
{
    QPointer<AddressManagePage> self(this);
    const QVariant answer = co_await confirmDialog(this, text(this, "deleteTitle"),
        AddressBook::deleteQuestion(address), text(this, "cancel"), text(this, "delete"));
    if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    const QString id = address.id;
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [id](shellapi::ApiService& api) { return api.deleteAddress(id); });
    if (!self)
        co_return;
    if (!reply.ok) {
        showError(text(this, "deleteFailedRetry"));
    } else if (isShopSuccess(reply.body)) {
        book_.remove(id);
        rebuild();
        finance::showSnack(this, text(this, "deleted"), 2000);
    } else {
        showError(AddressBook::refusalText(reply.body, text(this, "deleteFailed")));
    }
}

QCoro::Task<void> AddressManagePage::setDefault(Address address)
{
    QPointer<AddressManagePage> self(this);
    const QJsonObject fields = AddressBook::defaultFields(address);
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [fields](shellapi::ApiService& api) { return api.updateAddress(fields); });
    if (!self)
        co_return;
    if (!reply.ok) {
        showError(text(this, "setFailedRetry"));
    } else if (isShopSuccess(reply.body)) {
        co_await loadAddresses(true);
        if (self)
            finance::showSnack(this, text(self, "madeDefault"), 2000);
    } else {
        showError(AddressBook::refusalText(reply.body, text(this, "setFailed")));
    }
}

void AddressManagePage::showError(const QString& text)
{
    kit::showToast(this, text, kit::ToastKind::error);
}

} // namespace shop
