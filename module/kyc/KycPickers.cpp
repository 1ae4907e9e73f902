#include "kyc/KycPickers.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/ModelBottomSelect.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace kyc {
namespace {

constexpr int kDetailRole = Qt::UserRole + 1;

// The country row's mark: a small grey square with the region code.
QPixmap codeSquare(const QString& code)
{
    constexpr int kSide = 28;
    const qreal dpr = 2;
    QPixmap square(QSize(kSide, kSide) * dpr);
    square.setDevicePixelRatio(dpr);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF3, 0xF4, 0xF6));
    painter.drawRoundedRect(QRectF(0, 0, kSide, kSide), 4, 4);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(finance::look::kGrey);
    painter.drawText(QRectF(0, 0, kSide, kSide), Qt::AlignCenter, code);
    return square;
}

std::optional<int> rowOf(const QVariant& picked, qsizetype count)
{
    if (!picked.isValid())
        return std::nullopt;
    const int row = picked.toInt();
    return row >= 0 && row < count ? std::optional<int>(row) : std::nullopt;
}

} // namespace

QCoro::Task<std::optional<int>> KycPickers::country(
    QWidget* context, QList<Entry> countries, std::optional<Entry> chosen)
{
    QStandardItemModel model;
    int selected = -1;
    const QString chosenCode = KycRegions::getRegionCode(chosen);
    for (const Entry& e : countries) {
        const QString code = KycRegions::getRegionCode(e);
        auto* item = new QStandardItem(KycRegions::getRegionName(e));
        item->setData(codeSquare(code), Qt::DecorationRole);
        item->setData(QStringLiteral("+") + KycRegions::getAreaCode(e), kDetailRole);
        if (chosen && code == chosenCode)
            selected = model.rowCount();
        model.appendRow(item);
    }
    const QString title = shell::S(context).selectCountryTitle();
    const QVariant picked = co_await kit::showModelBottomSelect(context, &model, selected, title, kDetailRole);
    co_return rowOf(picked, countries.size());
}

QCoro::Task<std::optional<int>> KycPickers::place(
    QWidget* context, QList<Entry> entries, std::optional<Entry> chosen, QString title)
{
    QStandardItemModel model;
    int selected = -1;
    for (const Entry& e : entries) {
        if (chosen && KycRegions::firstText(e, { "code" }) == KycRegions::firstText(*chosen, { "code" }))
            selected = model.rowCount();
        model.appendRow(new QStandardItem(e.value(QStringLiteral("name")).toString()));
    }
    const QVariant picked = co_await kit::showModelBottomSelect(context, &model, selected, title);
    co_return rowOf(picked, entries.size());
}

QCoro::Task<std::optional<int>> KycPickers::occupation(
    QWidget* context, QList<Entry> occupations, std::optional<Entry> chosen)
{
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(context);
    if (!navigator)
        co_return std::nullopt;
    auto picked = std::make_shared<std::optional<int>>();
    KycOccupationSheet* sheet = nullptr;
    sheet = new KycOccupationSheet(
        occupations, chosen,
        [picked, &sheet](std::optional<int> row) {
            *picked = row;
            kit::CustomPop::pop(sheet);
        },
        navigator);
    sheet->setParent(nullptr);
    sheet->setFixedHeight(navigator->height() * 6 / 10);
    // The pick callback reads the sheet through this frame's pointer, which
    // lives until the overlay's await ends.
    co_await kit::presentOverlay(navigator, sheet, true, 0);
    co_return *picked;
}

KycOccupationSheet::KycOccupationSheet(QList<Entry> occupations, std::optional<Entry> chosen,
    std::function<void(std::optional<int>)> onPick, QWidget* parent)
    : QWidget(parent)
    , occupations_(std::move(occupations))
    , chosenCode_(KycRegions::occupationCode(chosen))
{
    setObjectName(QStringLiteral("kycOccupation.sheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#kycOccupation\\.sheet { background: white; border-top-left-radius: 16px; border-top-right-radius: 16px; }"));
    const shell::AppStrings s = shell::S(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    auto* handle = new finance::GradientBox({ finance::look::kDisabled }, 2, this);
    handle->setFixedSize(40, 4);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto* title = finance::textLabel(s.selectOccupationTitle(), finance::look::kNearBlack, 17, 600, this);
    title->setObjectName(QStringLiteral("kycOccupation.title"));
    column->addWidget(title);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("kycOccupation.search"));
    search_->setPlaceholderText(QStringLiteral("🔍  ") + s.searchOccupationHint());
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { background: #F1F5F9; border: none; border-radius: 10px; padding: 8px 12px; }"));
    column->addWidget(search_);
    model_ = new QStandardItemModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("kycOccupation.list"));
    list_->setModel(model_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setStyleSheet(QStringLiteral("QListView::item { border-bottom: 1px solid #E2E8F0; padding: 10px 4px; }"));
    column->addWidget(list_, 1);
    empty_ = finance::textLabel(
        occupations_.isEmpty() ? s.noOccupationData() : s.noMatchingOccupation(), finance::look::kGrey, 14, 400, this);
    empty_->setObjectName(QStringLiteral("kycOccupation.empty"));
    empty_->setAlignment(Qt::AlignCenter);
    column->addWidget(empty_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { filter(); });
    connect(list_, &QListView::clicked, this, [this, onPick](const QModelIndex& index) {
        if (index.row() >= 0 && index.row() < shown_.size())
            onPick(shown_.at(index.row()));
    });
    filter();
}

void KycOccupationSheet::filter()
{
    const QList<Entry> matching = KycRegions::filterOccupations(occupations_, search_->text());
    shown_.clear();
    model_->clear();
    int from = 0;
    for (const Entry& e : matching) {
        while (from < occupations_.size() && occupations_.at(from) != e)
            ++from;
        shown_.append(from++);
        const QString code = KycRegions::occupationCode(e);
        QString text = KycRegions::occupationName(e);
        if (!code.isEmpty())
            text += QStringLiteral("\n") + code;
        auto* item = new QStandardItem(text);
        if (!chosenCode_.isEmpty() && code == chosenCode_) {
            item->setText(text + QStringLiteral("  ✓"));
            item->setForeground(finance::look::kBlue);
        }
        model_->appendRow(item);
    }
    const shell::AppStrings s = shell::S(this);
    empty_->setText(occupations_.isEmpty() ? s.noOccupationData() : s.noMatchingOccupation());
    empty_->setVisible(matching.isEmpty());
    list_->setVisible(!matching.isEmpty());
}

} // namespace kyc
