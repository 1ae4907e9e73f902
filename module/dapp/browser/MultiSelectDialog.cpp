#include "MultiSelectDialog.h"

#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/RowCheckBox.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace browser {

MultiSelectDialog::MultiSelectDialog(
    const QString& title, const QList<MultiSelectDialogItem>& items, const QStringList& initial, QWidget* parent)
    : QWidget(parent)
    , selection_(initial)
{
    setObjectName(QStringLiteral("multiSelect"));
    actions::whitePage(this);
    const QColor main = kit::CTheme::defaultTheme().mainText();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 12);
    column->setSpacing(8);
    QLabel* heading = kit::plainLabel(
        kit::textStyle(main, kit::FontSize::title3, 600), this, Qt::AlignLeft, QStringLiteral("multiSelect.title"));
    heading->setText(title);
    heading->setContentsMargins(20, 0, 20, 0);
    column->addWidget(heading);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(20, 0, 20, 0);
    rows->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* box = new RowCheckBox(items[i].label, list);
        box->setObjectName(QStringLiteral("multiSelect.item%1").arg(i));
        box->setMinimumHeight(44);
        box->setStyleSheet(kit::textStyle(main, kit::FontSize::body));
        box->setChecked(selection_.contains(items[i].value));
        const QString value = items[i].value;
        connect(box, &QCheckBox::toggled, this, [this, value](bool on) { selection_.setChecked(value, on); });
        rows->addWidget(box);
    }
    column->addWidget(actions::verticalScroll(list, this), 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(actions::text(this, QStringLiteral("browser.multiSelect.cancel")), this);
    cancel->setObjectName(QStringLiteral("multiSelect.cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    buttons->addWidget(cancel);
    auto* ok = new QPushButton(actions::text(this, QStringLiteral("browser.multiSelect.ok")), this);
    ok->setObjectName(QStringLiteral("multiSelect.ok"));
    connect(ok, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this, selection_.values()); });
    buttons->addWidget(ok);
    column->addLayout(buttons);
    // The overlay sizes the dialog by its minimum height: every row, scrolled
    // only on a short screen.
    setMinimumHeight(std::min(list->sizeHint().height() + heading->sizeHint().height() + 100, 560));
}

void MultiSelectDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels.
    if (event->key() == Qt::Key_Escape)
        kit::CustomPop::pop(this);
    else
        QWidget::keyPressEvent(event);
}

QCoro::Task<std::optional<QStringList>> MultiSelectDialog::open(
    QWidget* context, QString title, QList<MultiSelectDialogItem> items, QStringList initial)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    const QVariant result
        = co_await kit::presentOverlay(navigator, new MultiSelectDialog(title, items, initial), false, 0);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toStringList();
}

} // namespace browser
