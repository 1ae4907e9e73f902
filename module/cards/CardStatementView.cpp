#include "cards/CardStatementView.h"

#include "base/Decimal.h"
#include "cards/CardListLoader.h"
#include "cards/CardPageParts.h"
#include "finance/FinanceCalls.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "shell/RootApp.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace cards {
namespace {

namespace look = finance::look;
using finance::textLabel;

enum Face { kLoading = 0, kError = 1, kEmpty = 2, kRows = 3 };
constexpr int kRowHeight = 64;

// The back end's status texts, compared as they come.
// text-check: allow (the server's status values)
const QString kSuccess = QStringLiteral("成功");
// text-check: allow (the server's status values)
const QString kFailure = QStringLiteral("失败");

class StatementModel : public QAbstractListModel {
public:
    void setRows(QList<StatementRow> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_.size(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        if (role == Qt::DisplayRole) {
            // What a person reads in the row, in reading order.
            const StatementRow& r = rows_.at(index.row());
            return QStringList { r.kind, r.status, r.subtitle, r.amount, r.currency }.join(QLatin1Char('\n'));
        }
        return {};
    }
    const StatementRow& row(int i) const { return rows_.at(i); }

private:
    QList<StatementRow> rows_;
};

class StatementDelegate : public QStyledItemDelegate {
public:
    explicit StatementDelegate(const StatementModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , model_(model)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { option.rect.width(), kRowHeight };
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const StatementRow& row = model_->row(index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect.adjusted(0, 4, 0, -4);
        QColor iconTint = look::kGreen;
        QString glyph = QStringLiteral("⇅");
        if (row.icon == StatementRow::Icon::Failed) {
            iconTint = look::kRed;
            glyph = QStringLiteral("✕");
        } else if (row.icon == StatementRow::Icon::Auth) {
            iconTint = look::kLightBlue;
            glyph = QStringLiteral("▭");
        }
        const QRectF icon(r.left(), r.center().y() - 18, 36, 36);
        QColor pale = iconTint;
        pale.setAlphaF(0.12);
        p->setPen(Qt::NoPen);
        p->setBrush(pale);
        p->drawEllipse(icon);
        QFont font = option.font;
        font.setPixelSize(16);
        p->setFont(font);
        p->setPen(iconTint);
        p->drawText(icon, Qt::AlignCenter, glyph);

        const int textLeft = r.left() + 48;
        QFont title = option.font;
        title.setPixelSize(14);
        title.setWeight(QFont::DemiBold);
        p->setFont(title);
        p->setPen(look::kNearBlack);
        const QRect titleBox(textLeft, r.top() + 4, r.width() - 160, 20);
        const QString kind = QFontMetrics(title).elidedText(row.kind, Qt::ElideRight, titleBox.width());
        p->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, kind);
        if (!row.status.isEmpty()) {
            QFont chipFont = option.font;
            chipFont.setPixelSize(10);
            const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(row.status) + 10;
            const QRectF chip(textLeft + QFontMetrics(title).horizontalAdvance(kind) + 6, r.top() + 6, chipWidth, 16);
            QColor tone = row.statusTone == StatementRow::Tone::Success ? look::kGreen
                : row.statusTone == StatementRow::Tone::Failure         ? look::kRed
                                                                        : palette::orange50;
            QColor fill = tone;
            fill.setAlphaF(0.12);
            p->setPen(Qt::NoPen);
            p->setBrush(fill);
            p->drawRoundedRect(chip, 4, 4);
            p->setFont(chipFont);
            p->setPen(tone);
            p->drawText(chip, Qt::AlignCenter, row.status);
        }
        QFont small = option.font;
        small.setPixelSize(12);
        p->setFont(small);
        p->setPen(look::kGrey);
        p->drawText(QRect(textLeft, r.top() + 28, r.width() - 160, 18), Qt::AlignLeft | Qt::AlignVCenter, row.subtitle);

        QFont amount = option.font;
        amount.setPixelSize(15);
        amount.setWeight(QFont::Bold);
        amount.setStrikeOut(row.amountTone == StatementRow::AmountTone::Failed);
        p->setFont(amount);
        p->setPen(row.amountTone == StatementRow::AmountTone::Spend  ? look::kRed
                : row.amountTone == StatementRow::AmountTone::Failed ? look::kDisabled
                                                                     : look::kGreen);
        p->drawText(QRect(r.right() - 140, r.top() + 4, 140, 20), Qt::AlignRight | Qt::AlignVCenter, row.amount);
        p->setFont(small);
        p->setPen(look::kGrey);
        p->drawText(QRect(r.right() - 140, r.top() + 28, 140, 18), Qt::AlignRight | Qt::AlignVCenter, row.currency);
        p->restore();
    }

private:
    const StatementModel* model_;
};

} // namespace

QString StatementRow::timeText(const QString& time)
{
    return time.size() >= 16 ? time.mid(5, 11) : time;
}

QString StatementRow::sourceLabel(const QString& source, const QString& language)
{
    static const QList<std::pair<QString, QString>> keys { { QStringLiteral("auth"), QStringLiteral("my.sourceAuth") },
        { QStringLiteral("recharge"), QStringLiteral("my.topUp") },
        { QStringLiteral("withdraw"), QStringLiteral("my.withdraw") },
        { QStringLiteral("transfer"), QStringLiteral("my.sourceTransfer") },
        { QStringLiteral("refund"), QStringLiteral("my.sourceRefund") } };
    for (const auto& [known, key] : keys)
        if (source == known)
            return cardTextIn(language, key);
    return source.isEmpty() ? cardTextIn(language, QStringLiteral("my.sourceOther")) : source;
}

StatementRow StatementRow::of(const QJsonObject& record, const QString& language)
{
    StatementRow row;
    row.kind = firstText(record, { "trade_type", "type" }, cardTextIn(language, QStringLiteral("my.spend")));
    row.status = firstText(record, { "trade_status" });
    const bool failed = row.status == kFailure;
    row.statusTone = row.status == kSuccess ? Tone::Success : failed ? Tone::Failure : Tone::Pending;
    const QString source = firstText(record, { "source" });
    row.icon = failed ? Icon::Failed : source == QLatin1String("auth") ? Icon::Auth : Icon::Move;
    row.subtitle = sourceLabel(source, language) + QStringLiteral("  ")
        + timeText(firstText(record, { "trade_time", "created_at" }));
    const QString amount = firstText(record, { "amount" }, QStringLiteral("0.00"));
    const base::Decimal value = base::Decimal::parse(amount).value_or(base::Decimal(0));
    if (failed) {
        row.amount = amount;
        row.amountTone = AmountTone::Failed;
    } else if (value > base::Decimal(0) && (source == QLatin1String("recharge") || source == QLatin1String("refund"))) {
        // Money that comes onto the card.
        row.amount = QStringLiteral("+") + amount;
        row.amountTone = AmountTone::Plain;
    } else if (value > base::Decimal(0)) {
        row.amount = QStringLiteral("-") + amount;
        row.amountTone = AmountTone::Spend;
    } else {
        row.amount = amount;
        row.amountTone = AmountTone::Plain;
    }
    row.currency = firstText(record, { "currency_code", "currency" }, QStringLiteral("USD"));
    return row;
}

CardStatementView::CardStatementView(QString cardId, QString language, bool active, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::of(parent))
    , cardId_(std::move(cardId))
    , language_(std::move(language))
    , active_(active)
    , period_(CardListLoader::allPeriod())
{
    setObjectName(QStringLiteral("card_tx_") + cardId_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(
        textLabel(cardTextIn(language_, QStringLiteral("statement.title")), look::kNearBlack, 16, 700, this));
    titleRow->addStretch();
    auto* chooser = periodButton_ = new QPushButton(this);
    chooser->setObjectName(QStringLiteral("statement.period"));
    chooser->setFlat(true);
    chooser->setCursor(Qt::PointingHandCursor);
    chooser->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { border: none; color: @finance.grey; font-size: 13px; text-align: right; }")));
    connect(chooser, &QPushButton::clicked, this, [this] { showFilterDialog(); });
    titleRow->addWidget(chooser);
    column->addLayout(titleRow);

    body_ = new QStackedWidget(this);
    auto* spinnerFace = new QWidget(body_);
    auto* spinnerLayout = new QVBoxLayout(spinnerFace);
    auto* spinner = new kit::Spinner(28, look::kLightBlue, spinnerFace);
    spinner->setObjectName(QStringLiteral("statement.spinner"));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    body_->addWidget(spinnerFace);

    auto* errorFace = new QWidget(body_);
    auto* errorLayout = new QVBoxLayout(errorFace);
    errorLayout->addWidget(textLabel(QStringLiteral("⚠"), look::kGrey, 28, 400, errorFace), 0, Qt::AlignCenter);
    errorLayout->addWidget(
        textLabel(cardTextIn(language_, QStringLiteral("statement.errorTitle")), look::kNearBlack, 15, 600, errorFace),
        0, Qt::AlignCenter);
    errorText_ = textLabel({}, look::kGrey, 13, 400, errorFace);
    errorText_->setObjectName(QStringLiteral("statement.errorMessage"));
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(errorText_);
    QPushButton* retry = roundButton(QStringLiteral("statement.retry"), false, errorFace);
    retry->setText(cardTextIn(language_, QStringLiteral("statement.retry")));
    connect(retry, &QPushButton::clicked, this, [this] { loadTransactions(); });
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    body_->addWidget(errorFace);

    auto* emptyFace = new QWidget(body_);
    emptyFace->setObjectName(QStringLiteral("statement.empty"));
    auto* emptyLayout = new QVBoxLayout(emptyFace);
    emptyLayout->setContentsMargins(0, 16, 0, 16);
    emptyLayout->addWidget(textLabel(QStringLiteral("▭"), look::kDisabled, 32, 400, emptyFace), 0, Qt::AlignCenter);
    emptyLayout->addWidget(
        textLabel(cardTextIn(language_, QStringLiteral("my.emptyTitle")), look::kNearBlack, 15, 600, emptyFace), 0,
        Qt::AlignCenter);
    emptyLayout->addWidget(
        textLabel(cardTextIn(language_, QStringLiteral("my.emptyText")), look::kGrey, 13, 400, emptyFace), 0,
        Qt::AlignCenter);
    body_->addWidget(emptyFace);

    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("statement.rows"));
    auto* model = new StatementModel();
    model->setParent(list_);
    list_->setModel(model);
    list_->setItemDelegate(new StatementDelegate(model, list_));
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->viewport()->setAutoFillBackground(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    body_->addWidget(list_);
    column->addWidget(body_);
    render();
    if (active_)
        loadTransactions();
}

void CardStatementView::render()
{
    periodButton_->setText(QStringLiteral("☰ ")
        + (language_ == QLatin1String("zh")
                ? period_
                : cardTextIn(QStringLiteral("en"), CardListLoader::periodLabelKey(period_))));
    auto* model = static_cast<StatementModel*>(list_->model());
    if (loading_) {
        body_->setCurrentIndex(kLoading);
        body_->setFixedHeight(120);
    } else if (error_) {
        errorText_->setText(*error_);
        body_->setCurrentIndex(kError);
        body_->setFixedHeight(200);
    } else if (rows_.isEmpty()) {
        body_->setCurrentIndex(active_ ? kEmpty : kLoading);
        body_->setFixedHeight(active_ ? 150 : 0);
    } else {
        QList<StatementRow> shown;
        for (const QJsonObject& record : rows_)
            shown << StatementRow::of(record, language_);
        model->setRows(shown);
        body_->setCurrentIndex(kRows);
        body_->setFixedHeight(kRowHeight * int(shown.size()));
    }
}

void CardStatementView::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    Log::info(QStringLiteral("【卡流水-%1】%2")
            .arg(cardId_, active ? QStringLiteral("activated") : QStringLiteral("deactivated")));
    invalidateInFlight();
    rows_.clear();
    error_.reset();
    loading_ = false;
    render();
    if (active)
        loadTransactions();
}

void CardStatementView::choosePeriod(const QString& period)
{
    if (period == period_)
        return;
    period_ = period;
    loadTransactions();
}

QCoro::Task<void> CardStatementView::loadTransactions()
{
    QPointer<CardStatementView> self(this);
    const QString tag = QStringLiteral("【卡流水-") + cardId_ + QStringLiteral("】");
    if (!active_) {
        Log::info(tag + QStringLiteral("非激活状态，跳过请求"));
        co_return;
    }
    const QString cardId = cardId_;
    const auto range = CardListLoader::dateRangeForFilter(period_, QDateTime::currentDateTime());
    const int number = ++sequence_;
    loading_ = true;
    error_.reset();
    render();
    QElapsedTimer elapsed;
    elapsed.start();
    Log::info(
        tag + QStringLiteral(" #%1 %2").arg(number).arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))));
    const QString begin = range ? range->begin : QString();
    const QString end = range ? range->end : QString();
    const shellapi::ApiReply reply
        = co_await callWithToken(engine_, [cardId, begin, end](shellapi::TolvanaApiService& api) {
              return api.getCardTransactionHistory(cardId, begin, end);
          });
    if (!self || sequence_ != number || (reply.ok && cardId_ != cardId)) {
        Log::info(tag + QStringLiteral(" #%1 dropped").arg(number));
        co_return;
    }
    if (!reply.ok) {
        Log::warn(tag + QStringLiteral(" #%1 failed after %2 ms").arg(number).arg(elapsed.elapsed()));
        error_ = cardTextIn(language_, QStringLiteral("statement.networkError"));
        loading_ = false;
        render();
        co_return;
    }
    if (finance::isSuccess(reply.body)) {
        const QList<QJsonObject> rows = CardListLoader::statementRows(reply.body.value(QLatin1String("data")));
        // Replies are logged by their size only: statements are the user's own.
        Log::info(tag + QStringLiteral(" #%1 %2 rows after %3 ms").arg(number).arg(rows.size()).arg(elapsed.elapsed()));
        if (sequence_ != number || cardId_ != cardId)
            co_return;
        rows_ = rows;
    } else {
        error_ = replyMessage(reply.body, cardTextIn(language_, QStringLiteral("statement.loadFailed")));
    }
    loading_ = false;
    render();
}

QCoro::Task<void> CardStatementView::showFilterDialog()
{
    QPointer<CardStatementView> self(this);
    auto* sheet = new CardSheet();
    sheet->setObjectName(QStringLiteral("statementPeriods"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20 + shell::RootApp::bottomInset(this));
    column->addWidget(
        textLabel(cardTextIn(language_, QStringLiteral("statement.filterTitle")), look::kNearBlack, 17, 700, sheet));
    const QStringList periods = CardListLoader::periods();
    for (int i = 0; i < periods.size(); ++i) {
        const QString period = periods.at(i);
        const QString label = language_ == QLatin1String("zh")
            ? period
            : cardTextIn(QStringLiteral("en"), CardListLoader::periodLabelKey(period));
        auto* row = new QPushButton(label + (period == period_ ? QStringLiteral("   ✓") : QString()), sheet);
        row->setObjectName(QStringLiteral("statementPeriods.row%1").arg(i));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(palette::sheet(period == period_
                ? QStringLiteral("QPushButton { border: none; text-align: left; padding: 12px 4px; font-size: 15px;"
                                 " color: @finance.lightBlue; font-weight: 600; }")
                : QStringLiteral("QPushButton { border: none; text-align: left; padding: 12px 4px; font-size: 15px;"
                                 " color: @finance.nearBlack; }")));
        connect(row, &QPushButton::clicked, sheet, [sheet, period] { kit::CustomPop::pop(sheet, period); });
        column->addWidget(row);
    }
    const QVariant chosen = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), sheet, true, 0);
    if (!self || !chosen.isValid())
        co_return;
    choosePeriod(chosen.toString());
}

} // namespace cards
