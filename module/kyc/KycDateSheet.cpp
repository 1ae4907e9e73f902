#include "kyc/KycDateSheet.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyc {
namespace {

constexpr int kItemHeight = 40;

QListWidget* wheelList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setUniformItemSizes(true);
    list->setStyleSheet(QStringLiteral(
        "QListWidget::item { height: %1px; } QListWidget::item:selected { background: #EFF6FF; color: #1E40AF; }")
            .arg(kItemHeight));
    return list;
}

void addItem(QListWidget* list, const QString& text)
{
    auto* item = new QListWidgetItem(text, list);
    item->setTextAlignment(Qt::AlignCenter);
    item->setSizeHint(QSize(0, kItemHeight));
}

} // namespace

KycDateSheet::KycDateSheet(
    const QDate& initial, const QString& title, std::function<void(std::optional<QDate>)> onClose, QWidget* parent)
    : QWidget(parent)
    , wheel_(initial)
{
    setObjectName(QStringLiteral("kycDate.sheet"));
    setFixedHeight(340);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#kycDate\\.sheet { background: white; border-top-left-radius: 16px; border-top-right-radius: 16px; }"));
    const shell::AppStrings s = shell::S(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    auto* handle = new finance::GradientBox({ finance::look::kDisabled }, 2, this);
    handle->setFixedSize(40, 4);
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 0, 8, 0);
    auto* cancel = new QPushButton(s.cancel(), this);
    cancel->setObjectName(QStringLiteral("kycDate.cancel"));
    cancel->setFlat(true);
    auto* heading = finance::textLabel(title, finance::look::kNearBlack, 16, 600, this);
    heading->setObjectName(QStringLiteral("kycDate.title"));
    heading->setAlignment(Qt::AlignCenter);
    auto* confirm = new QPushButton(s.confirm(), this);
    confirm->setObjectName(QStringLiteral("kycDate.confirm"));
    confirm->setFlat(true);
    confirm->setStyleSheet(QStringLiteral("color: #1E40AF; font-weight: 600;"));
    bar->addWidget(cancel);
    bar->addWidget(heading, 1);
    bar->addWidget(confirm);
    column->addLayout(bar);
    auto* divider = new finance::GradientBox({ finance::look::kBorder }, 0, this);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    auto* wheels = new QHBoxLayout;
    years_ = wheelList(QStringLiteral("kycDate.year"), this);
    months_ = wheelList(QStringLiteral("kycDate.month"), this);
    days_ = wheelList(QStringLiteral("kycDate.day"), this);
    for (int y = KycDateWheel::kFirstYear; y <= KycDateWheel::kLastYear; ++y)
        addItem(years_, s.yearSuffix(y));
    for (int m = 1; m <= 12; ++m)
        addItem(months_, s.monthLabel(m));
    wheels->addWidget(years_, 3);
    wheels->addWidget(months_, 2);
    wheels->addWidget(days_, 2);
    column->addLayout(wheels, 1);

    // A date off the year wheel leaves it unselected; the held year stays
    // the initial one until the wheel moves.
    if (wheel_.yearIndex() >= 0)
        years_->setCurrentRow(wheel_.yearIndex());
    months_->setCurrentRow(wheel_.month - 1);
    rebuildDays();

    connect(years_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        wheel_.setYearIndex(row);
        rebuildDays();
    });
    connect(months_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        wheel_.setMonthIndex(row);
        rebuildDays();
    });
    connect(days_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            wheel_.setDayIndex(row);
    });
    connect(cancel, &QPushButton::clicked, this, [onClose] { onClose(std::nullopt); });
    connect(confirm, &QPushButton::clicked, this, [this, onClose] { onClose(wheel_.confirmed()); });
}

void KycDateSheet::rebuildDays()
{
    const int days = wheel_.daysInMonth();
    if (days_->count() != days) {
        const QSignalBlocker block(days_);
        days_->clear();
        const shell::AppStrings s = shell::S(this);
        for (int d = 1; d <= days; ++d)
            addItem(days_, s.dayLabel(d));
    }
    const QSignalBlocker block(days_);
    days_->setCurrentRow(wheel_.day - 1);
    days_->scrollToItem(days_->currentItem(), QAbstractItemView::PositionAtCenter);
}

QCoro::Task<std::optional<QDate>> KycDateSheet::showDatePickerSheet(QWidget* context, QDate initial, QString title)
{
    auto chosen = std::make_shared<std::optional<QDate>>();
    KycDateSheet* sheet = nullptr;
    sheet = new KycDateSheet(
        initial, title,
        [chosen, &sheet](std::optional<QDate> date) {
            *chosen = date;
            kit::CustomPop::pop(sheet);
        },
        context);
    sheet->setParent(nullptr);
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(context);
    if (!navigator) {
        delete sheet;
        co_return std::nullopt;
    }
    // The close callback reads the sheet through this frame's pointer, which
    // lives until the overlay's await ends.
    co_await kit::presentOverlay(navigator, sheet, true, 0);
    co_return *chosen;
}

} // namespace kyc
