#include "redpacket/GroupRedPacketSendViewController.h"

#include "app/ProductTokens.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Log.h"
#include "os/UserDefaults.h"
#include "redpacket/RedPacketAccount.h"
#include "redpacket/RedPacketBarLooks.h"
#include "redpacket/RedPacketPayment.h"
#include "redpacket/RedPacketTexts.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using redpackettexts::text;

namespace {
// The current token, the stored one, else the user default.
QString name(const char* part)
{
    return QStringLiteral("redPacketGroup.") + QLatin1String(part);
}
} // namespace

GroupRedPacketSendViewController::GroupRedPacketSendViewController()
    : rules_(std::make_unique<RedPacketSendRules>(RedPacketSendRules::Group, QString(), 0))
    , payment_(new RedPacketPayment(
          [] { return redpacketaccount::productToken(QStringLiteral("GroupRedPacketSend"), true); }, this))
{
    setObjectName(QStringLiteral("GroupRedPacketSendViewController"));
    setTitle(text("title_group"));
    QPointer<GroupRedPacketSendViewController> weak(this);
    setLeftBarButtonItem(BarButtonItem { QStringLiteral("✕"), {}, [weak] {
                                            if (weak)
                                                weak->dismissViewController(true);
                                        } });
    connect(payment_, &RedPacketPayment::stateChanged, this,
        [this] { RedPacketPayment::showOnSendButton(payment_->state(), send_); });
    connect(payment_, &RedPacketPayment::failed, this, &GroupRedPacketSendViewController::showToast);
    connect(payment_, &RedPacketPayment::paid, this, [weak](const QString& json) {
        if (!weak)
            return;
        Log::info(QStringLiteral("【群红包】支付成功"));
        if (weak->completion)
            weak->completion(json);
        weak->dismissViewController(true);
    });
}

void GroupRedPacketSendViewController::setGroupId(const QString& groupId)
{
    auto next = std::make_unique<RedPacketSendRules>(RedPacketSendRules::Group, groupId, rules_->memberCount());
    next->setCurrentType(rules_->currentType());
    rules_ = std::move(next);
}

void GroupRedPacketSendViewController::setMemberCount(int memberCount)
{
    auto next = std::make_unique<RedPacketSendRules>(RedPacketSendRules::Group, rules_->toId(), memberCount);
    next->setCurrentType(rules_->currentType());
    rules_ = std::move(next);
}

void GroupRedPacketSendViewController::viewDidLoad()
{
    QWidget* page = view();
    page->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QLabel { color: @redpacket.text; font-size: 14px; }"
        "QLineEdit { background: @redpacket.chip; border: none; border-radius: 8px; padding: 8px; "
        "color: @redpacket.text; }"
        "#redPacketGroup\\.total { font-size: 30px; font-weight: bold; }"
        "#redPacketGroup\\.hint, #redPacketGroup\\.footer { color: @redpacket.grey; font-size: 12px; }"
        "#redPacketGroup\\.send { background: @redpacket.red; color: @white; border-radius: 22px; min-height: 44px; }"
        "#redPacketGroup\\.send:disabled { background: @redpacket.grey; }"
        "#redPacketGroup\\.member { background: @redpacket.chip; border: none; border-radius: 8px; padding: 8px; "
        "color: @redpacket.grey; text-align: right; }"
        "QPushButton[chip=\"on\"] { background: @redpacket.red; color: @white; border: none; border-radius: 8px; "
        "padding: 6px; }"
        "QPushButton[chip=\"off\"] { background: @redpacket.chip; color: @redpacket.grey; border: none; "
        "border-radius: 8px; padding: 6px; }")));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 60, 20, 20);
    column->setSpacing(12);
    column->addWidget(new QLabel(text("group_type_label"), page));
    auto* types = new QHBoxLayout;
    const std::pair<int, const char*> list[] = { { RedPacketSendRules::Lucky, "type_lucky" },
        { RedPacketSendRules::Normal, "type_normal" }, { RedPacketSendRules::Exclusive, "type_exclusive" } };
    for (const auto& [type, key] : list) {
        auto* b = new QPushButton(text(key), page);
        b->setObjectName(name("type") + QString::number(type));
        b->setProperty("packetType", type);
        connect(b, &QPushButton::clicked, this, [this, type] {
            rules_->setCurrentType(type);
            updateUIForType();
        });
        typeButtons_.append(b);
        types->addWidget(b);
    }
    column->addLayout(types);
    member_ = new QPushButton(
        text("member_label") + QStringLiteral("    ") + text("group_choose") + QStringLiteral(" ›"), page);
    member_->setObjectName(name("member"));
    connect(member_, &QPushButton::clicked, this, &GroupRedPacketSendViewController::selectExclusiveMember);
    column->addWidget(member_);
    countRow_ = new QWidget(page);
    auto* countLine = new QHBoxLayout(countRow_);
    countLine->setContentsMargins(0, 0, 0, 0);
    countLine->addWidget(new QLabel(text("count_label"), countRow_));
    count_ = new QLineEdit(countRow_);
    count_->setObjectName(name("count"));
    count_->setPlaceholderText(text("count_placeholder"));
    countLine->addWidget(count_, 1);
    countLine->addWidget(new QLabel(text("count_unit"), countRow_));
    column->addWidget(countRow_);
    auto* amountLine = new QHBoxLayout;
    amountTitle_ = new QLabel(page);
    amountTitle_->setObjectName(name("amountTitle"));
    amount_ = new QLineEdit(page);
    amount_->setObjectName(name("amount"));
    amount_->setPlaceholderText(QStringLiteral("0.00"));
    amountLine->addWidget(amountTitle_);
    amountLine->addWidget(amount_, 1);
    amountLine->addWidget(new QLabel(QStringLiteral("USDT"), page));
    column->addLayout(amountLine);
    message_ = new QLineEdit(page);
    message_->setObjectName(name("message"));
    message_->setPlaceholderText(text("greeting"));
    column->addWidget(message_);
    auto* yuan = new QLabel(QStringLiteral("￥"), page);
    yuan->setAlignment(Qt::AlignCenter);
    column->addWidget(yuan);
    total_ = new QLabel(QStringLiteral("0.00"), page);
    total_->setObjectName(name("total"));
    total_->setAlignment(Qt::AlignCenter);
    column->addWidget(total_);
    hint_ = new QLabel(page);
    hint_->setObjectName(name("hint"));
    hint_->setAlignment(Qt::AlignCenter);
    column->addWidget(hint_);
    send_ = new QPushButton(text("send"), page);
    send_->setObjectName(name("send"));
    connect(send_, &QPushButton::clicked, this, &GroupRedPacketSendViewController::sendButtonTapped);
    column->addWidget(send_);
    auto* footer = new QLabel(text("footer"), page);
    footer->setObjectName(name("footer"));
    footer->setAlignment(Qt::AlignCenter);
    column->addWidget(footer);
    column->addStretch(1);
    for (QLineEdit* field : { count_, amount_ })
        connect(field, &QLineEdit::textChanged, this, &GroupRedPacketSendViewController::updateAmountDisplay);
    updateUIForType();
}

void GroupRedPacketSendViewController::updateUIForType()
{
    const bool exclusive = rules_->currentType() == RedPacketSendRules::Exclusive;
    member_->setVisible(exclusive);
    countRow_->setVisible(!exclusive);
    amountTitle_->setText(rules_->amountTitle());
    for (QPushButton* b : typeButtons_) {
        b->setProperty("chip", b->property("packetType").toInt() == rules_->currentType() ? "on" : "off");
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
    updateAmountDisplay();
}

void GroupRedPacketSendViewController::updateAmountDisplay()
{
    rules_->amountText = amount_->text();
    rules_->countText = count_->text();
    total_->setText(rules_->total().toFixed(2, base::Decimal::Rounding::HalfAwayFromZero));
    hint_->setText(rules_->hintLine());
}

void GroupRedPacketSendViewController::selectExclusiveMember()
{
    auto* prompt = new AlertController(text("group_prompt_title"), text("group_prompt_message"));
    QLineEdit* field = prompt->addTextField([](QLineEdit* f) {
        f->setPlaceholderText(text("group_prompt_placeholder"));
        f->setInputMethodHints(Qt::ImhDigitsOnly);
    });
    QPointer<QLineEdit> typed(field);
    QPointer<GroupRedPacketSendViewController> weak(this);
    prompt->addAction(AlertAction { text("page_ok"), AlertAction::Style::Default, [weak, typed] {
                                       if (weak && typed)
                                           weak->chooseReceiver(typed->text());
                                   } });
    prompt->addAction(AlertAction { text("cancel"), AlertAction::Style::Cancel, {} });
    presentViewController(prompt, true);
}

void GroupRedPacketSendViewController::chooseReceiver(const QString& uid)
{
    if (uid.isEmpty())
        return;
    const QString nickname = text("user_uid").arg(uid);
    rules_->setExclusiveMember(uid, nickname);
    member_->setText(text("member_label") + QStringLiteral("    ") + nickname);
    member_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @redpacket.text;")));
}

void GroupRedPacketSendViewController::sendButtonTapped()
{
    updateAmountDisplay();
    rules_->messageText = message_->text();
    const QString token = redpacketaccount::productToken(QStringLiteral("GroupRedPacketSend"), true);
    const RedPacketSendRules::CheckResult result = rules_->check(
        IMClientManager::sharedInstance().localUserInfo() != nullptr, !token.isEmpty(), "group_err_no_token");
    if (!result.error.isEmpty()) {
        showToast(result.error);
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    RedPacketSendRules::CreateRequest request = rules_->createRequest(result.confirmed, me->user_uid(), token);
    request.currency = QStringLiteral("USDT");
    // This page never writes the exclusive receiver into the message.
    const RedPacketSendRules rules = *rules_;
    payment_->start(request, [rules, request](const QString& packetId, const QString& tradeNo) {
        RedPacketContent c = rules.content(request, packetId, tradeNo);
        c.exclusiveUid.clear();
        return c;
    });
}

void GroupRedPacketSendViewController::showToast(const QString& message)
{
    Toast::showText(message, view(), {}, {}, 1500);
}

void GroupRedPacketSendViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->navigationBar()->setAppearance(redpacketbar::red());
}
