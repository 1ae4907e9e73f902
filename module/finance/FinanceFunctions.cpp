#include "finance/FinanceFunctions.h"

#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace finance {

QLabel* assetIcon(const QString& asset, const QString& glyph, int size, const QColor& tint, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setProperty("asset", asset);
    icon->setFixedSize(size, size);
    icon->setAlignment(Qt::AlignCenter);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPixmap pixmap(kit::SvgImage::assetFile(asset, std::nullopt));
    if (!pixmap.isNull()) {
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), tint);
        painter.end();
        icon->setPixmap(pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        icon->setText(glyph);
        styleLabel(icon, tint, size - 6, 700);
    }
    return icon;
}

namespace {

// One item: an icon above a one-line label; its whole area takes the tap.
QWidget* functionItem(const QString& name, const QString& asset, const QString& glyph, const QColor& tint, int box,
    int width, std::function<void()> tap, QList<QLabel*>& labels, QWidget* parent)
{
    auto* item = new QWidget(parent);
    item->setObjectName(name);
    item->setFixedWidth(width);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* holder = new QWidget(item);
    holder->setFixedSize(box, box);
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(assetIcon(asset, glyph, 28, tint, holder), 0, Qt::AlignCenter);
    column->addWidget(holder, 0, Qt::AlignHCenter);
    QLabel* label = textLabel({}, tint == Qt::white ? Qt::white : look::kNearBlack, 13, 500, item);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label);
    labels.append(label);
    onTap(item, std::move(tap));
    return item;
}

} // namespace

// The items spread evenly over a row, each named "<prefix>.<key>".
void spreadItems(QHBoxLayout* row, const QString& prefix, std::initializer_list<FunctionSpec> items, const QColor& tint,
    int box, int width, QList<QLabel*>& labels, QWidget* parent)
{
    for (const FunctionSpec& item : items) {
        row->addStretch();
        row->addWidget(functionItem(prefix + QLatin1Char('.') + QLatin1String(item.key), QLatin1String(item.asset),
            QString::fromUtf8(item.glyph), tint, box, width, item.tap, labels, parent));
    }
    row->addStretch();
}

void fitText(QLabel* label, int width, int size)
{
    QFont font = label->font();
    font.setPixelSize(size);
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(label->text()) > width)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

} // namespace finance
