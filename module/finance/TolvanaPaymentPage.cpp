#include "TolvanaPaymentPage.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "shell/Navigator.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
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

// A label on the left, its value right-aligned on one line and cut with an ellipsis.
QWidget* infoRow(
    const QString& title, const QString& valueName, const QString& value, QLabel** valueLabel, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(label({}, title, QStringLiteral("font-size: 14px; color: #6B7280;"), row));
    auto* v = label(valueName, value, QStringLiteral("font-size: 14px; color: #111827;"), row);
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
    box->setStyleSheet(QStringLiteral("#cancelPay { background: white; border-radius: 14px; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 12);
    column->addWidget(label(QStringLiteral("cancelPay.title"), QStringLiteral("取消支付"),
        QStringLiteral("font-size: 17px; font-weight: bold; color: #111827;"), box));
    column->addWidget(label(QStringLiteral("cancelPay.text"), QStringLiteral("确定要取消支付吗？"),
        QStringLiteral("font-size: 14px; color: #4B5563;"), box));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* keep = button(QStringLiteral("cancelPay.continue"), QStringLiteral("继续支付"),
        QStringLiteral("color: #3B82F6; border: none; font-size: 15px; padding: 8px;"), box);
    auto* confirm = button(QStringLiteral("cancelPay.confirm"), QStringLiteral("确定取消"),
        QStringLiteral("color: #EF4444; border: none; font-size: 15px; padding: 8px;"), box);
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
    setStyleSheet(QStringLiteral("#payment { background: #F5F7FB; }"));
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
        navigator->replace(self, new PaymentSuccessPage(self->flow_->orderId(), self->orderDetail_));
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("payment.bar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#payment\\.bar { background: white; }"));
    bar->setFixedHeight(44);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 4, 0);
    auto* back = button(QStringLiteral("payment.back"), QStringLiteral("‹"),
        QStringLiteral("font-size: 26px; color: #111827; border: none; background: transparent;"), bar);
    back->setFixedSize(40, 40);
    connect(back, &QPushButton::clicked, this, [this] { _showCancelDialog(); });
    auto* title = label(QStringLiteral("payment.title"), QStringLiteral("Tolvana 支付"),
        QStringLiteral("font-size: 17px; font-weight: 600; color: #111827;"), bar);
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
        QStringLiteral("font-size: 32px; color: #3B82F6;"), loading);
    spinner->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(spinner);
    auto* creating = label(QStringLiteral("payment.creating"), QStringLiteral("正在创建支付订单..."),
        QStringLiteral("font-size: 15px; color: #4B5563;"), loading);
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
    pending->setStyleSheet(QStringLiteral("#payment\\.pending { background: #F5F7FB; }"));
    auto* pendingColumn = new QVBoxLayout(pending);
    pendingColumn->setContentsMargins(16, 16, 16, 16);
    pendingColumn->setSpacing(12);
    auto* card = new QWidget(pending);
    card->setObjectName(QStringLiteral("payment.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#payment\\.card { background: white; border-radius: 16px; }"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 20, 20, 20);
    cardColumn->setSpacing(10);
    auto* wallet = label({}, QStringLiteral("👛"),
        QStringLiteral("background: #DBEAFE; border-radius: 28px; font-size: 26px; "
                       "min-width: 56px; max-width: 56px; min-height: 56px; max-height: 56px;"),
        card);
    wallet->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(wallet, 0, Qt::AlignHCenter);
    auto* waiting = label({}, QStringLiteral("等待支付"), QStringLiteral("font-size: 16px; color: #374151;"), card);
    waiting->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(waiting);
    auto* amountRow = new QHBoxLayout;
    amountRow->addStretch(1);
    amountRow->addWidget(label(QStringLiteral("payment.amount"), TolvanaPaymentFlow::amountText(usdtAmount),
                             QStringLiteral("font-size: 32px; font-weight: bold; color: #EF4444;"), card),
        0, Qt::AlignBaseline);
    amountRow->addWidget(
        label(QStringLiteral("payment.currency"), currency, QStringLiteral("font-size: 16px; color: #EF4444;"), card),
        0, Qt::AlignBaseline);
    amountRow->addStretch(1);
    cardColumn->addLayout(amountRow);
    cardColumn->addWidget(infoRow(QStringLiteral("订单号"), QStringLiteral("payment.orderId"), orderId, nullptr, card));
    tradeNoRow_ = infoRow(QStringLiteral("支付单号"), QStringLiteral("payment.tradeNo"), QString(), &tradeNo_, card);
    tradeNoRow_->setObjectName(QStringLiteral("payment.tradeNoRow"));
    cardColumn->addWidget(tradeNoRow_);
    auto* notice
        = label(QStringLiteral("payment.notice"), QStringLiteral("ⓘ 请在 Tolvana 钱包中完成支付\n支付成功后将自动跳转"),
            QStringLiteral("background: #FFF7ED; color: #C2410C; border-radius: 10px; padding: 10px; font-size: 13px;"),
            card);
    cardColumn->addWidget(notice);
    auto* statusBox = new QWidget(card);
    statusBox->setObjectName(QStringLiteral("payment.statusBox"));
    statusBox->setAttribute(Qt::WA_StyledBackground);
    statusBox->setStyleSheet(QStringLiteral("#payment\\.statusBox { background: #EFF6FF; border-radius: 10px; }"));
    auto* statusColumn = new QVBoxLayout(statusBox);
    statusColumn->setContentsMargins(12, 10, 12, 10);
    statusLine_ = label(
        QStringLiteral("payment.statusLine"), {}, QStringLiteral("font-size: 13px; color: #1D4ED8;"), statusBox);
    countLine_
        = label(QStringLiteral("payment.countLine"), {}, QStringLiteral("font-size: 12px; color: #4B5563;"), statusBox);
    lastLine_
        = label(QStringLiteral("payment.lastLine"), {}, QStringLiteral("font-size: 12px; color: #4B5563;"), statusBox);
    statusColumn->addWidget(statusLine_);
    statusColumn->addWidget(countLine_);
    statusColumn->addWidget(lastLine_);
    cardColumn->addWidget(statusBox);
    link_ = new QWidget(card);
    link_->setAttribute(Qt::WA_StyledBackground);
    onTap(link_, [this] { _copyPayUrl(); });
    link_->setObjectName(QStringLiteral("payment.link"));
    link_->setStyleSheet(QStringLiteral("#payment\\.link { background: #F3F4F6; border-radius: 10px; }"));
    auto* linkRow = new QHBoxLayout(link_);
    linkText_
        = label(QStringLiteral("payment.linkText"), {}, QStringLiteral("font-size: 12px; color: #374151;"), link_);
    linkText_->setWordWrap(true);
    linkText_->setMaximumHeight(linkText_->fontMetrics().lineSpacing() * 2 + 4);
    linkRow->addWidget(linkText_, 1);
    linkRow->addWidget(label({}, QStringLiteral("⧉"), QStringLiteral("font-size: 16px; color: #6B7280;"), link_));
    cardColumn->addWidget(link_);
    pendingColumn->addWidget(card);
    auto* refresh = button(QStringLiteral("payment.refresh"), QStringLiteral("⟳ 刷新支付状态"),
        QStringLiteral("border: 1px solid #3B82F6; color: #3B82F6; border-radius: 10px; padding: 10px; font-size: "
                       "15px; background: white;"),
        pending);
    connect(refresh, &QPushButton::clicked, this, [this] { flow_->_refreshStatus(); });
    pendingColumn->addWidget(refresh);
    caption_
        = label(QStringLiteral("payment.caption"), {}, QStringLiteral("font-size: 12px; color: #9CA3AF;"), pending);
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
        QStringLiteral("background: #10B981; color: white; border-radius: 40px; font-size: 40px; "
                       "min-width: 80px; max-width: 80px; min-height: 80px; max-height: 80px;"),
        success);
    check->setAlignment(Qt::AlignCenter);
    successColumn->addWidget(check, 0, Qt::AlignHCenter);
    auto* paid = label(QStringLiteral("payment.successTitle"), QStringLiteral("支付成功"),
        QStringLiteral("font-size: 22px; font-weight: bold; color: #111827;"), success);
    paid->setAlignment(Qt::AlignCenter);
    successColumn->addWidget(paid);
    auto* jumping
        = label({}, QStringLiteral("正在跳转..."), QStringLiteral("font-size: 14px; color: #6B7280;"), success);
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
        QStringLiteral("background: #FEE2E2; color: #EF4444; border-radius: 40px; font-size: 40px; "
                       "min-width: 80px; max-width: 80px; min-height: 80px; max-height: 80px;"),
        error);
    cross->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(cross, 0, Qt::AlignHCenter);
    errorTitle_ = label(QStringLiteral("payment.errorTitle"), {},
        QStringLiteral("font-size: 22px; font-weight: bold; color: #111827;"), error);
    errorTitle_->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorTitle_);
    errorMessage_
        = label(QStringLiteral("payment.errorMessage"), {}, QStringLiteral("font-size: 14px; color: #6B7280;"), error);
    errorMessage_->setAlignment(Qt::AlignCenter);
    errorMessage_->setWordWrap(true);
    errorColumn->addWidget(errorMessage_);
    errorColumn->addSpacing(24);
    auto* retry = button(QStringLiteral("payment.retry"), QStringLiteral("重新支付"),
        QStringLiteral("background: #3B82F6; color: white; border-radius: 10px; padding: 12px; font-size: 16px;"),
        error);
    connect(retry, &QPushButton::clicked, this, [this] { flow_->_createPayment(); });
    errorColumn->addWidget(retry);
    auto* backToOrder = button(QStringLiteral("payment.backToOrder"), QStringLiteral("返回订单"),
        QStringLiteral("color: #3B82F6; border: none; font-size: 15px; padding: 10px; background: transparent;"),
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
    statusLine_->setText(s.querying ? QStringLiteral("◌ 正在查询支付结果...") : QStringLiteral("等待下次查询"));
    countLine_->setText(
        QStringLiteral("已查询 %1 次 | 最多 %2 次").arg(s.pollCount).arg(TolvanaPaymentFlow::kMaxPolls));
    lastLine_->setVisible(!s.lastQueryTime.isEmpty());
    lastLine_->setText(QStringLiteral("上次查询: ") + s.lastQueryTime + QStringLiteral(" | 结果: ")
        + s.lastResult.value_or(QStringLiteral("-")));
    caption_->setText(
        QStringLiteral("正在等待支付结果... (%1/%2)").arg(s.pollCount).arg(TolvanaPaymentFlow::kMaxPolls));
    errorTitle_->setText(s.status == TolvanaStatus::failed ? QStringLiteral("支付失败") : QStringLiteral("发生错误"));
    errorMessage_->setText(s.message.value_or(QStringLiteral("未知错误")));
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
    showSnack(this, QStringLiteral("支付链接已复制"), kCopiedNoticeMs);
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
