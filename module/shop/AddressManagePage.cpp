#include "AddressManagePage.h"

#include "AddressEditPage.h"
#include "PullIndicator.h"
#include "ShopCalls.h"
#include "ShopDialog.h"
#include "ShopLook.h"
#include "ShopSheetTitle.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Toast.h"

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
    line->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    return line;
}

} // namespace

AddressManagePage::AddressManagePage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
{
    setObjectName(QStringLiteral("AddressManagePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#AddressManagePage { background: #F5F6FA; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(look::titleBar(
        QStringLiteral("addressManage"), QStringLiteral("地址管理"), [this] { kit::CustomPop::pop(this); }, this));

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
    holder->setStyleSheet(QStringLiteral("#addressManage\\.cards { background: #F5F6FA; }"));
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
    QPushButton* add = shopWideButton(QStringLiteral("＋ 新增收货地址"), QStringLiteral("addressManage.add"), bottom);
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
    if (book_.shown.isEmpty()) {
        // The empty state, a fifth of the way down, still pullable.
        auto* empty = new QWidget(cards_->parentWidget());
        empty->setObjectName(QStringLiteral("addressManage.empty"));
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(0, 844 / 5 - 44, 0, 0);
        column->setSpacing(10);
        column->addWidget(finance::textLabel(QStringLiteral("⌀"), QColor(0xCC, 0xCC, 0xCC), 56), 0, Qt::AlignCenter);
        column->addWidget(
            finance::textLabel(QStringLiteral("暂无收货地址"), kText, 15, 500, empty), 0, Qt::AlignCenter);
        column->addWidget(finance::textLabel(QStringLiteral("点击下方按钮添加您的收货地址"), kGrey, 13, 400, empty), 0,
            Qt::AlignCenter);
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
    box->setStyleSheet(QStringLiteral("#addressManage\\.card%1 { background: white; border-radius: 12px; }").arg(i));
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
        auto* badge = new QLabel(QStringLiteral("默认"), box);
        badge->setObjectName(QStringLiteral("addressManage.badge%1").arg(i));
        badge->setStyleSheet(QStringLiteral(
            "background: #5669FF; color: white; border-radius: 4px; padding: 1px 5px; font-size: 10px;"));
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
        QStringLiteral("addressManage.edit%1").arg(i), QStringLiteral("✎"), QStringLiteral("编辑"), kGrey, box);
    connect(edit, &QPushButton::clicked, this, [this, address] { openEdit(address); });
    actions->addWidget(edit, 1);
    actions->addWidget(separator(box, true));
    QPushButton* remove = actionButton(
        QStringLiteral("addressManage.delete%1").arg(i), QStringLiteral("🗑"), QStringLiteral("删除"), kRed, box);
    connect(remove, &QPushButton::clicked, this, [this, address] { deleteAddress(address); });
    actions->addWidget(remove, 1);
    if (!address.isDefault) {
        actions->addWidget(separator(box, true));
        QPushButton* makeDefault = actionButton(QStringLiteral("addressManage.default%1").arg(i), QStringLiteral("✓"),
            QStringLiteral("设为默认"), kAccent, box);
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
    const QVariant answer = co_await confirmDialog(this, QStringLiteral("删除地址"),
        AddressBook::deleteQuestion(address), QStringLiteral("取消"), QStringLiteral("删除"));
    if (!self || answer.typeId() != QMetaType::Bool || !answer.toBool())
        co_return;
    const QString id = address.id;
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [id](shellapi::ApiService& api) { return api.deleteAddress(id); });
    if (!self)
        co_return;
    if (!reply.ok) {
        showError(QStringLiteral("删除失败，请重试"));
    } else if (isShopSuccess(reply.body)) {
        book_.remove(id);
        rebuild();
        finance::showSnack(this, QStringLiteral("地址已删除"), 2000);
    } else {
        showError(AddressBook::refusalText(reply.body, QStringLiteral("删除失败")));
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
        showError(QStringLiteral("设置失败，请重试"));
    } else if (isShopSuccess(reply.body)) {
        co_await loadAddresses(true);
        if (self)
            finance::showSnack(this, QStringLiteral("已设为默认地址"), 2000);
    } else {
        showError(AddressBook::refusalText(reply.body, QStringLiteral("设置失败")));
    }
}

void AddressManagePage::showError(const QString& text)
{
    kit::showToast(this, text, kit::ToastKind::error);
}

} // namespace shop
