#include "redpacket/RedPacketSendViewController.h"

#include "app/ProductTokens.h"
#include "base/Decimal.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/core/ClientCoreSDK.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Log.h"
#include "os/UserDefaults.h"
#include "redpacket/RedPacketAccount.h"
#include "redpacket/RedPacketPayment.h"
#include "redpacket/RedPacketTexts.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/ProgressHUD.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using redpackettexts::text;

namespace {
// The current token, the stored one, else the user default.
} // namespace

QValidator::State RedPacketAmountValidator::validate(QString& input, int&) const
{
    for (const QChar c : input)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return Invalid;
    const QStringList parts = input.split(QLatin1Char('.'));
    if (parts.size() > 2 || (parts.size() == 2 && parts[1].size() > 2))
        return Invalid;
    return Acceptable;
}

RedPacketSendViewController* RedPacketSendViewController::viewControllerWithToId(const QString& toId, int chatType)
{
    return new RedPacketSendViewController(toId, chatType);
}

RedPacketSendViewController::RedPacketSendViewController(const QString& toId, int chatType)
    : toId_(toId)
    , chatType_(chatType)
    , payment_(new RedPacketPayment(
          [] { return redpacketaccount::productToken(QStringLiteral("RedPacketSend"), true); }, this))
{
    setObjectName(QStringLiteral("RedPacketSendViewController"));
    setTitle(text("title_single"));
    payment_->setPolicy(RedPacketPayment::Policy { 120, true, "page_err_timeout", "page_err_network" });
    QPointer<RedPacketSendViewController> weak(this);
    setLeftBarButtonItem(BarButtonItem { text("cancel"), {}, [weak] {
                                            if (weak)
                                                weak->dismissViewController(true);
                                        } });
    connect(payment_, &RedPacketPayment::stateChanged, this, [this] {
        RedPacketPayment::showOnSendButton(payment_->state(), send_);
        ProgressHUD::hideHUDForView(view(), false);
        if (payment_->state() == RedPacketPayment::State::Creating)
            ProgressHUD::showHUDAddedTo(view())->setLabelText(text("page_creating"));
        if (payment_->state() == RedPacketPayment::State::Waiting)
            ProgressHUD::showHUDAddedTo(view())->setLabelText(
                text("page_waiting") + QLatin1Char('\n') + text("page_waiting_detail"));
    });
    connect(payment_, &RedPacketPayment::failed, this, &RedPacketSendViewController::showAlert);
    connect(payment_, &RedPacketPayment::paid, this, [weak](const QString& json) {
        if (!weak)
            return;
        ProgressHUD::hideHUDForView(weak->view(), false);
        Log::info(QStringLiteral("【红包】支付成功: packetId=%1").arg(weak->payment_->pendingPacketId()));
        ProgressHUD::showCheckmark(
            weak->view(), text("page_sent"),
            [weak, json] {
                if (!weak)
                    return;
                if (weak->completion)
                    weak->completion(true, json, QString());
                weak->dismissViewController(true);
            },
            1500);
    });
}

QString RedPacketSendViewController::checkAmount(const QString& amount)
{
    if (amount.isEmpty())
        return text("err_amount_empty");
    const std::optional<base::Decimal> value = base::Decimal::parseFixed(amount);
    if (!value || *value <= base::Decimal())
        return text("page_err_format");
    if (*value > base::Decimal(200))
        return text("page_err_over");
    return {};
}

void RedPacketSendViewController::viewDidLoad()
{
    QWidget* page = view();
    page->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "#redPacketPage\\.card { background: @redpacket.red; border-radius: 12px; }"
        "#redPacketPage\\.card QLineEdit { background: @white; border: none; border-radius: 8px; padding: 10px; "
        "color: @redpacket.text; font-size: 15px; }"
        "#redPacketPage\\.display { color: @white; font-size: 36px; font-weight: bold; }"
        "#redPacketPage\\.send { background: @redpacket.gold; color: @redpacket.openTitle; border-radius: 22px; "
        "min-height: 44px; font-size: 16px; }"
        "#redPacketPage\\.note { color: @redpacket.grey; font-size: 12px; }")));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    auto* card = new QWidget(page);
    card->setObjectName(QStringLiteral("redPacketPage.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 20, 16, 20);
    lines->setSpacing(14);
    amount_ = new QLineEdit(card);
    amount_->setObjectName(QStringLiteral("redPacketPage.amount"));
    amount_->setPlaceholderText(text("page_amount_placeholder"));
    amount_->setValidator(new RedPacketAmountValidator(amount_));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* amountRow = new QHBoxLayout;
    auto* currency = new QLabel(QStringLiteral("USDT"), card);
    currency->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white;")));
    amountRow->addWidget(currency);
    amountRow->addWidget(amount_, 1);
    lines->addLayout(amountRow);
    display_ = new QLabel(QStringLiteral("0.00"), card);
    display_->setObjectName(QStringLiteral("redPacketPage.display"));
    display_->setAlignment(Qt::AlignCenter);
    lines->addWidget(display_);
    message_ = new QLineEdit(card);
    message_->setObjectName(QStringLiteral("redPacketPage.message"));
    message_->setPlaceholderText(text("greeting"));
    lines->addWidget(message_);
    send_ = new QPushButton(text("send"), card);
    send_->setObjectName(QStringLiteral("redPacketPage.send"));
    lines->addWidget(send_);
    column->addWidget(card);
    auto* note = new QLabel(text("page_note"), page);
    note->setObjectName(QStringLiteral("redPacketPage.note"));
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch(1);
    connect(amount_, &QLineEdit::textChanged, this, &RedPacketSendViewController::amountChanged);
    connect(send_, &QPushButton::clicked, this, &RedPacketSendViewController::sendButtonTapped);
}

void RedPacketSendViewController::amountChanged()
{
    if (amount_->text().isEmpty()) {
        display_->setText(QStringLiteral("0.00"));
        return;
    }
    if (const std::optional<base::Decimal> value = base::Decimal::parseFixed(amount_->text()))
        display_->setText(value->toFixed(2, base::Decimal::Rounding::HalfAwayFromZero));
}

void RedPacketSendViewController::sendButtonTapped()
{
    view()->setFocus();
    const QString amount = amount_->text();
    if (const QString error = checkAmount(amount); !error.isEmpty()) {
        showAlert(error);
        return;
    }
    const QString greeting = message_->text().isEmpty() ? text("greeting") : message_->text();
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me) {
        showAlert(text("err_no_im"));
        return;
    }
    const QString token = redpacketaccount::productToken(QStringLiteral("RedPacketSend"), true);
    if (token.isEmpty()) {
        showAlert(text("err_no_token"));
        return;
    }
    RedPacketSendRules::CreateRequest request;
    request.toId = toId_;
    request.amount = amount;
    request.currency = QStringLiteral("USDT");
    request.message = greeting;
    request.imUid = me->user_uid();
    request.tolvanaToken = token;
    const QString sender = ClientCoreSDK::sharedInstance().currentLoginUserId();
    payment_->start(request, [request, sender](const QString& packetId, const QString&) {
        RedPacketContent c;
        c.packetId = packetId;
        c.amount = request.amount;
        c.currency = request.currency;
        c.message = request.message;
        c.senderUid = sender;
        c.withTradeNo = false;
        return c;
    });
}

void RedPacketSendViewController::showAlert(const QString& message)
{
    auto* alert = new AlertController(text("page_tip"), message);
    alert->addAction(AlertAction { text("page_ok"), AlertAction::Style::Default, {} });
    presentViewController(alert, true);
}
