#include "finance/AccountPageFrame.h"

#include "finance/FinanceCalls.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace finance {
namespace {
enum BodyIndex { kSpinner = 0, kError = 1, kContent = 2 };

QPushButton* iconButton(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { color: @white; font-size: 24px; border: none; padding: 4px 8px; }")));
    return button;
}
} // namespace

AccountPageFrame::AccountPageFrame(const QString& name, QList<QColor> gradient, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
{
    setObjectName(name);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, look::kPageBlue);
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new GradientBox(std::move(gradient), 0, this);
    band_ = new QVBoxLayout(header);
    band_->setContentsMargins(8, 4, 16, 20);
    band_->setSpacing(4);
    auto* bar = new QHBoxLayout;
    QPushButton* back = iconButton(QStringLiteral("account.back"), QStringLiteral("‹"), header);
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    title_ = textLabel({}, palette::white, 18, 700, header);
    title_->setObjectName(QStringLiteral("account.title"));
    QPushButton* refresh = iconButton(QStringLiteral("account.refresh"), QStringLiteral("⟳"), header);
    connect(refresh, &QPushButton::clicked, this, [this] { loadData(); });
    bar->addWidget(back);
    bar->addStretch();
    bar->addWidget(title_);
    bar->addStretch();
    bar->addWidget(refresh);
    band_->addLayout(bar);
    headerLabel_ = textLabel({}, palette::whiteAlpha78, 13, 400, header);
    headerLabel_->setContentsMargins(12, 8, 0, 0);
    band_->addWidget(headerLabel_);
    auto* amountRow = new QHBoxLayout;
    amountRow->setContentsMargins(12, 0, 0, 0);
    amount_ = textLabel(QStringLiteral("0.00"), palette::white, 32, 700, header);
    amount_->setObjectName(QStringLiteral("account.amount"));
    unit_ = textLabel({}, palette::whiteAlpha75, 15, 400, header);
    unit_->setObjectName(QStringLiteral("account.unit"));
    amountRow->addWidget(amount_);
    amountRow->addWidget(unit_, 0, Qt::AlignBottom);
    amountRow->addStretch();
    band_->addLayout(amountRow);
    column->addWidget(header);

    const PageBody body
        = pageBody(QStringLiteral("account"), QStringLiteral("retry"), [this] { loadData(); }, true, this);
    body_ = body.stack;
    errorMessage_ = body.faces.message;
    retry_ = body.faces.button;
    content_ = body.column;
    content_->setContentsMargins(16, 16, 16, 16);
    content_->setSpacing(12);
    column->addWidget(body_, 1);
}

void AccountPageFrame::start()
{
    retranslate();
    loadData();
}

void AccountPageFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void AccountPageFrame::retranslate()
{
    const Texts t = texts();
    title_->setText(t.title);
    headerLabel_->setText(t.headerLabel);
    unit_->setText(t.unit);
    retry_->setText(t.retry);
    retranslateContent();
    render();
}

void AccountPageFrame::setHeadline(const QString& amount)
{
    amount_->setText(amount);
}

void AccountPageFrame::setActionRow(QWidget* row)
{
    band_->addSpacing(12);
    band_->addWidget(row);
}

void AccountPageFrame::clearContent()
{
    while (QLayoutItem* item = content_->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
}

void AccountPageFrame::render()
{
    errorMessage_->setText(message_.value_or(texts().loadFailed));
    body_->setCurrentIndex(loading_ ? kSpinner : message_ ? kError : kContent);
}

QCoro::Task<void> AccountPageFrame::loadData()
{
    QPointer<AccountPageFrame> self(this);
    loading_ = true;
    message_.reset();
    render();
    co_await initFinanceToken(engine_);
    if (!self)
        co_return;
    const shellapi::ApiReply reply
        = co_await financeCall(engine_, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!self)
        co_return;
    if (!reply.ok) {
        message_ = texts().networkErrorPrefix + reply.error;
        loading_ = false;
        render();
        co_return;
    }
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (isSuccess(reply.body) && data.isObject()) {
        apply(data.toObject());
        loading_ = false;
        render();
        co_await afterLoad();
        co_return;
    }
    const QJsonValue msg = reply.body.value(QStringLiteral("msg"));
    message_ = msg.isString() ? msg.toString() : texts().loadFailed;
    loading_ = false;
    render();
}

std::optional<QList<StatementRow>> recordsOf(const shellapi::ApiReply& reply, const QString& logPrefix)
{
    if (!reply.ok) {
        Log::warn(logPrefix + reply.error);
        return std::nullopt;
    }
    if (!isSuccess(reply.body) || !reply.body.contains(QStringLiteral("data")))
        return std::nullopt;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (!data.isArray()) {
        Log::warn(logPrefix + QStringLiteral("data is not a list"));
        return std::nullopt;
    }
    QList<StatementRow> rows;
    for (const QJsonValue& record : data.toArray())
        rows.append(StatementRow::fromJson(record.toObject()));
    return rows;
}

void addRecordRows(QVBoxLayout* column, const QList<StatementRow>& records, QWidget* parent)
{
    for (const StatementRow& record : records) {
        auto* row = new GradientBox({ palette::white }, 14, parent);
        row->setObjectName(QStringLiteral("account.record"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 10, 14, 10);
        const QColor tone = record.income ? look::kGreen : look::kRed;
        QColor light = tone;
        light.setAlpha(28);
        layout->addWidget(tintedBox(
            textLabel(record.income ? QStringLiteral("↙") : QStringLiteral("↗"), tone, 18, 700), light, 40, 10, row));
        auto* lines = new QVBoxLayout;
        QLabel* title = textLabel(record.describe.isEmpty()
                ? (record.income ? shell::S().text(QStringLiteral("finance.account.income"))
                                 : shell::S().text(QStringLiteral("finance.account.expense")))
                : record.describe,
            look::kNearBlack, 15, 600, row);
        title->setObjectName(QStringLiteral("account.recordTitle"));
        QLabel* time = textLabel(record.time, look::kGrey, 12, 400, row);
        time->setObjectName(QStringLiteral("account.recordTime"));
        lines->addWidget(title);
        lines->addWidget(time);
        layout->addLayout(lines, 1);
        QLabel* amount = textLabel(record.signedAmount(), tone, 16, 700, row);
        amount->setObjectName(QStringLiteral("account.recordAmount"));
        layout->addWidget(amount);
        column->addWidget(row);
    }
}

QWidget* comingSoonActions(const QString& ticker, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(10);
    const struct {
        const char* key;
        const char* glyph;
    } actions[] = { { "deposit", "↓" }, { "withdraw", "↑" }, { "exchange", "⇄" }, { "transfer", "➤" } };
    const shell::AppStrings s = shell::S(parent);
    for (const auto& action : actions) {
        const QString word = s.text(QStringLiteral("finance.account.") + QLatin1String(action.key));
        auto* button = new QPushButton(QString::fromUtf8(action.glyph) + QLatin1Char('\n') + word, row);
        button->setObjectName(QStringLiteral("account.action.") + QLatin1String(action.key));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            palette::sheet(QStringLiteral("QPushButton { background: @whiteAlpha16; color: @white; border: none;"
                                          " border-radius: 12px; padding: 8px 0; font-size: 13px; }")));
        const QString note = ticker + word + s.text(QStringLiteral("finance.account.inDevelopment"));
        QObject::connect(button, &QPushButton::clicked, button, [button, note] { showSnack(button, note); });
        layout->addWidget(button, 1);
    }
    return row;
}

} // namespace finance
