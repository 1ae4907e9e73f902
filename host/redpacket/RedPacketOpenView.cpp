#include "redpacket/RedPacketOpenView.h"

#include "app/ProductTokens.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/rest/HttpRestHelper.h"
#include "redpacket/RedPacketAccount.h"
#include "redpacket/RedPacketOpenRules.h"
#include "redpacket/RedPacketTexts.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/HostPalette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using redpackettexts::text;

namespace {
QString name(const char* part)
{
    return QStringLiteral("redPacketOpen.") + QLatin1String(part);
}

} // namespace

RedPacketOpenView* RedPacketOpenView::viewWithPacketId(const RedPacketOpenRequest& request)
{
    return new RedPacketOpenView(request);
}

RedPacketOpenView::RedPacketOpenView(const RedPacketOpenRequest& request)
    : RedPacketOverlay(QStringLiteral("redPacketOpen.background"))
    , request_(request)
    , card_(new QWidget(this))
    , sender_(new QLabel(card_))
    , type_(new QLabel(card_))
    , message_(new QLabel(card_))
    , hint_(new QLabel(card_))
    , open_(new QPushButton(text("open"), card_))
    , loading_(new ActivityIndicatorView(hostpalette::redpacket::gold, card_))
    , claimed_(new QLabel(card_))
    , detail_(new QPushButton(text("view_detail"), card_))
{
    setObjectName(QStringLiteral("redPacketOpenView"));
    setStyleSheet(hostpalette::sheet(QStringLiteral(
        "#redPacketOpen\\.background { background: @redpacket.confirmDim; }"
        "#redPacketOpen\\.card { background: @redpacket.red; border-radius: 12px; }"
        "#redPacketOpen\\.sender { color: @redpacket.gold; font-size: 18px; font-weight: bold; }"
        "#redPacketOpen\\.type { color: @redpacket.whiteSoft; font-size: 13px; }"
        "#redPacketOpen\\.message { color: @white; font-size: 16px; }"
        "#redPacketOpen\\.hint { color: @redpacket.whiteSoft; font-size: 13px; }"
        "#redPacketOpen\\.open { background: @redpacket.gold; color: @redpacket.openTitle; border-radius: 40px; "
        "font-size: 32px; font-weight: bold; }"
        "#redPacketOpen\\.claimed { color: @redpacket.gold; }"
        "#redPacketOpen\\.detail, #redPacketOpen\\.close { background: transparent; border: none; "
        "color: @redpacket.whiteSoft; font-size: 13px; }"
        "#redPacketOpen\\.close { font-size: 20px; }"
        "#redPacketOpen\\.avatar { background: @redpacket.gold; color: @redpacket.openTitle; border-radius: 30px; "
        "font-size: 24px; }")));
    card_->setObjectName(name("card"));
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setFixedSize(300, 400);

    auto* close = new QPushButton(QStringLiteral("✕"), card_);
    close->setObjectName(name("close"));
    close->setGeometry(260, 8, 32, 32);
    connect(close, &QPushButton::clicked, this, &RedPacketOpenView::dismiss);

    auto* avatar = new QLabel(card_);
    avatar->setObjectName(name("avatar"));
    avatar->setTextFormat(Qt::PlainText);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setGeometry(120, 36, 60, 60);
    avatar->setText(request_.senderName.left(1));
    if (!request_.senderUid.isEmpty()) {
        const bool mine = request_.senderUid == redpacketaccount::ownUid();
        redpacketaccount::loadAvatar(this, redpacketaccount::avatarFileOf(request_.senderUid), request_.senderUid,
            mine ? QStringLiteral("RedPacketOpenView-Self") : QStringLiteral("RedPacketOpenView"),
            [avatar](const QImage& image) { avatar->setPixmap(redpacketaccount::round(image, 60)); });
    }
    const std::pair<QLabel*, const char*> labels[] = { { sender_, "sender" }, { type_, "type" },
        { message_, "message" }, { hint_, "hint" }, { claimed_, "claimed" } };
    for (const auto& [label, part] : labels) {
        label->setObjectName(name(part));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    sender_->setGeometry(16, 104, 268, 26);
    type_->setGeometry(16, 132, 268, 20);
    message_->setGeometry(16, 156, 268, 44);
    message_->setWordWrap(true);
    hint_->setGeometry(16, 204, 268, 20);
    hint_->hide();
    open_->setObjectName(name("open"));
    open_->setGeometry(110, 236, 80, 80);
    open_->hide();
    connect(open_, &QPushButton::clicked, this, &RedPacketOpenView::openButtonTapped);
    loading_->setObjectName(name("loading"));
    loading_->move(150 - ActivityIndicatorView::kSize / 2, 276 - ActivityIndicatorView::kSize / 2);
    loading_->setRunning(true);
    claimed_->setGeometry(16, 250, 268, 50);
    QFont claimedFont = claimed_->font();
    claimedFont.setBold(true);
    claimed_->setFont(claimedFont);
    claimed_->hide();
    detail_->setObjectName(name("detail"));
    detail_->setGeometry(16, 356, 268, 28);
    connect(detail_, &QPushButton::clicked, this, [this] {
        const QString id = request_.packetId;
        RedPacketOpenViewDelegate* delegate = delegate_;
        // The delegate may open the detail sheet; this view goes first.
        delegate_ = nullptr;
        hide();
        if (delegate) {
            delegate->redPacketOpenViewDidTapViewDetail(id);
            delegate->redPacketOpenViewDidClose();
        }
        closed_ = true;
        deleteLater();
    });
    hintTimer_.setCallback([this] { hint_->hide(); });
    fill();
}

void RedPacketOpenView::fill()
{
    sender_->setText(redpacketopen::senderLine(request_.senderUid, request_.senderName, redpacketaccount::ownUid()));
    message_->setText(request_.message.isEmpty() ? text("greeting") : request_.message);
    type_->setText(redpacketopen::typeWord(request_.packetType));
}

void RedPacketOpenView::show(QWidget* window)
{
    attach(window);
    load();
}

void RedPacketOpenView::load()
{
    pending_ = 2;
    statusText_.reset();
    recordsText_.reset();
    QPointer<RedPacketOpenView> weak(this);
    HttpRestHelper& rest = HttpRestHelper::sharedInstance();
    rest.queryRedPacketStatus(
        request_.packetId, redpacketaccount::productToken(QStringLiteral("RedPacketOpenView"), true),
        [weak](bool ok, const QString& reply, RestOutcome) {
            if (!weak)
                return;
            if (ok)
                weak->statusText_ = reply;
            if (--weak->pending_ == 0)
                weak->decide();
        },
        nullptr);
    rest.queryRedPacketRecords(
        request_.packetId,
        [weak](bool ok, const QString& reply, RestOutcome) {
            if (!weak)
                return;
            if (ok)
                weak->recordsText_ = reply;
            if (--weak->pending_ == 0)
                weak->decide();
        },
        nullptr);
}

void RedPacketOpenView::decide()
{
    loading_->setRunning(false);
    loading_->hide();
    const redpacketopen::Decision d = redpacketopen::decide(statusText_, recordsText_, redpacketaccount::ownUid(),
        request_.packetType == 3 ? request_.exclusiveUid : QString());
    if (!d.typeLine.isEmpty())
        type_->setText(d.typeLine);
    open_->setVisible(d.showOpenButton && !hasClaimed_);
    hint_->setText(d.hint);
    hint_->setVisible(!d.hint.isEmpty());
    if (!d.claimedAmount.isEmpty())
        showClaimed(d.claimedAmount);
    if (d.finalStatus && delegate_)
        delegate_->redPacketOpenViewDidQueryFinalStatus(d.finalStatus, request_.packetId);
}

void RedPacketOpenView::openButtonTapped()
{
    if (isClaiming_ || hasClaimed_)
        return;
    isClaiming_ = true;
    open_->hide();
    loading_->show();
    loading_->setRunning(true);
    const QString uid = redpacketaccount::ownUid();
    const QString token = redpacketaccount::productToken(QStringLiteral("RedPacketOpenView"), true);
    if (uid.isEmpty() || token.isEmpty()) {
        isClaiming_ = false;
        loading_->setRunning(false);
        loading_->hide();
        showError(text("err_login"));
        open_->show();
        return;
    }
    QPointer<RedPacketOpenView> weak(this);
    HttpRestHelper::sharedInstance().claimRedPacket(
        request_.packetId, uid, token,
        [weak](bool ok, const QString& reply, RestOutcome) {
            if (!weak)
                return;
            weak->isClaiming_ = false;
            weak->loading_->setRunning(false);
            weak->loading_->hide();
            const redpacketopen::ClaimOutcome out = redpacketopen::claimReply(ok, reply);
            if (!out.claimed) {
                weak->showError(out.hint);
                weak->open_->setVisible(out.showOpenButton);
                return;
            }
            weak->showClaimed(out.shown);
            if (weak->delegate_)
                weak->delegate_->redPacketOpenViewDidClaimPacket(weak->request_.packetId, out.amount, out.currency);
        },
        nullptr);
}

void RedPacketOpenView::showError(const QString& hint)
{
    hint_->setText(hint);
    hint_->show();
    hintTimer_.start(kHintMs, false);
}

void RedPacketOpenView::showClaimed(const QString& shown)
{
    hasClaimed_ = true;
    open_->hide();
    claimed_->setText(shown);
    // A long amount gets a smaller face rather than being cut.
    QFont font = claimed_->font();
    for (int size = 28; size > 12; size -= 2) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(shown) <= claimed_->width())
            break;
    }
    claimed_->setFont(font);
    claimed_->show();
}

void RedPacketOpenView::dismiss()
{
    if (closed_)
        return;
    closed_ = true;
    RedPacketOpenViewDelegate* delegate = delegate_;
    delegate_ = nullptr;
    RedPacketOverlay::dismiss();
    if (delegate)
        delegate->redPacketOpenViewDidClose();
}

void RedPacketOpenView::resizeEvent(QResizeEvent* event)
{
    RedPacketOverlay::resizeEvent(event);
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
}
