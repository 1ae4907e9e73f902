#include "ModelBottomSelect.h"

#include "BottomSheets.h"
#include "CustomPop.h"
#include "KitWidgets.h"
#include "Localization.h"
#include "SubmitButton.h"
#include "ThemeColorData.h"
#include "shell/Navigator.h"
#include "ui/ListModel.h"
#include "ui/TextRowDelegate.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace kit {
namespace {

shell::Navigator* outermostNavigator(QWidget* context)
{
    shell::Navigator* outer = nullptr;
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* navigator = dynamic_cast<shell::Navigator*>(w))
            outer = navigator;
    return outer;
}

TextRowDelegate::Style rowStyle()
{
    const ThemeColorData palette;
    TextRowDelegate::Style style;
    style.title = palette.mainText();
    style.detail = palette.secondaryText();
    style.fill = palette.lighterGrey();
    style.border = palette.hairline();
    style.selectedBorder = palette.mainText();
    style.outer = QMargins(0, 0, 0, 15);
    return style;
}

} // namespace

ModelBottomSelect::ModelBottomSelect(
    QAbstractItemModel* model, const QString& title, int selectedRow, int detailRole, int screenHeight, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , fill_(ThemeColorData().white())
    , screenHeight_(screenHeight)
{
    setObjectName(QStringLiteral("modelBottomSelect"));
    fitHeight();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 14, 15, 15);
    QWidget* titleRow = bottomTitleWithClose(this, title);
    titleRow->setFixedHeight(44);
    column->addWidget(titleRow);

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("modelBottomSelect.list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    auto* delegate = new TextRowDelegate(ListModel::KeyRole, detailRole, rowStyle(), list_);
    delegate->watch(model);
    list_->setItemDelegate(delegate);
    list_->setModel(model);
    if (selectedRow >= 0 && selectedRow < model->rowCount())
        list_->selectionModel()->select(model->index(selectedRow, 0), QItemSelectionModel::ClearAndSelect);
    QPointer<ModelBottomSelect> self(this);
    connect(list_, &QListView::clicked, this, [self](const QModelIndex& index) {
        if (self && index.isValid())
            CustomPop::pop(self, index.row());
    });
    column->addWidget(list_, 1);

    empty_ = new UnusualStatusView(localization().i18n(QStringLiteral("暂无数据")), std::nullopt, {}, this);
    column->addWidget(empty_, 1);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ModelBottomSelect::updateEmptyState);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ModelBottomSelect::updateEmptyState);
    connect(model, &QAbstractItemModel::modelReset, this, &ModelBottomSelect::updateEmptyState);
    updateEmptyState();

    auto* cancel = whiteSubmitButton(
        [self] {
            if (self)
                CustomPop::pop(self);
        },
        localization().i18n(QStringLiteral("取消")), std::nullopt, std::nullopt, std::nullopt, this);
    cancel->setObjectName(QStringLiteral("modelBottomSelect.cancel"));
    column->addWidget(cancel);
}

void ModelBottomSelect::paintEvent(QPaintEvent*)
{
    // Painted rather than styled, so that no style sheet reaches the rows.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 36, 36);
    painter.fillPath(card, fill_);
}

void ModelBottomSelect::fitHeight()
{
    ScreenMetrics metrics;
    metrics.screenHeight = screenHeight_;
    const int height = BottomSelectWidget::sheetHeight(model_->rowCount(), metrics);
    if (height == minimumHeight() && height == maximumHeight())
        return;
    const QRect shown = geometry();
    setMinimumHeight(height);
    setMaximumHeight(height);
    // Once laid over the screen, the sheet grows upwards from its bottom edge.
    if (isVisible())
        setGeometry(shown.x(), shown.bottom() + 1 - height, shown.width(), height);
}

void ModelBottomSelect::updateEmptyState()
{
    fitHeight();
    const bool empty = model_->rowCount() == 0;
    list_->setVisible(!empty);
    empty_->setVisible(empty);
}

QCoro::Task<QVariant> showModelBottomSelect(
    QWidget* context, QAbstractItemModel* model, int selectedRow, QString title, int detailRole)
{
    // The engine's root navigator, as the other sheets use; a widget outside
    // every engine still gets the outermost navigator above it.
    shell::Navigator* navigator = CustomPop::rootNavigator(context);
    if (!navigator)
        navigator = outermostNavigator(context);
    const int screenHeight = navigator && navigator->height() > 0 ? navigator->height() : 844;
    return presentOverlay(
        navigator, new ModelBottomSelect(model, title, selectedRow, detailRole, screenHeight), true, 7);
}

} // namespace kit
