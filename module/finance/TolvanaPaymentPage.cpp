#include "TolvanaPaymentPage.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace finance {
namespace {

constexpr qint64 kHandoverMs = 500;
constexpr qint64 kCopiedNoticeMs = 4000;

QLabel* label(const QString& name, const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    return l;
}

QPushButton* button(const QString& name, const QString& text, const QString& style, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style);
    return b;
}

// The copy mark, drawn (two overlapping sheets): the fonts of a phone need not
// hold a copy symbol.
QLabel* copyIcon(QWidget* parent)
{
    constexpr int kSide = 16;
    const qreal ratio = parent->devicePixelRatioF();
    QPixmap picture(QSize(kSide, kSide) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(palette::slate46), 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1.5, 4.5, 9, 10), 2, 2);
    painter.drawRoundedRect(QRectF(5.5, 1.5, 9, 10), 2, 2);
    painter.end();
    auto* icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("payment.copyIcon"));
    icon->setPixmap(picture);
    icon->setFixedSize(kSide, kSide);
    return icon;
}

// A label on the left, its value right-aligned on one line and cut with an ellipsis.
QWidget* infoRow(
    const QString& title, const QString& valueName, const QString& value, QLabel** valueLabel, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(label({}, title, palette::sheet(QStringLiteral("font-size: 14px; color: @slate46;")), row));
    auto* v = label(valueName, value, palette::sheet(QStringLiteral("font-size: 14px; color: @blue11;")), row);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(v, 1);
    if (valueLabel)
        *valueLabel = v;
    return row;
}

QWidget* cancelDialog(QWidget* context)
{
    auto* box = new QWidget(context);
    box->setObjectName(QStringLiteral("cancelPay"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(palette::sheet(QStringLiteral("#cancelPay { background: @white; border-radius: 14px; }")));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 12);
    column->addWidget(
        label(QStringLiteral("cancelPay.title"), shell::S().text(QStringLiteral("finance.pay.cancelTitle")),
            palette::sheet(QStringLiteral("font-size: 17px; font-weight: bold; color: @blue11;")), box));
    column->addWidget(label(QStringLiteral("cancelPay.text"), shell::S().text(QStringLiteral("finance.pay.cancelText")),
        palette::sheet(QStringLiteral("font-size: 14px; color: @slate34;")), box));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* keep = button(QStringLiteral("cancelPay.continue"), shell::S().text(QStringLiteral("finance.pay.keepPaying")),
        palette::sheet(QStringLiteral("color: @finance.lightBlue; border: none; font-size: 15px; padding: 8px;")), box);
    auto* confirm
        = button(QStringLiteral("cancelPay.confirm"), shell::S().text(QStringLiteral("finance.pay.confirmCancel")),
            palette::sheet(QStringLiteral("color: @finance.red; border: none; font-size: 15px; padding: 8px;")), box);
    QObject::connect(keep, &QPushButton::clicked, box, [box] { kit::CustomPop::pop(box, false); });
    QObject::connect(confirm, &QPushButton::clicked, box, [box] { kit::CustomPop::pop(box, true); });
    row->addWidget(keep);
    row->addWidget(confirm);
    column->addLayout(row);
    box->setMinimumHeight(box->sizeHint().height());
    return box;
}

} // namespace

TolvanaPaymentPage::TolvanaPaymentPage(QString orderId, QString usdtAmount, QString currency,
    PaymentSuccessPage::OrderDetailFactory orderDetail, QWidget* parent)
    : QWidget(parent)
    , orderDetail_(std::move(orderDetail))
{
    setObjectName(QStringLiteral("payment"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#payment { background: @coolGrey97; }")));
    QPointer<TolvanaPaymentPage> self(this);
    flow_ = std::make_unique<TolvanaPaymentFlow>(
        orderId, usdtAmount, currency, shell::EngineRef::current(),
        [self] {
            if (self)
                self->render();
        },
        [self] {
            if (self)
                self->_onPaymentSuccess();
        });
    handover_.setCallback([self] {
        if (!self)
            return;
        // Only while the page is still the one shown.
        shell::Navigator* navigator = kit::CustomPop::nearestNavigator(self);
        if (!navigator || navigator->pages().isEmpty() || navigator->pages().last() != self)
            return;
        while (navigator->overlayCount() > 0)
            navigator->pop();
        auto* success = new PaymentSuccessPage(self->flow_->orderId(), self->orderDetail_);
        success->setOrderList(self->orderList_);
        navigator->replace(self, success);
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("payment.bar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(palette::sheet(QStringLiteral("#payment\\.bar { background: @white; }")));
    bar->setFixedHeight(44);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 4, 0);
    auto* back = button(QStringLiteral("payment.back"), QStringLiteral("‹"),
        palette::sheet(QStringLiteral("font-size: 26px; color: @blue11; border: none; background: transparent;")), bar);
    back->setFixedSize(40, 40);
    connect(back, &QPushButton::clicked, this, [this] { _showCancelDialog(); });
    auto* title = label(QStringLiteral("payment.title"), shell::S().text(QStringLiteral("finance.pay.title")),
        palette::sheet(QStringLiteral("font-size: 17px; font-weight: 600; color: @blue11;")), bar);
    title->setAlignment(Qt::AlignCenter);
    barRow->addWidget(back);
    barRow->addWidget(title, 1);
    barRow->addSpacing(40);
    outer->addWidget(bar);

    auto* body = new QWidget(this);
    views_ = new QStackedLayout(body);
    outer->addWidget(body, 1);

    // 0: creating.
    auto* loading = new QWidget(body);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    auto* spinner = label(QStringLiteral("payment.spinner"), QStringLiteral("◌"),
        palette::sheet(QStringLiteral("font-size: 32px; color: @finance.lightBlue;")), loading);
    spinner->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(spinner);
    auto* creating = label(QStringLiteral("payment.creating"), shell::S().text(QStringLiteral("finance.pay.creating")),
        palette::sheet(QStringLiteral("font-size: 15px; color: @slate34;")), loading);
    creating->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(creating);
    loadingColumn->addStretch(2);
    views_->addWidget(loading);

    // 1: pending.
    auto* scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* pending = new QWidget(scroll);
    pending->setObjectName(QStringLiteral("payment.pending"));
    pending->setStyleSheet(palette::sheet(QStringLiteral("#payment\\.pending { background: @coolGrey97; }")));
    auto* pendingColumn = new QVBoxLayout(pending);
    pendingColumn->setContentsMargins(16, 16, 16, 16);
    pendingColumn->setSpacing(12);
    auto* card = new QWidget(pending);
    card->setObjectName(QStringLiteral("payment.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(palette::sheet(QStringLiteral("#payment\\.card { background: @white; border-radius: 16px; }")));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 20, 20, 20);
    cardColumn->setSpacing(10);
    auto* wallet = label({}, QStringLiteral("👛"),
        palette::sheet(QStringLiteral("background: @blue93; border-radius: 28px; font-size: 26px; "
                                      "min-width: 56px; max-width: 56px; min-height: 56px; max-height: 56px;")),
        card);
    wallet->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(wallet, 0, Qt::AlignHCenter);
    auto* waiting = label({}, shell::S().text(QStringLiteral("finance.pay.waiting")),
        palette::sheet(QStringLiteral("font-size: 16px; color: @slate27;")), card);
    waiting->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(waiting);
    auto* amountRow = new QHBoxLayout;
    amountRow->addStretch(1);
    amountRow->addWidget(
        label(QStringLiteral("payment.amount"), TolvanaPaymentFlow::amountText(usdtAmount),
            palette::sheet(QStringLiteral("font-size: 32px; font-weight: bold; color: @finance.red;")), card),
        0, Qt::AlignBaseline);
    amountRow->addWidget(label(QStringLiteral("payment.currency"), currency,
                             palette::sheet(QStringLiteral("font-size: 16px; color: @finance.red;")), card),
        0, Qt::AlignBaseline);
    amountRow->addStretch(1);
    cardColumn->addLayout(amountRow);
    cardColumn->addWidget(infoRow(shell::S().text(QStringLiteral("finance.pay.orderNo")),
        QStringLiteral("payment.orderId"), orderId, nullptr, card));
    tradeNoRow_ = infoRow(shell::S().text(QStringLiteral("finance.pay.tradeNo")), QStringLiteral("payment.tradeNo"),
        QString(), &tradeNo_, card);
    tradeNoRow_->setObjectName(QStringLiteral("payment.tradeNoRow"));
    cardColumn->addWidget(tradeNoRow_);
    auto* notice = label(QStringLiteral("payment.notice"), shell::S().text(QStringLiteral("finance.pay.walletHint")),
        palette::sheet(QStringLiteral(
            "background: @orange96; color: @orange40; border-radius: 10px; padding: 10px; font-size: 13px;")),
        card);
    cardColumn->addWidget(notice);
    auto* statusBox = new QWidget(card);
    statusBox->setObjectName(QStringLiteral("payment.statusBox"));
    statusBox->setAttribute(Qt::WA_StyledBackground);
    statusBox->setStyleSheet(
        palette::sheet(QStringLiteral("#payment\\.statusBox { background: @blue97; border-radius: 10px; }")));
    auto* statusColumn = new QVBoxLayout(statusBox);
    statusColumn->setContentsMargins(12, 10, 12, 10);
    statusLine_ = label(QStringLiteral("payment.statusLine"), {},
        palette::sheet(QStringLiteral("font-size: 13px; color: @blue48;")), statusBox);
    countLine_ = label(QStringLiteral("payment.countLine"), {},
        palette::sheet(QStringLiteral("font-size: 12px; color: @slate34;")), statusBox);
    lastLine_ = label(QStringLiteral("payment.lastLine"), {},
        palette::sheet(QStringLiteral("font-size: 12px; color: @slate34;")), statusBox);
    statusColumn->addWidget(statusLine_);
    statusColumn->addWidget(countLine_);
    statusColumn->addWidget(lastLine_);
    cardColumn->addWidget(statusBox);
    link_ = new QWidget(card);
    link_->setAttribute(Qt::WA_StyledBackground);
    onTap(link_, [this] { _copyPayUrl(); });
    link_->setObjectName(QStringLiteral("payment.link"));
    link_->setStyleSheet(
        palette::sheet(QStringLiteral("#payment\\.link { background: @grey96; border-radius: 10px; }")));
    auto* linkRow = new QHBoxLayout(link_);
    linkText_ = label(QStringLiteral("payment.linkText"), {},
        palette::sheet(QStringLiteral("font-size: 12px; color: @slate27;")), link_);
    linkText_->setWordWrap(true);
    linkText_->setMaximumHeight(linkText_->fontMetrics().lineSpacing() * 2 + 4);
    linkRow->addWidget(linkText_, 1);
    linkRow->addWidget(copyIcon(link_));
    cardColumn->addWidget(link_);
    pendingColumn->addWidget(card);
    auto* refresh = button(QStringLiteral("payment.refresh"), shell::S().text(QStringLiteral("finance.pay.refresh")),
        palette::sheet(QStringLiteral("border: 1px solid @finance.lightBlue; color: @finance.lightBlue; border-radius: "
                                      "10px; padding: 10px; font-size: "
                                      "15px; background: @white;")),
        pending);
    connect(refresh, &QPushButton::clicked, this, [this] { flow_->_refreshStatus(); });
    pendingColumn->addWidget(refresh);
    caption_ = label(QStringLiteral("payment.caption"), {},
        palette::sheet(QStringLiteral("font-size: 12px; color: @slate65;")), pending);
    caption_->setAlignment(Qt::AlignCenter);
    pendingColumn->addWidget(caption_);
    pendingColumn->addStretch(1);
    scroll->setWidget(pending);
    views_->addWidget(scroll);

    // 2: success.
    auto* success = new QWidget(body);
    auto* successColumn = new QVBoxLayout(success);
    successColumn->addStretch(1);
    auto* check = label({}, QStringLiteral("✓"),
        palette::sheet(
            QStringLiteral("background: @finance.green; color: @white; border-radius: 40px; font-size: 40px; "
                           "min-width: 80px; max-width: 80px; min-height: 80px; max-height: 80px;")),
        success);
    check->setAlignment(Qt::AlignCenter);
    successColumn->addWidget(check, 0, Qt::AlignHCenter);
    auto* paid = label(QStringLiteral("payment.successTitle"), shell::S().text(QStringLiteral("finance.pay.success")),
        palette::sheet(QStringLiteral("font-size: 22px; font-weight: bold; color: @blue11;")), success);
    paid->setAlignment(Qt::AlignCenter);
    successColumn->addWidget(paid);
    auto* jumping = label({}, shell::S().text(QStringLiteral("finance.pay.redirecting")),
        palette::sheet(QStringLiteral("font-size: 14px; color: @slate46;")), success);
    jumping->setAlignment(Qt::AlignCenter);
    successColumn->addWidget(jumping);
    successColumn->addStretch(2);
    views_->addWidget(success);

    // 3: failed or error.
    auto* error = new QWidget(body);
    auto* errorColumn = new QVBoxLayout(error);
    errorColumn->setContentsMargins(32, 0, 32, 0);
    errorColumn->addStretch(1);
    auto* cross = label({}, QStringLiteral("!"),
        palette::sheet(QStringLiteral("background: @red94; color: @finance.red; border-radius: 40px; font-size: 40px; "
                                      "min-width: 80px; max-width: 80px; min-height: 80px; max-height: 80px;")),
        error);
    cross->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(cross, 0, Qt::AlignHCenter);
    errorTitle_ = label(QStringLiteral("payment.errorTitle"), {},
        palette::sheet(QStringLiteral("font-size: 22px; font-weight: bold; color: @blue11;")), error);
    errorTitle_->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorTitle_);
    errorMessage_ = label(QStringLiteral("payment.errorMessage"), {},
        palette::sheet(QStringLiteral("font-size: 14px; color: @slate46;")), error);
    errorMessage_->setAlignment(Qt::AlignCenter);
    errorMessage_->setWordWrap(true);
    errorColumn->addWidget(errorMessage_);
    errorColumn->addSpacing(24);
    auto* retry = button(QStringLiteral("payment.retry"), shell::S().text(QStringLiteral("finance.pay.retry")),
        palette::sheet(QStringLiteral(
            "background: @finance.lightBlue; color: @white; border-radius: 10px; padding: 12px; font-size: 16px;")),
        error);
    connect(retry, &QPushButton::clicked, this, [this] { flow_->_createPayment(); });
    errorColumn->addWidget(retry);
    auto* backToOrder
        = button(QStringLiteral("payment.backToOrder"), shell::S().text(QStringLiteral("finance.pay.backToOrder")),
            palette::sheet(QStringLiteral(
                "color: @finance.lightBlue; border: none; font-size: 15px; padding: 10px; background: transparent;")),
            error);
    connect(backToOrder, &QPushButton::clicked, this, [this] { leave(); });
    errorColumn->addWidget(backToOrder);
    errorColumn->addStretch(2);
    views_->addWidget(error);

    render();
}

TolvanaPaymentPage::~TolvanaPaymentPage()
{
    flow_->stop();
}

void TolvanaPaymentPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // The system back asks as the back arrow does; the route exists once the push is done.
    QPointer<TolvanaPaymentPage> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            shell::Navigator* navigator = self ? kit::CustomPop::nearestNavigator(self) : nullptr;
            if (!navigator)
                return;
            navigator->setBackGuard(self, [self] {
                if (self)
                    self->_showCancelDialog();
                return false;
            });
        },
        Qt::QueuedConnection);
    flow_->start();
}

void TolvanaPaymentPage::render()
{
    const TolvanaPaymentFlow::State& s = flow_->state();
    switch (s.status) {
    case TolvanaStatus::creating:
        views_->setCurrentIndex(0);
        break;
    case TolvanaStatus::pending:
        views_->setCurrentIndex(1);
        break;
    case TolvanaStatus::success:
        views_->setCurrentIndex(2);
        break;
    case TolvanaStatus::failed:
    case TolvanaStatus::error:
        views_->setCurrentIndex(3);
        break;
    }
    tradeNoRow_->setVisible(s.tradeNo && !s.tradeNo->isEmpty());
    tradeNo_->setText(s.tradeNo.value_or(QString()));
    link_->setVisible(s.payUrl.has_value());
    linkText_->setText(s.payUrl.value_or(QString()));
    statusLine_->setText(s.querying ? shell::S().text(QStringLiteral("finance.pay.querying"))
                                    : shell::S().text(QStringLiteral("finance.pay.nextQuery")));
    countLine_->setText(
        shell::S().text(QStringLiteral("finance.pay.queryCount")).arg(s.pollCount).arg(TolvanaPaymentFlow::kMaxPolls));
    lastLine_->setVisible(!s.lastQueryTime.isEmpty());
    lastLine_->setText(shell::S().text(QStringLiteral("finance.pay.lastQuery")) + s.lastQueryTime
        + shell::S().text(QStringLiteral("finance.pay.lastResult")) + s.lastResult.value_or(QStringLiteral("-")));
    caption_->setText(shell::S()
            .text(QStringLiteral("finance.pay.waitingResult"))
            .arg(s.pollCount)
            .arg(TolvanaPaymentFlow::kMaxPolls));
    errorTitle_->setText(s.status == TolvanaStatus::failed ? shell::S().text(QStringLiteral("finance.pay.failed"))
                                                           : shell::S().text(QStringLiteral("finance.pay.error")));
    errorMessage_->setText(s.message.value_or(shell::S().text(QStringLiteral("finance.pay.unknownError"))));
}

void TolvanaPaymentPage::_onPaymentSuccess()
{
    handover_.start(kHandoverMs, false);
}

void TolvanaPaymentPage::_copyPayUrl()
{
    const auto url = flow_->state().payUrl;
    if (!url)
        return;
    QApplication::clipboard()->setText(*url);
    showSnack(this, shell::S().text(QStringLiteral("finance.pay.linkCopied")), kCopiedNoticeMs);
}

void TolvanaPaymentPage::leave()
{
    flow_->stop();
    handover_.stop();
    kit::CustomPop::pop(this);
}

QCoro::Task<bool> TolvanaPaymentPage::_showCancelDialog()
{
    QPointer<TolvanaPaymentPage> self(this);
    const QVariant answer
        = co_await kit::presentOverlay(kit::CustomPop::nearestNavigator(this), cancelDialog(this), false, 0);
    if (!self || !answer.toBool())
        co_return false;
    self->leave();
    co_return true;
}

} // namespace finance
