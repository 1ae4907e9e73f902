#include "redpacket/RedPacketSendSheetView.h"

#include "app/ProductTokens.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Network.h"
#include "redpacket/RedPacketAccount.h"
#include "redpacket/RedPacketAmounts.h"
#include "redpacket/RedPacketMemberPicker.h"
#include "redpacket/RedPacketPayment.h"
#include "redpacket/RedPacketTexts.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"
#include "ui/Toast.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

using redpackettexts::text;

namespace {

QString name(const char* part)
{
    return QStringLiteral("redPacketSend.") + QLatin1String(part);
}

QLabel* label(const QString& text, QWidget* parent, const char* objectName = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (objectName)
        l->setObjectName(name(objectName));
    return l;
}

// The product API's user record, on the sheet's own client.
QUrl userTokenUrl()
{
    QUrl url(Config::instance().string(QStringLiteral("account.baseUrl")));
    url.setPath(url.path() + QStringLiteral("/api/user/usertoken"));
    return url;
}
} // namespace

RedPacketSendSheetView* RedPacketSendSheetView::sheetForSingleChatWithToId(const QString& toId)
{
    return new RedPacketSendSheetView(RedPacketSendRules::Single, toId, 0);
}

RedPacketSendSheetView* RedPacketSendSheetView::sheetForGroupChatWithGroupId(const QString& groupId, int memberCount)
{
    return new RedPacketSendSheetView(RedPacketSendRules::Group, groupId, memberCount);
}

RedPacketSendSheetView::RedPacketSendSheetView(
    RedPacketSendRules::ChatType chatType, const QString& toId, int memberCount)
    : RedPacketOverlay(QStringLiteral("redPacketSend.background"))
    , rules_(chatType, toId, memberCount)
{
    setObjectName(QStringLiteral("redPacketSendSheet"));
    payment_ = new RedPacketPayment(
        [] { return redpacketaccount::productToken(QStringLiteral("RedPacketSendSheet"), false); }, this);
    connect(payment_, &RedPacketPayment::stateChanged, this, &RedPacketSendSheetView::updateSendButton);
    connect(payment_, &RedPacketPayment::failed, this, &RedPacketSendSheetView::showToast);
    connect(payment_, &RedPacketPayment::paid, this, [this](const QString& json) {
        if (completion)
            completion(json);
        dismiss();
    });
    setupUI();
}

void RedPacketSendSheetView::setupUI()
{
    setStyleSheet(hostpalette::sheet(QStringLiteral(
        "#redPacketSend\\.background { background: @redpacket.dim; }"
        "#redPacketSend\\.panel { background: @white; border-top-left-radius: 16px; border-top-right-radius: 16px; }"
        "QLabel { color: @redpacket.text; font-size: 14px; }"
        "#redPacketSend\\.title { font-size: 17px; font-weight: bold; }"
        "#redPacketSend\\.hint, #redPacketSend\\.footer, #redPacketSend\\.currencyLoading { color: @redpacket.grey; "
        "font-size: 12px; }"
        "#redPacketSend\\.total { font-size: 28px; font-weight: bold; }"
        "#redPacketSend\\.badge { background: @redpacket.red; color: @white; border-radius: 14px; font-weight: bold; }"
        "QLineEdit { border: none; background: @redpacket.chip; border-radius: 8px; padding: 8px; font-size: 15px; "
        "color: @redpacket.text; }"
        "#redPacketSend\\.amount { color: @redpacket.red; font-size: 22px; font-weight: bold; }"
        "#redPacketSend\\.send { background: @redpacket.red; color: @white; border-radius: 22px; font-size: 16px; "
        "min-height: 44px; }"
        "#redPacketSend\\.send:disabled { background: @redpacket.grey; }"
        "#redPacketSend\\.close { border: none; color: @redpacket.grey; font-size: 20px; }"
        "QPushButton[chip=\"on\"] { background: @redpacket.red; color: @white; border: none; border-radius: 8px; "
        "padding: 4px 6px; }"
        "QPushButton[chip=\"off\"] { background: @redpacket.chip; color: @redpacket.grey; border: none; "
        "border-radius: 8px; padding: 4px 6px; }"
        "#redPacketSend\\.memberRow { background: @redpacket.chip; border-radius: 8px; }"
        "#redPacketSend\\.memberAvatar { background: @redpacket.gold; border-radius: 15px; }")));

    panel_ = new QWidget(this);
    panel_->setObjectName(name("panel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->installEventFilter(this);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* badge = label(QStringLiteral("¥"), panel_, "badge");
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    title_ = label(rules_.title(), panel_, "title");
    auto* close = new QPushButton(QStringLiteral("✕"), panel_);
    close->setObjectName(name("close"));
    connect(close, &QPushButton::clicked, this, &RedPacketSendSheetView::dismiss);
    header->addWidget(badge);
    header->addWidget(title_, 1);
    header->addWidget(close);
    column->addLayout(header);

    typeRow_ = new QWidget(panel_);
    auto* types = new QHBoxLayout(typeRow_);
    types->setContentsMargins(0, 0, 0, 0);
    const std::pair<int, const char*> typeList[] = { { RedPacketSendRules::Lucky, "type_lucky" },
        { RedPacketSendRules::Normal, "type_normal" }, { RedPacketSendRules::Exclusive, "type_exclusive" } };
    for (const auto& [type, key] : typeList) {
        auto* b = new QPushButton(text(key), typeRow_);
        b->setObjectName(name("type") + QString::number(type));
        b->setProperty("packetType", type);
        b->setMinimumHeight(34);
        connect(b, &QPushButton::clicked, this, [this, type] {
            rules_.setCurrentType(type);
            updateUIForPacketType();
        });
        typeButtons_.append(b);
        types->addWidget(b);
    }
    column->addWidget(typeRow_);

    column->addWidget(label(text("currency_label"), panel_));
    auto* scroll = new QScrollArea(panel_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(52);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    currencyStrip_ = new QWidget(scroll);
    currencyLayout_ = new QHBoxLayout(currencyStrip_);
    currencyLayout_->setContentsMargins(4, 0, 4, 0);
    currencyLayout_->setSpacing(8);
    currencyLayout_->addWidget(label(text("currency_loading"), currencyStrip_, "currencyLoading"));
    currencyLayout_->addStretch(1);
    scroll->setWidget(currencyStrip_);
    column->addWidget(scroll);
    currencyScroll_ = scroll;
    currencyFailed_ = LoadFailedView::standard([this] { fetchWalletCurrencies(); }, panel_);
    currencyFailed_->setObjectName(name("currencyFailed"));
    currencyFailed_->setFixedHeight(96);
    currencyFailed_->hide();
    column->addWidget(currencyFailed_);

    memberRow_ = new QWidget(panel_);
    memberRow_->setObjectName(name("memberRow"));
    memberRow_->setAttribute(Qt::WA_StyledBackground);
    memberRow_->setCursor(Qt::PointingHandCursor);
    memberRow_->installEventFilter(this);
    auto* member = new QHBoxLayout(memberRow_);
    member->addWidget(label(text("member_label"), memberRow_));
    memberLabel_ = label(text("member_choose"), memberRow_, "memberLabel");
    memberLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    member->addWidget(memberLabel_, 1);
    memberAvatar_ = label(QString(), memberRow_, "memberAvatar");
    memberAvatar_->setFixedSize(30, 30);
    memberAvatar_->hide();
    member->addWidget(memberAvatar_);
    column->addWidget(memberRow_);

    countRow_ = new QWidget(panel_);
    auto* count = new QHBoxLayout(countRow_);
    count->setContentsMargins(0, 0, 0, 0);
    count->addWidget(label(text("count_label"), countRow_));
    countField_ = new QLineEdit(countRow_);
    countField_->setObjectName(name("count"));
    countField_->setPlaceholderText(text("count_placeholder"));
    countField_->setInputMethodHints(Qt::ImhDigitsOnly);
    count->addWidget(countField_, 1);
    count->addWidget(label(text("count_unit"), countRow_));
    column->addWidget(countRow_);

    auto* amount = new QHBoxLayout;
    amountTitle_ = label(rules_.amountTitle(), panel_, "amountTitle");
    amountField_ = new QLineEdit(panel_);
    amountField_->setObjectName(name("amount"));
    amountField_->setPlaceholderText(QStringLiteral("0.00"));
    amountField_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    currencyLabel_ = label(rules_.selectedCurrency(), panel_, "currencyLabel");
    amount->addWidget(amountTitle_);
    amount->addWidget(amountField_, 1);
    amount->addWidget(currencyLabel_);
    column->addLayout(amount);

    messageField_ = new QLineEdit(panel_);
    messageField_->setObjectName(name("message"));
    messageField_->setPlaceholderText(text("greeting"));
    column->addWidget(messageField_);

    total_ = label(QStringLiteral("¥ 0.00"), panel_, "total");
    total_->setAlignment(Qt::AlignCenter);
    hint_ = label(QString(), panel_, "hint");
    hint_->setAlignment(Qt::AlignCenter);
    column->addWidget(total_);
    column->addWidget(hint_);
    column->addStretch(1);

    send_ = new QPushButton(text("send"), panel_);
    send_->setObjectName(name("send"));
    connect(send_, &QPushButton::clicked, this, &RedPacketSendSheetView::sendButtonTapped);
    column->addWidget(send_);
    auto* footer = label(text("footer"), panel_, "footer");
    footer->setAlignment(Qt::AlignCenter);
    column->addWidget(footer);

    for (QLineEdit* field : { countField_, amountField_ })
        connect(field, &QLineEdit::textChanged, this, &RedPacketSendSheetView::updateAmountDisplay);
    for (QLineEdit* field : { countField_, amountField_, messageField_ })
        connect(field, &QLineEdit::returnPressed, field, &QWidget::clearFocus);

    fetchWalletCurrencies();
}

void RedPacketSendSheetView::fetchWalletCurrencies()
{
    showCurrencyFailure(false);
    const QString token = redpacketaccount::productToken(QStringLiteral("RedPacketSendSheet"), false);
    if (token.isEmpty()) {
        Log::info(QStringLiteral("【红包】Tolvana token 为空，使用默认币种"));
        rules_.setWalletCurrencies(RedPacketSendRules::defaultCurrencies());
        populateCurrencyButtons();
        return;
    }
    if (!network_)
        network_ = new net::AccessManager(this);
    net::Request request(userTokenUrl());
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader(net::Header::ContentType, QStringLiteral("application/json"));
    request.setTransferTimeout(10000);
    net::Reply* reply = network_->get(request);
    QPointer<RedPacketSendSheetView> weak(this);
    connect(reply, &net::Reply::finished, this, [weak, reply] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        if (reply->error() != net::Reply::NoError || body.isEmpty())
            Log::info(QStringLiteral("【红包】获取钱包币种失败: %1").arg(reply->errorString()));
        const std::optional<QList<RedPacketSendRules::Currency>> list
            = reply->error() == net::Reply::NoError ? RedPacketSendRules::currenciesFromUserRecord(body) : std::nullopt;
        DispatchQueue::main().async([weak, list] {
            if (!weak)
                return;
            if (!list) {
                weak->showCurrencyFailure(true);
                return;
            }
            weak->rules_.setWalletCurrencies(*list);
            weak->populateCurrencyButtons();
        });
    });
}

void RedPacketSendSheetView::showCurrencyFailure(bool failed)
{
    currenciesFailed_ = failed;
    currencyScroll_->setVisible(!failed);
    currencyFailed_->setVisible(failed);
}

void RedPacketSendSheetView::populateCurrencyButtons()
{
    while (QLayoutItem* item = currencyLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    currencyButtons_.clear();
    const QList<RedPacketSendRules::Currency> list = rules_.walletCurrencies();
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto* b = new QPushButton(list[i].symbol + QLatin1Char('\n') + list[i].balance, currencyStrip_);
        b->setObjectName(name("currency") + QString::number(i));
        b->setProperty("tag", int(5000 + i));
        b->setFixedSize(std::max(int(10 * list[i].symbol.size() + 24), 60), 44);
        const QString symbol = list[i].symbol;
        connect(b, &QPushButton::clicked, this, [this, symbol] {
            rules_.setSelectedCurrency(symbol);
            updateCurrencyButtons();
            updateAmountDisplay();
        });
        currencyButtons_.append(b);
        currencyLayout_->addWidget(b);
    }
    currencyLayout_->addStretch(1);
    updateCurrencyButtons();
    updateAmountDisplay();
}

void RedPacketSendSheetView::updateCurrencyButtons()
{
    currencyLabel_->setText(rules_.selectedCurrency());
    const QList<RedPacketSendRules::Currency> list = rules_.walletCurrencies();
    for (qsizetype i = 0; i < currencyButtons_.size() && i < list.size(); ++i) {
        currencyButtons_[i]->setProperty("chip", list[i].symbol == rules_.selectedCurrency() ? "on" : "off");
        currencyButtons_[i]->style()->unpolish(currencyButtons_[i]);
        currencyButtons_[i]->style()->polish(currencyButtons_[i]);
    }
}

void RedPacketSendSheetView::updateTypeButtons()
{
    for (QPushButton* b : typeButtons_) {
        b->setProperty("chip", b->property("packetType").toInt() == rules_.currentType() ? "on" : "off");
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
}

void RedPacketSendSheetView::updateUIForPacketType()
{
    title_->setText(rules_.title());
    typeRow_->setVisible(rules_.showsTypeRow());
    memberRow_->setVisible(rules_.showsMemberRow());
    countRow_->setVisible(rules_.showsCountRow());
    amountTitle_->setText(rules_.amountTitle());
    updateTypeButtons();
    updateAmountDisplay();
}

void RedPacketSendSheetView::updateAmountDisplay()
{
    rules_.amountText = amountField_->text();
    rules_.countText = countField_->text();
    total_->setText(rules_.totalLine());
    hint_->setText(rules_.hintLine());
}

void RedPacketSendSheetView::show(QWidget* window)
{
    updateUIForPacketType();
    attach(window);
    QInputMethod* keyboard = QGuiApplication::inputMethod();
    connect(keyboard, &QInputMethod::visibleChanged, this, &RedPacketSendSheetView::inputPanelChanged);
    connect(keyboard, &QInputMethod::keyboardRectangleChanged, this, &RedPacketSendSheetView::inputPanelChanged);
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(300);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(1.0);
    // Drawn without the effect once it is in.
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        if (!dismissing_)
            setGraphicsEffect(nullptr);
    });
    fadeIn_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void RedPacketSendSheetView::dismiss()
{
    if (dismissing_)
        return;
    dismissing_ = true;
    if (fadeIn_)
        fadeIn_->stop();
    // Whatever answers the payment still gets no longer reach the sheet.
    disconnect(payment_, nullptr, this, nullptr);
    payment_->release(completion);
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    disconnect(QGuiApplication::inputMethod(), nullptr, this, nullptr);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    auto* out = new QParallelAnimationGroup(this);
    auto* fade = new QPropertyAnimation(effect, "opacity", out);
    fade->setDuration(250);
    fade->setEndValue(0.0);
    auto* slide = new QPropertyAnimation(panel_, "pos", out);
    slide->setDuration(250);
    slide->setEndValue(QPoint(0, height()));
    out->addAnimation(fade);
    out->addAnimation(slide);
    connect(out, &QParallelAnimationGroup::finished, this, [this] { RedPacketOverlay::dismiss(); });
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

int RedPacketSendSheetView::panelTop(int windowHeight, int panelHeight, int keyboardTop)
{
    if (keyboardTop < 0)
        return windowHeight - panelHeight;
    return std::max(0, std::min(keyboardTop, windowHeight) - panelHeight);
}

void RedPacketSendSheetView::keyboardFrameChanged(const QRectF& keyboardFrameGlobal)
{
    keyboardTop_ = keyboardFrameGlobal.isEmpty() ? -1 : mapFromGlobal(keyboardFrameGlobal.topLeft().toPoint()).y();
    placePanel();
}

void RedPacketSendSheetView::inputPanelChanged()
{
    const QInputMethod* keyboard = QGuiApplication::inputMethod();
    keyboardFrameChanged(keyboard->isVisible() ? keyboard->keyboardRectangle() : QRectF());
}

void RedPacketSendSheetView::placePanel()
{
    if (dismissing_)
        return;
    const int h = height() * 7 / 10;
    panel_->setGeometry(0, panelTop(height(), h, keyboardTop_), width(), h);
}

void RedPacketSendSheetView::resizeEvent(QResizeEvent* event)
{
    RedPacketOverlay::resizeEvent(event);
    placePanel();
    if (confirm_)
        confirm_->setGeometry(rect());
}

bool RedPacketSendSheetView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == memberRow_) {
            selectExclusiveMember();
            return true;
        }
        if (watched == panel_ && focusWidget())
            focusWidget()->clearFocus();
    }
    return RedPacketOverlay::eventFilter(watched, event);
}

void RedPacketSendSheetView::showToast(const QString& message)
{
    Toast* toast = Toast::showText(message, this, {}, {}, 1900);
    if (toast)
        toast->setBackground(hostpalette::redpacket::toast);
}

void RedPacketSendSheetView::sendButtonTapped()
{
    updateAmountDisplay();
    rules_.messageText = messageField_->text();
    const RedPacketSendRules::CheckResult result
        = rules_.check(IMClientManager::sharedInstance().localUserInfo() != nullptr,
            !redpacketaccount::productToken(QStringLiteral("RedPacketSendSheet"), false).isEmpty());
    if (!result.error.isEmpty()) {
        showToast(result.error);
        return;
    }
    if (currenciesFailed_) {
        showToast(LanguageManager::sharedManager().localizedString(QStringLiteral("general_load_failed")));
        return;
    }
    showConfirmDialog(result.confirmed);
}

void RedPacketSendSheetView::showConfirmDialog(const RedPacketSendRules::Confirmed& confirmed)
{
    dismissConfirmDialog();
    pendingConfirm_ = confirmed;
    auto* layer = new QWidget(this);
    layer->setObjectName(name("confirm"));
    layer->setAttribute(Qt::WA_StyledBackground);
    layer->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "#redPacketSend\\.confirm { background: @redpacket.confirmDim; }"
        "#redPacketSend\\.card { background: @white; border-radius: 12px; }"
        "#redPacketSend\\.cardHeader { background: @redpacket.red; color: @white; font-size: 16px; "
        "border-top-left-radius: 12px; border-top-right-radius: 12px; }"
        "#redPacketSend\\.confirmAmount { color: @redpacket.red; font-size: 26px; font-weight: bold; }"
        "#redPacketSend\\.confirmSend { background: @redpacket.red; color: @white; border-radius: 18px; "
        "min-height: 36px; }"
        "#redPacketSend\\.confirmCancel { background: @redpacket.chip; color: @redpacket.text; border-radius: 18px; "
        "min-height: 36px; }")));
    layer->setGeometry(rect());
    auto* card = new QWidget(layer);
    card->setObjectName(name("card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setGeometry((width() - 300) / 2, (height() - 280) / 2, 300, 280);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 16);
    auto* header = label(text("confirm_title"), card, "cardHeader");
    header->setAlignment(Qt::AlignCenter);
    header->setFixedHeight(48);
    column->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 8, 20, 0);
    body->addWidget(label(rules_.confirmTypeLine(), card, "confirmType"));
    const QString countLine = rules_.confirmCountLine(confirmed.count);
    if (!countLine.isEmpty())
        body->addWidget(label(countLine, card, "confirmCount"));
    auto* greeting = label(text("confirm_greeting").arg(confirmed.greeting), card, "confirmGreeting");
    greeting->setWordWrap(true);
    greeting->setMaximumHeight(40);
    body->addWidget(greeting);
    auto* amount
        = label(redpacketamounts::withCurrency(confirmed.amount, rules_.selectedCurrency()), card, "confirmAmount");
    amount->setAlignment(Qt::AlignCenter);
    body->addWidget(amount);
    column->addLayout(body);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 0);
    auto* cancel = new QPushButton(text("cancel"), card);
    cancel->setObjectName(name("confirmCancel"));
    auto* ok = new QPushButton(text("confirm_send"), card);
    ok->setObjectName(name("confirmSend"));
    connect(cancel, &QPushButton::clicked, this, &RedPacketSendSheetView::dismissConfirmDialog);
    connect(ok, &QPushButton::clicked, this, &RedPacketSendSheetView::confirmSendRedPacket);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    layer->show();
    layer->raise();
    confirm_ = layer;
}

void RedPacketSendSheetView::dismissConfirmDialog()
{
    if (confirm_) {
        confirm_->hide();
        confirm_->deleteLater();
        confirm_ = nullptr;
    }
}

void RedPacketSendSheetView::confirmSendRedPacket()
{
    if (dismissing_)
        return;
    dismissConfirmDialog();
    // The fields are read again, as the checks read them.
    updateAmountDisplay();
    rules_.messageText = messageField_->text();
    const RedPacketSendRules::CheckResult again = rules_.check(true, true);
    const RedPacketSendRules::Confirmed confirmed = again.error.isEmpty() ? again.confirmed : pendingConfirm_;
    const RedPacketSendRules::CreateRequest request = rules_.createRequest(confirmed, redpacketaccount::ownUid(),
        redpacketaccount::productToken(QStringLiteral("RedPacketSendSheet"), false));
    const RedPacketSendRules rules = rules_;
    payment_->start(request, [rules, request](const QString& packetId, const QString& tradeNo) {
        return rules.content(request, packetId, tradeNo);
    });
}

RedPacketPayment* RedPacketSendSheetView::payment() const
{
    return payment_;
}

void RedPacketSendSheetView::updateSendButton()
{
    RedPacketPayment::showOnSendButton(payment_->state(), send_);
}

void RedPacketSendSheetView::selectExclusiveMember()
{
    if (picker_)
        return;
    picker_ = new RedPacketMemberPicker(rules_.toId(), rules_.exclusiveUid(), this);
    connect(picker_, &RedPacketMemberPicker::chosen, this, &RedPacketSendSheetView::chooseExclusiveMember);
    picker_->showOver(this);
}

void RedPacketSendSheetView::chooseExclusiveMember(
    const QString& uid, const QString& displayName, const QString& avatarFileName)
{
    Log::info(QStringLiteral("【专属红包】选择成员: uid=%1, displayName=%2").arg(uid, displayName));
    rules_.setExclusiveMember(uid, displayName);
    memberLabel_->setText(displayName);
    // The default picture first, the member's own once loaded.
    memberAvatar_->setText(displayName.left(1));
    memberAvatar_->setAlignment(Qt::AlignCenter);
    memberAvatar_->show();
    QPointer<QLabel> avatar(memberAvatar_);
    redpacketaccount::loadAvatar(
        this, avatarFileName, uid, QStringLiteral("ExclusiveMember"), [avatar](const QImage& image) {
            if (avatar)
                avatar->setPixmap(redpacketaccount::round(image, 30));
        });
}
