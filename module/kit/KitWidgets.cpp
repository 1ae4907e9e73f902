#include "KitWidgets.h"

#include "ThemeColorData.h"
#include "base/Common.h"
#include "os/Paths.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kit {

DecoratedBox::DecoratedBox(QWidget* parent)
    : QWidget(parent)
{
}

void DecoratedBox::setDecoration(std::optional<BoxDecoration> decoration)
{
    decoration_ = std::move(decoration);
    update();
}

void DecoratedBox::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!decoration_)
        return;
    QPainter painter(this);
    decoration_->paint(painter, QRectF(rect()));
}

CellGestureDetector::CellGestureDetector(QWidget* child, std::function<void()> onTap, QWidget* parent)
    : DecoratedBox(parent)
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
    setFixedSize(width, height);
    layout()->setContentsMargins(padding, padding, padding, padding);
    setDecoration(DecorationFactory::borderDecoration());
}

NumberKeyboardWidget::NumberKeyboardWidget(
    std::function<void(const QString&)> onNumber, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent)
{
    const ThemeColorData& theme = CTheme::of(parent);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const QStringList keys { "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫" };
    for (int i = 0; i < keys.size(); ++i) {
        auto* key = new QPushButton(keys.at(i), this);
        key->setFixedHeight(60);
        key->setFlat(true);
        key->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; %1 }")
                .arg(textStyle(theme.mainText(), FontSize::keypad)));
        const QString digit = keys.at(i);
        if (i == 9) {
            key->setObjectName(QStringLiteral("keypad.blank"));
        } else if (i == 11) {
            key->setObjectName(QStringLiteral("keypad.delete"));
            connect(key, &QPushButton::clicked, this, [onDelete] {
                if (onDelete)
                    onDelete();
            });
        } else {
            key->setObjectName(QStringLiteral("keypad.key") + digit);
            connect(key, &QPushButton::clicked, this, [onNumber, digit] {
                if (onNumber)
                    onNumber(digit);
            });
        }
        grid->addWidget(key, i / 3, i % 3);
    }
}

UnusualStatusView::UnusualStatusView(
    const QString& message, std::optional<QString> buttonText, std::function<void()> onButtonTap, QWidget* parent)
    : QWidget(parent)
{
    const ThemeColorData& theme = CTheme::of(parent);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 0, 15, 10);
    column->addStretch();
    auto* image
        = new SvgImage(QStringLiteral("assets/images/empty_data.webp"), std::nullopt, 80, 80, std::nullopt, content);
    column->addWidget(image, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* text = new QLabel(message, content);
    text->setObjectName(QStringLiteral("status.message"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(textStyle(theme.mainText(), FontSize::body));
    column->addWidget(text);
    if (buttonText && onButtonTap) {
        column->addSpacing(12);
        auto* button = new QPushButton(*buttonText, content);
        button->setObjectName(QStringLiteral("status.button"));
        button->setFixedHeight(32);
        button->setMinimumWidth(72);
        button->setStyleSheet(
            QStringLiteral("QPushButton { padding: 0 12px; border-radius: %1px; border: none; background: %2; %3 }")
                .arg(Radius::card)
                .arg(css(theme.secondaryText()))
                .arg(textStyle(theme.white(), FontSize::footnote, 500)));
        connect(button, &QPushButton::clicked, this, [onButtonTap] { onButtonTap(); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

UserCenterCell::UserCenterCell(
    std::optional<QString> title, const QString& value, std::function<void()> onTap, QWidget* parent)
    : CellGestureDetector(nullptr, std::move(onTap), parent)
{
    const ThemeColorData& theme = CTheme::of(parent);
    setFixedHeight(60);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(15, 12, 15, 12);
    row->setSpacing(0);
    title_ = new QLabel(StringCommon::breakWord(title.value_or(QString())), this);
    title_->setTextFormat(Qt::PlainText);
    title_->setStyleSheet(textStyle(theme.mainText(), FontSize::body, 500));
    row->addWidget(title_);
    row->addSpacing(5);
    row->addWidget(new BadgeNumberView(0, this));
    row->addSpacing(int(12.5));
    row->addSpacing(40);
    value_ = new QLabel(value, this);
    value_->setTextFormat(Qt::PlainText);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setStyleSheet(textStyle(theme.secondaryText(), FontSize::footnote));
    row->addWidget(value_, 1);
    delete layout();
    setLayout(row);
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

BadgeNumberView::BadgeNumberView(int count, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    if (count <= 0) {
        hide();
        return;
    }
    const ThemeColorData& theme = CTheme::of(parent);
    setText(count > 99 ? QStringLiteral("99+") : QString::number(count));
    setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; padding: 0 4px; %3")
            .arg(css(theme.red()))
            .arg(Radius::badge)
            .arg(textStyle(theme.white(), FontSize::badge)));
    setMinimumSize(14, 14);
}

// The fade itself: transparent white to white, left to right (the palette's fade).
class GradientSide::Fade : public QWidget {
public:
    explicit Fade(QWidget* parent)
        : QWidget(parent)
        , colors_(CTheme::of(parent).gradient(23))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, colors_.value(0));
        gradient.setColorAt(1, colors_.value(1));
        painter.fillRect(rect(), gradient);
    }

private:
    QList<QColor> colors_;
};

GradientSide::GradientSide(QWidget* tabBar, int width, QWidget* parent)
    : QWidget(parent)
    , fade_(new Fade(this))
    , width_(width)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabBar);
    fade_->raise();
}

void GradientSide::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fade_->setGeometry(width() - width_, 0, width_, height());
    fade_->raise();
}

SelectedPoint::SelectedPoint(const QColor& color, std::optional<QColor> ringColor, int size, QWidget* parent)
    : QWidget(parent)
    , color_(color)
    , ring_(ringColor.value_or(CTheme::of(parent).accent()))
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

SvgImage::SvgImage(const QString& path, std::optional<QString> package, std::optional<int> width,
    std::optional<int> height, std::optional<QColor> color, QWidget* parent)
    : QLabel(parent)
{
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
        pixmap = pixmap.scaled(width.value_or(pixmap.width()), height.value_or(pixmap.height()), Qt::KeepAspectRatio,
            Qt::SmoothTransformation);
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

QLabel* plainLabel(const QString& style, QWidget* parent, Qt::Alignment alignment, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (alignment)
        label->setAlignment(alignment);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

FixedMiddleText::FixedMiddleText(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QSize FixedMiddleText::sizeHint() const
{
    const QSize natural = QLabel::sizeHint();
    const int pixelSize = font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
    return { natural.width(), int(std::ceil(pixelSize * 1.1)) };
}

} // namespace kit
