#include "finance/DateRangeSheet.h"

#include "finance/FinanceText.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Clock.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"
#include "shell/RootApp.h"
#include "shell/ShellContext.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {

DateRangeAccent DateRangeAccent::blue()
{
    return { look::kBlue, look::kLightBlue };
}

DateRangeAccent DateRangeAccent::purple()
{
    return { look::kPurple, look::kLightPurple };
}

// The month's days in rows of seven, painted, with the range band behind them.
class DateRangeGrid : public QWidget {
public:
    static constexpr int kRowHeight = 44;

    DateRangeGrid(
        const DateRangeSelection& selection, DateRangeAccent accent, std::function<void(QDate)> onTap, QWidget* parent)
        : QWidget(parent)
        , selection_(selection)
        , accent_(accent)
        , onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("dateRange.grid"));
    }

    void relayout()
    {
        setFixedHeight(int(selection_.monthGrid().size()) * kRowHeight);
        update();
    }

    QRect cellRect(const QDate& day) const
    {
        const auto grid = selection_.monthGrid();
        const double w = width() / 7.0;
        for (int r = 0; r < grid.size(); ++r)
            for (int c = 0; c < 7; ++c)
                if (grid[r][c] == day && day.isValid())
                    return QRectF(c * w, r * kRowHeight, w, kRowHeight).toAlignedRect();
        return {};
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const auto grid = selection_.monthGrid();
        const int r = int(event->position().y()) / kRowHeight;
        const int c = int(event->position().x() / (width() / 7.0));
        if (r >= 0 && r < grid.size() && c >= 0 && c < 7 && grid[r][c].isValid())
            onTap_(grid[r][c]);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto grid = selection_.monthGrid();
        const double w = width() / 7.0;
        const QDate today = Clock::current().now().date();
        QColor faint = accent_.accent;
        faint.setAlpha(20);
        for (int r = 0; r < grid.size(); ++r) {
            for (int c = 0; c < 7; ++c) {
                const QDate day = grid[r][c];
                if (!day.isValid())
                    continue;
                const QRectF cell(c * w, r * kRowHeight, w, kRowHeight);
                const bool edge = selection_.isStart(day) || selection_.isEnd(day);
                if (selection_.isInRange(day)) {
                    QRectF band = cell.adjusted(0, 4, 0, -4);
                    QPainterPath path;
                    const double left = selection_.bandRoundedLeft(day) ? 20 : 0;
                    const double right = selection_.bandRoundedRight(day) ? 20 : 0;
                    path.addRoundedRect(band, std::max(left, right), std::max(left, right));
                    if (left == 0 || right == 0) {
                        // Square off the side that continues into the next cell.
                        QPainterPath square;
                        square.addRect(left == 0 ? band.adjusted(0, 0, -band.width() / 2, 0)
                                                 : band.adjusted(band.width() / 2, 0, 0, 0));
                        path = path.united(square);
                    }
                    p.fillPath(path, edge ? accent_.accent : faint);
                }
                QFont font = p.font();
                font.setPixelSize(15);
                font.setBold(edge || day == today);
                p.setFont(font);
                if (edge) {
                    p.setBrush(accent_.accent);
                    p.setPen(Qt::NoPen);
                    p.drawEllipse(cell.center(), 18, 18);
                    p.setPen(palette::white);
                } else if (!selection_.isEnabled(day)) {
                    p.setPen(look::kDisabled);
                } else if (selection_.isInRange(day)) {
                    p.setPen(accent_.accent);
                } else {
                    p.setPen(look::kText);
                }
                if (day == today && !edge) {
                    p.save();
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(accent_.accent, 1.5));
                    p.drawEllipse(cell.center(), 17, 17);
                    p.restore();
                }
                p.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
            }
        }
    }

private:
    const DateRangeSelection& selection_;
    DateRangeAccent accent_;
    std::function<void(QDate)> onTap_;
};

namespace {

// The labels inside the two boxes take their colour from a style sheet of
// their own: the boxes' style sheets, set at every refresh, would hand back a
// label's palette as it was when the box was first styled.
void colourLabel(QLabel* label, const QColor& color, int size, int weight)
{
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: %3;").arg(rgba(color)).arg(size).arg(weight));
}

QPushButton* flatButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    return button;
}

} // namespace

DateRangeSheet::DateRangeSheet(std::optional<QDate> initialStart, std::optional<QDate> initialEnd, QDate today,
    DateRangeAccent accent, std::function<void(std::optional<DateRange>)> onClose, QWidget* parent)
    : QWidget(parent)
    , selection_(initialStart, initialEnd, today)
    , accent_(accent)
    , onClose_(std::move(onClose))
{
    setObjectName(QStringLiteral("dateRange"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral(
        "#dateRange { background: @white; border-top-left-radius: 24px; border-top-right-radius: 24px; }")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 16);
    column->setSpacing(12);

    auto* handle = new GradientBox({ look::kBorder }, 2, this);
    handle->setFixedSize(40, 4);
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* titleRow = new QHBoxLayout;
    title_ = textLabel({}, look::kNearBlack, 18, 700, this);
    reset_ = flatButton(QStringLiteral("dateRange.reset"), this);
    reset_->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(accent_.accent.name()));
    connect(reset_, &QPushButton::clicked, this, [this] {
        selection_.reset();
        refresh();
    });
    titleRow->addWidget(title_);
    titleRow->addStretch();
    titleRow->addWidget(reset_);
    column->addLayout(titleRow);

    auto box = [this](const QString& name, QLabel** label, QLabel** value) {
        auto* w = new QWidget(this);
        w->setObjectName(name);
        w->setAttribute(Qt::WA_StyledBackground);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(12, 8, 12, 8);
        *label = textLabel({}, look::kGrey, 12, 400, w);
        *value = textLabel(QStringLiteral("--"), look::kDisabled, 15, 600, w);
        (*value)->setObjectName(name + QStringLiteral("Value"));
        l->addWidget(*label);
        l->addWidget(*value);
        return w;
    };
    auto* rangeRow = new QHBoxLayout;
    startBox_ = box(QStringLiteral("dateRange.start"), &startLabel_, &startValue_);
    endBox_ = box(QStringLiteral("dateRange.end"), &endLabel_, &endValue_);
    arrow_ = textLabel(QStringLiteral("→"), look::kDisabled, 18, 400, this);
    rangeRow->addWidget(startBox_, 1);
    rangeRow->addWidget(arrow_);
    rangeRow->addWidget(endBox_, 1);
    column->addLayout(rangeRow);

    auto* navRow = new QHBoxLayout;
    previous_ = flatButton(QStringLiteral("dateRange.previous"), this);
    previous_->setText(QStringLiteral("‹"));
    next_ = flatButton(QStringLiteral("dateRange.next"), this);
    next_->setText(QStringLiteral("›"));
    month_ = textLabel({}, look::kNearBlack, 16, 600, this);
    month_->setObjectName(QStringLiteral("dateRange.month"));
    month_->setAlignment(Qt::AlignCenter);
    connect(previous_, &QPushButton::clicked, this, [this] {
        selection_.previousMonth();
        refresh();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        selection_.nextMonth();
        refresh();
    });
    navRow->addWidget(previous_);
    navRow->addWidget(month_, 1);
    navRow->addWidget(next_);
    column->addLayout(navRow);

    auto* weekRow = new QHBoxLayout;
    weekRow->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto* day = textLabel({}, look::kGrey, 12, 400, this);
        day->setAlignment(Qt::AlignCenter);
        weekdays_.append(day);
        weekRow->addWidget(day, 1);
    }
    column->addLayout(weekRow);

    grid_ = new DateRangeGrid(selection_, accent_, [this](QDate day) { tapDay(day); }, this);
    column->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    cancel_ = flatButton(QStringLiteral("dateRange.cancel"), this);
    cancel_->setFlat(false);
    cancel_->setFixedHeight(48);
    cancel_->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; "
                                                         "background: @white; color: %2; font-size: 15px; }"))
            .arg(look::kBorder.name(), look::kText.name()));
    confirm_ = flatButton(QStringLiteral("dateRange.confirm"), this);
    confirm_->setFlat(false);
    confirm_->setFixedHeight(48);
    QColor faded = accent_.accent;
    faded.setAlphaF(0.3);
    confirm_->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { border: none; border-radius: 12px; background: %1; color: "
                                      "white; font-size: 15px; font-weight: 600; }"
                                      "QPushButton:disabled { background: %2; color: @whiteAlpha59; }"))
            .arg(accent_.accent.name(), rgba(faded)));
    connect(cancel_, &QPushButton::clicked, this, [this] { onClose_(std::nullopt); });
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (const auto range = selection_.result())
            onClose_(range);
    });
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(confirm_, 2);
    column->addLayout(buttons);
    shell::RootApp::keepAboveBottomInset(this, 16);

    retranslate();
}

void DateRangeSheet::tapDay(const QDate& day)
{
    selection_.tap(day);
    refresh();
}

QRect DateRangeSheet::dayRect(const QDate& day) const
{
    const QRect cell = grid_->cellRect(day);
    return cell.isValid() ? cell.translated(grid_->pos()) : cell;
}

void DateRangeSheet::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void DateRangeSheet::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.customDateRange());
    reset_->setText(s.reset());
    startLabel_->setText(s.startDate());
    endLabel_->setText(s.endDate());
    const QStringList days { s.mon(), s.tue(), s.wed(), s.thu(), s.fri(), s.sat(), s.sun() };
    for (int i = 0; i < 7; ++i)
        weekdays_[i]->setText(days[i]);
    cancel_->setText(s.cancel());
    confirm_->setText(s.confirm());
    refresh();
}

void DateRangeSheet::refresh()
{
    const shell::AppStrings s = shell::S(this);
    const QStringList months = s.monthNames();
    const QDate shown = selection_.displayMonth();
    month_->setText(QString::number(shown.year()) + QLatin1Char(' ') + months.value(shown.month() - 1));
    next_->setEnabled(selection_.canGoNext());
    previous_->setStyleSheet(QStringLiteral("font-size: 22px; color: %1; border: none;").arg(look::kText.name()));
    next_->setStyleSheet(QStringLiteral("font-size: 22px; color: %1; border: none;")
            .arg((selection_.canGoNext() ? look::kText : look::kDisabled).name()));

    const auto setValue = [](QLabel* label, const std::optional<QDate>& day) {
        label->setText(DateRangeSelection::formatDate(day));
        colourLabel(label, day ? look::kNearBlack : look::kDisabled, 15, 600);
    };
    setValue(startValue_, selection_.start());
    setValue(endValue_, selection_.end());
    const auto highlight = [](QWidget* box, QLabel* label, bool on, const QColor& color) {
        QColor tint = color;
        tint.setAlpha(on ? 20 : 0);
        QColor border = color;
        border.setAlpha(on ? 60 : 0);
        box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                .arg(box->objectName().replace('.', "\\."), on ? rgba(tint) : palette::css(palette::coolGrey98),
                    rgba(border)));
        colourLabel(label, on ? color : look::kGrey, 12, 400);
    };
    highlight(startBox_, startLabel_, selection_.startHighlighted(), accent_.accent);
    highlight(endBox_, endLabel_, selection_.endHighlighted(), accent_.endHighlight);
    colourLabel(arrow_, selection_.canConfirm() ? accent_.accent : look::kDisabled, 18, 400);
    confirm_->setEnabled(selection_.canConfirm());
    grid_->relayout();
}

QCoro::Task<std::optional<DateRange>> DateRangeSheet::show(QWidget* context, std::optional<QDate> initialStart,
    std::optional<QDate> initialEnd, QDate today, DateRangeAccent accent)
{
    auto chosen = std::make_shared<std::optional<DateRange>>();
    DateRangeSheet* sheet = nullptr;
    // Opened from a tap, with no engine current: the sheet is made in the
    // opener's engine, so that its texts are in that engine's language from
    // the start (later redraws find the engine through the navigator).
    const shell::EngineRef engine = shell::EngineRef::of(context);
    sheet = engine.run([&] {
        return new DateRangeSheet(
            initialStart, initialEnd, today, accent, [chosen, &sheet](std::optional<DateRange> range) {
                *chosen = range;
                kit::CustomPop::pop(sheet);
            });
    });
    // The close callback reads the sheet through this frame's pointer, which
    // lives until the overlay's await ends.
    co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), sheet, true, 0);
    co_return *chosen;
}

} // namespace finance
