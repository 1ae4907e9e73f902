#include "KitWidgets.h"

#include "Common.h"
#include "ThemeColorData.h"

#include "os/Paths.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kit {
namespace {

const char* const kMainText = "#201F22";

} // namespace

CellGestureDetector::CellGestureDetector(QWidget* child, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(child);
    }
}

void CellGestureDetector::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

HomeButton::HomeButton(QWidget* child, std::function<void()> onTap, int width, int height, int padding, QWidget* parent)
    : CellGestureDetector(child, std::move(onTap), parent)
{
    setObjectName(QStringLiteral("homeButton"));
    setFixedSize(width, height);
    layout()->setContentsMargins(padding, padding, padding, padding);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#homeButton { %1 }").arg(DecorationFactory::borderDecoration().styleSheet()));
}

NumberKeyboardWidget::NumberKeyboardWidget(std::function<void(const QString&)> onNumber, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const QStringList keys { "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫" };
    for (int i = 0; i < keys.size(); ++i) {
        auto* key = new QPushButton(keys.at(i), this);
        key->setFixedHeight(60);
        key->setFlat(true);
        key->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: 25px; }").arg(kMainText));
        const QString digit = keys.at(i);
        if (i == 9) {
            key->setObjectName(QStringLiteral("key_blank"));
        } else if (i == 11) {
            key->setObjectName(QStringLiteral("key_delete"));
            connect(key, &QPushButton::clicked, this, [onDelete] { if (onDelete) onDelete(); });
        } else {
            key->setObjectName(QStringLiteral("key_") + digit);
            connect(key, &QPushButton::clicked, this, [onNumber, digit] { if (onNumber) onNumber(digit); });
        }
        grid->addWidget(key, i / 3, i % 3);
    }
}

UnusualStatusView::UnusualStatusView(const QString& message, std::optional<QString> buttonText, std::function<void()> onButtonTap,
                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("unusualStatusView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 0, 15, 10);
    column->addStretch();
    auto* image = new SvgImage(QStringLiteral("assets/images/empty_data.webp"), std::nullopt, 80, 80, std::nullopt, content);
    column->addWidget(image, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* text = new QLabel(message, content);
    text->setObjectName(QStringLiteral("statusMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(kMainText));
    column->addWidget(text);
    if (buttonText && onButtonTap) {
        column->addSpacing(12);
        auto* button = new QPushButton(*buttonText, content);
        button->setObjectName(QStringLiteral("statusButton"));
        button->setFixedHeight(32);
        button->setMinimumWidth(72);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 12px; border-radius: 16px; border: none;"
                                             " background: rgba(32,31,34,128); color: white; font-size: 12px; font-weight: 500; }"));
        connect(button, &QPushButton::clicked, this, [onButtonTap] { onButtonTap(); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

UserCenterCell::UserCenterCell(std::optional<QString> title, const QString& value, std::function<void()> onTap, QWidget* parent)
    : CellGestureDetector(nullptr, std::move(onTap), parent)
{
    setObjectName(QStringLiteral("userCenterCell"));
    setFixedHeight(60);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(15, 12, 15, 12);
    row->setSpacing(0);
    auto* titleLabel = new QLabel(StringCommon::breakWord(title.value_or(QString())), this);
    titleLabel->setObjectName(QStringLiteral("cellTitle"));
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 500;").arg(kMainText));
    row->addWidget(titleLabel);
    row->addSpacing(5);
    row->addWidget(new BadgeNumberView(0, this));
    row->addSpacing(int(12.5));
    row->addSpacing(40);
    auto* valueLabel = new QLabel(value, this);
    valueLabel->setObjectName(QStringLiteral("cellValue"));
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabel->setStyleSheet(QStringLiteral("color: rgba(32,31,34,128); font-size: 12px;"));
    row->addWidget(valueLabel, 1);
    delete layout();
    setLayout(row);
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

BadgeNumberView::BadgeNumberView(int count, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("badge"));
    if (count <= 0) {
        hide();
        return;
    }
    setText(count > 99 ? QStringLiteral("99+") : QString::number(count));
    setStyleSheet(QStringLiteral("background: #E64848; color: white; font-size: 10px; border-radius: 7px; padding: 0 4px;"));
    setMinimumSize(14, 14);
}

GradientSide::GradientSide(QWidget* tabBar, int width, QWidget* parent)
    : QWidget(parent)
    , fade_(new QWidget(this))
    , width_(width)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabBar);
    fade_->setObjectName(QStringLiteral("gradientSide"));
    fade_->setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_->setAttribute(Qt::WA_StyledBackground);
    fade_->setStyleSheet(QStringLiteral("#gradientSide { background: %1; }")
                             .arg(LinearGradient { { QColor::fromRgba(0x00FFFFFF), QColor::fromRgba(0xFFFFFFFF) }, true }.styleSheet()));
    fade_->raise();
}

void GradientSide::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fade_->setGeometry(width() - width_, 0, width_, height());
    fade_->raise();
}

SelectedPoint::SelectedPoint(const QColor& color, const QColor& ringColor, int size, QWidget* parent)
    : QWidget(parent)
    , color_(color)
    , ring_(ringColor)
{
    setFixedSize(size, size);
}

void SelectedPoint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring_);
    painter.drawEllipse(rect());
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(width() / 4.0, height() / 4.0, width() / 2.0, height() / 2.0));
}

QString SvgImage::packageFor(const QString& path, const std::optional<QString>& package)
{
    if (package)
        return *package;
    return path.startsWith(QLatin1String("assets/images/")) ? QStringLiteral("ui_kit_base") : QString();
}

QString SvgImage::assetFile(const QString& path, const std::optional<QString>& package)
{
    const QString pkg = packageFor(path, package);
    QDir assets(Paths::bundle() + QStringLiteral("/assets"));
    return pkg.isEmpty() ? assets.filePath(path) : assets.filePath(pkg + QLatin1Char('/') + path);
}

SvgImage::SvgImage(const QString& path, std::optional<QString> package, std::optional<int> width, std::optional<int> height,
                   std::optional<QColor> color, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("svgImage"));
    setProperty("assetFile", assetFile(path, package));
    setAlignment(Qt::AlignCenter);
    if (width && height)
        setFixedSize(*width, *height);
    else if (height)
        setFixedHeight(*height);
    QPixmap pixmap(assetFile(path, package));
    if (pixmap.isNull())
        return; // a missing asset shows nothing
    if (color) {
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), *color);
    }
    if (width || height)
        pixmap = pixmap.scaled(width.value_or(pixmap.width()), height.value_or(pixmap.height()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(pixmap);
}

VerticalMirrorView::VerticalMirrorView(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , child_(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child_->setVisible(!isMirrored());
}

bool VerticalMirrorView::isMirrored() const
{
    return layoutDirection() == Qt::RightToLeft;
}

void VerticalMirrorView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Mirrored, the child is drawn here turned about the vertical axis.
        child_->setVisible(!isMirrored());
        update();
    }
}

void VerticalMirrorView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!isMirrored())
        return;
    child_->resize(size());
    const QPixmap picture = child_->grab();
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture.transformed(QTransform().scale(-1, 1)));
}

FixedMiddleText::FixedMiddleText(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QSize FixedMiddleText::sizeHint() const
{
    const QSize natural = QLabel::sizeHint();
    const int pixelSize = font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
    return { natural.width(), int(std::ceil(pixelSize * 1.1)) };
}

} // namespace kit
