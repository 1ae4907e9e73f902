#include "finance/FinanceFunctions.h"

#include "finance/FinanceLook.h"

#include "kit/KitWidgets.h"
#include "shell/AppStrings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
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
QWidget* functionItem(const QString& name, const QString& asset, const QString& glyph, const QColor& tint, int box, int width,
                      std::function<void()> tap, QList<QLabel*>& labels, QWidget* parent)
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

struct FunctionSpec {
    const char* key;
    const char* asset;
    const char* glyph;
    std::function<void()> tap;
};

// The items spread evenly over a row, each named "<prefix>.<key>".
void spreadItems(QHBoxLayout* row, const QString& prefix, std::initializer_list<FunctionSpec> items, const QColor& tint, int box,
                 int width, QList<QLabel*>& labels, QWidget* parent)
{
    for (const FunctionSpec& item : items) {
        row->addStretch();
        row->addWidget(functionItem(prefix + QLatin1Char('.') + QLatin1String(item.key), QLatin1String(item.asset),
                                    QString::fromUtf8(item.glyph), tint, box, width, item.tap, labels, parent));
    }
    row->addStretch();
}

// Shrinks a label's font until its text fits the width (the buttons' one-line labels).
void fitText(QLabel* label, int width, int size)
{
    QFont font = label->font();
    font.setPixelSize(size);
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(label->text()) > width)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

} // namespace

FuncCard::FuncCard(std::function<void()> onReceive, std::function<void()> onTransfer, std::function<void()> onScan, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("funcCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, 0);
    auto* card = new GradientBox({ Qt::white }, 18, this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 14, 8, 12);
    spreadItems(row, QStringLiteral("funcCard"),
                { { "receive", "assets/icons/ic_receive.png", "↓", std::move(onReceive) },
                  { "transfer", "assets/icons/ic_transfer_func.png", "↑", std::move(onTransfer) },
                  { "scan", "assets/icons/ic_scan.png", "◎", std::move(onScan) } },
                look::kDarkBlue, 52, 80, labels_, card);
    outer->addWidget(card);
    retranslate();
}

void FuncCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FuncCard::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    const QStringList texts { s.receive(), s.transfer(), s.scan() };
    for (int i = 0; i < labels_.size(); ++i)
        labels_[i]->setText(texts.value(i));
}

FuncButtons::FuncButtons(std::function<void()> onBills, std::function<void()> onApply, std::function<void()> onCardTransfer,
                         std::function<void()> onExchange, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("funcButtons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 6);
    spreadItems(row, QStringLiteral("funcButtons"),
                { { "bills", "assets/icons/ic_bills.png", "≡", std::move(onBills) },
                  { "apply", "assets/icons/ic_apply.png", "▭", std::move(onApply) },
                  { "cardTransfer", "assets/icons/ic_transfer.png", "⇄", std::move(onCardTransfer) },
                  { "exchange", "assets/icons/ic_exchange.png", "↻", std::move(onExchange) } },
                Qt::white, 32, 65, labels_, this);
    retranslate();
}

void FuncButtons::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FuncButtons::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    const QStringList texts { s.bills(), s.apply(), s.cardTransfer(), s.exchange() };
    for (int i = 0; i < labels_.size(); ++i) {
        labels_[i]->setText(texts.value(i));
        fitText(labels_[i], 65, 13);
    }
}

MarketTabs::MarketTabs(int selectedIndex, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent)
    , selected_(selectedIndex)
    , onSelect_(std::move(onSelect))
{
    setObjectName(QStringLiteral("marketTabs"));
    setFixedHeight(36);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(20);
    for (int i = 0; i < 6; ++i) {
        QLabel* tab = textLabel({}, look::kGrey, 14, 400, strip);
        tab->setObjectName(QStringLiteral("marketTabs.%1").arg(i));
        onTap(tab, [this, i] {
            if (onSelect_)
                onSelect_(i);
        });
        tabs_.append(tab);
        row->addWidget(tab);
    }
    row->addStretch();
    scroll->setWidget(strip);
    outer->addWidget(scroll);
    retranslate();
}

void MarketTabs::setSelectedIndex(int index)
{
    selected_ = index;
    retranslate();
}

void MarketTabs::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void MarketTabs::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    const QStringList titles { s.marketOptional(), s.marketContract(), s.marketSpot(), s.marketHkStock(), s.marketUsStock(), s.marketFund() };
    for (int i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setText(titles.value(i));
        const bool chosen = i == selected_;
        styleLabel(tabs_[i], chosen ? look::kNearBlack : look::kGrey, chosen ? 16 : 14, chosen ? 700 : 400);
    }
}

} // namespace finance
