#include "PickerRow.h"

#include "BackgroundScaffold.h"
#include "PImage.h"
#include "WalletDialogs.h"
#include "WrapperImage.h"
#include "kit/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

kit::CellGestureDetector* PickerRow::make(QWidget* icon, const QString& label, QWidget* under, bool marked,
    std::function<void()> onTap, const QString& name, QWidget* parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(parent);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    icon->setParent(content);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* title = kit::plainLabel(
        kit::textStyle(theme.mainText(), kit::FontSize::headline, 500), content, {}, name + QStringLiteral(".label"));
    title->setText(label);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    if (under) {
        under->setParent(content);
        under->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(under, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);
    if (marked) {
        auto* tick = new PImage(
            QStringLiteral("assets/img/checked5.webp"), 18, 18, std::nullopt, Qt::KeepAspectRatio, content);
        tick->setObjectName(name + QStringLiteral(".tick"));
        row->addWidget(tick);
    }
    auto* cell = new kit::CellGestureDetector(content, std::move(onTap), parent);
    cell->setObjectName(name);
    cell->setProperty("marked", marked);
    if (marked)
        cell->setDecoration(kit::BoxDecoration { theme.inputFill(), std::nullopt, 0, double(kit::Radius::box) });
    return cell;
}

QWidget* PickerRow::chainIcon(const QString& address, int size, QWidget* parent)
{
    auto* icon = new WrapperImage(address, size, size, Qt::KeepAspectRatioByExpanding, Qt::AlignCenter, parent);
    icon->setMask(QRegion(icon->rect(), QRegion::Ellipse));
    return icon;
}

QWidget* PickerRow::defaultIcon(QWidget* parent)
{
    auto* box = new kit::DecoratedBox(parent);
    box->setFixedSize(32, 32);
    const QList<QColor> gradient = kit::CTheme::of(parent).gradient(23);
    box->setDecoration(kit::BoxDecoration { gradient.value(0, palette::accent), std::nullopt, 0, 16 });
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new PImage(QStringLiteral("assets/img/ic_chain_default.png"), 16, 16, std::nullopt, Qt::KeepAspectRatio, box),
        0, Qt::AlignCenter);
    return box;
}

QVBoxLayout* PickerRow::column(QWidget* list)
{
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(15, 10, 15, 10);
    column->setSpacing(10);
    return column;
}

QWidget* PickerRow::networkPage(QWidget* page, QWidget* list)
{
    static_cast<QVBoxLayout*>(list->layout())->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    // text-check: allow (the wallet catalogue's source key)
    QWidget* frame = new BackgroundScaffold(scroll, defaultAppBar(page, QStringLiteral("选择网络")), false, page);
    page->layout()->addWidget(frame);
    return frame;
}
