#include "KitWidgets.h"

#include "ThemeColorData.h"
#include "base/Common.h"
#include "kit/Palette.h"
#include "os/Paths.h"
#include "shell/AppStrings.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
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
    const QStringList keys { "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "" };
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
            // The kit's delete picture, 12 high, in the digits' colour.
            auto* picture = new SvgImage(QStringLiteral("assets/images/keyboard_delete_outlined.webp"), std::nullopt,
                std::nullopt, 12, theme.mainText(), key);
            picture->setFit(ImageFit::FitWidth);
            picture->setObjectName(QStringLiteral("keypad.deletePicture"));
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* centre = new QHBoxLayout(key);
            centre->setContentsMargins(0, 0, 0, 0);
            centre->addWidget(picture, 0, Qt::AlignCenter);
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

UnusualStatusView* failedLoadView(QWidget* parent, std::function<void()> onRetry, std::optional<QString> message)
{
    return failedLoadView(parent, std::move(onRetry), shell::S(parent), std::move(message));
}

UnusualStatusView* failedLoadView(
    QWidget* parent, std::function<void()> onRetry, const shell::AppStrings& texts, std::optional<QString> message)
{
    auto* view = new UnusualStatusView(message.value_or(texts.loadFailed()), texts.retry(), std::move(onRetry), parent);
    view->setObjectName(QStringLiteral("failedLoad"));
    return view;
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
    title_ = new ElidedLabel(StringCommon::breakWord(title.value_or(QString())), this);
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

void SelectedPoint::paint(QPainter& painter, const QRectF& box, const QColor& color, const QColor& ring)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(box);
    painter.setBrush(color);
    painter.drawEllipse(
        QRectF(box.left() + box.width() / 4.0, box.top() + box.height() / 4.0, box.width() / 2.0, box.height() / 2.0));
    painter.restore();
}

void SelectedPoint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), color_, ring_);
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

QPixmap SvgImage::kitPicture(const QString& path, const std::optional<QString>& package)
{
    if (packageFor(path, package) != QLatin1String("ui_kit_base"))
        return {};
    const QColor grey = palette::kit::pictureLine;
    const QColor light = palette::kit::pictureFill;
    if (path == QLatin1String("assets/images/empty_data.webp")) {
        // An open, empty tray under a blank sheet: nothing to show here.
        QPixmap picture(160, 160);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawEllipse(QRectF(20, 124, 120, 16));
        p.setPen(QPen(grey, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(palette::white);
        p.drawRoundedRect(QRectF(46, 22, 68, 84), 8, 8);
        for (int y : { 44, 60, 76 })
            p.drawLine(QPointF(60, y), QPointF(y == 76 ? 84 : 100, y));
        QPainterPath tray;
        tray.moveTo(24, 92);
        tray.lineTo(48, 92);
        tray.lineTo(58, 106);
        tray.lineTo(102, 106);
        tray.lineTo(112, 92);
        tray.lineTo(136, 92);
        tray.lineTo(136, 126);
        tray.lineTo(24, 126);
        tray.closeSubpath();
        p.setBrush(light);
        p.drawPath(tray);
        return picture;
    }
    if (path == QLatin1String("assets/images/keyboard_delete_outlined.webp")) {
        // A key pointing left with a cross: the outline of a delete key.
        QPixmap picture(54, 36);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette::black, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath key;
        key.moveTo(18, 3);
        key.lineTo(49, 3);
        key.quadTo(52, 3, 52, 6);
        key.lineTo(52, 30);
        key.quadTo(52, 33, 49, 33);
        key.lineTo(18, 33);
        key.lineTo(3, 18);
        key.closeSubpath();
        p.drawPath(key);
        p.drawLine(QPointF(26, 11), QPointF(40, 25));
        p.drawLine(QPointF(40, 11), QPointF(26, 25));
        return picture;
    }
    return {};
}

SvgImage::SvgImage(const QString& path, std::optional<QString> package, std::optional<int> width,
    std::optional<int> height, std::optional<QColor> color, QWidget* parent)
    : QLabel(parent)
    , width_(width)
    , height_(height)
{
    setProperty("assetFile", assetFile(path, package));
    setAlignment(Qt::AlignCenter);
    if (width && height)
        setFixedSize(*width, *height);
    else if (height)
        setFixedHeight(*height);
    QPixmap pixmap(assetFile(path, package));
    if (pixmap.isNull())
        pixmap = kitPicture(path, package);
    if (pixmap.isNull())
        return; // a missing asset shows nothing
    if (color) {
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), *color);
    }
    source_ = pixmap;
    render();
}

void SvgImage::setFit(ImageFit fit)
{
    fit_ = fit;
    render();
}

void SvgImage::render()
{
    if (source_.isNull())
        return;
    if (!width_ && !height_) {
        setPixmap(source_);
        return;
    }
    const QSize natural = source_.size();
    // A side left free follows the picture's own proportions.
    const int boxWidth
        = width_.value_or(height_ ? natural.width() * *height_ / std::max(1, natural.height()) : natural.width());
    const int boxHeight
        = height_.value_or(width_ ? natural.height() * *width_ / std::max(1, natural.width()) : natural.height());
    const QSize box(std::max(1, boxWidth), std::max(1, boxHeight));
    QPixmap shown;
    switch (fit_) {
    case ImageFit::Contain:
        shown = source_.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        break;
    case ImageFit::Fill:
        shown = source_.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        break;
    case ImageFit::Cover: {
        const QPixmap covering = source_.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        shown = covering.copy(
            QRect(QPoint((covering.width() - box.width()) / 2, (covering.height() - box.height()) / 2), box));
        break;
    }
    case ImageFit::FitWidth:
        shown = source_.scaledToWidth(box.width(), Qt::SmoothTransformation);
        break;
    case ImageFit::FitHeight:
        shown = source_.scaledToHeight(box.height(), Qt::SmoothTransformation);
        break;
    }
    setPixmap(shown);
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
