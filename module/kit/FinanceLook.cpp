#include "kit/FinanceLook.h"

#include "kit/Palette.h"
#include "kit/Toast.h"
#include "ui/Toast.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace finance {

QString rgba(const QColor& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

void styleLabel(QLabel* label, const QColor& color, int size, int weight)
{
    QFont font = label->font();
    font.setPixelSize(size);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel* textLabel(const QString& text, const QColor& color, int size, int weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    styleLabel(label, color, size, weight);
    return label;
}

FitLabel::FitLabel(const QString& text, int size, QWidget* parent, int smallest)
    : QLabel(text, parent)
    , size_(size)
    , smallest_(smallest > 0 ? std::min(smallest, size) : std::max(9, size / 2))
{
    setTextFormat(Qt::PlainText);
}

QSize FitLabel::hintAt(int pixelSize) const
{
    QFont at = font();
    at.setPixelSize(pixelSize);
    QFont full = font();
    full.setPixelSize(size_);
    const QMargins margins = contentsMargins();
    return QSize(QFontMetrics(at).horizontalAdvance(text()) + margins.left() + margins.right() + 2 * margin(),
        QFontMetrics(full).height() + margins.top() + margins.bottom() + 2 * margin());
}

QSize FitLabel::sizeHint() const
{
    return hintAt(size_);
}

QSize FitLabel::minimumSizeHint() const
{
    return hintAt(smallest_);
}

void FitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FitLabel::fit()
{
    const int room = contentsRect().width() - 2 * margin();
    QFont font = this->font();
    int pixelSize = size_;
    for (font.setPixelSize(pixelSize); pixelSize > smallest_ && QFontMetrics(font).horizontalAdvance(text()) > room;)
        font.setPixelSize(--pixelSize);
    // The hints do not follow the font: a new size lays nothing out again.
    if (pixelSize != this->font().pixelSize())
        setFont(font);
}

QLabel* fitLabel(const QString& text, const QColor& color, int size, int weight, QWidget* parent)
{
    auto* label = new FitLabel(text, size, parent);
    styleLabel(label, color, size, weight);
    return label;
}

GradientBox::GradientBox(QList<QColor> colors, int radius, QWidget* parent)
    : QWidget(parent)
    , colors_(std::move(colors))
    , radius_(radius)
{
}

void GradientBox::setColors(QList<QColor> colors)
{
    colors_ = std::move(colors);
    update();
}

void GradientBox::paintEvent(QPaintEvent*)
{
    if (colors_.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height());
    for (int i = 0; i < colors_.size(); ++i)
        gradient.setColorAt(colors_.size() == 1 ? 0 : double(i) / double(colors_.size() - 1), colors_.at(i));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    painter.fillPath(path, gradient);
    if (border_.isValid()) {
        painter.setPen(QPen(border_, 1));
        painter.drawPath(path);
    }
}

GradientBox* tintedBox(QWidget* child, const QColor& tint, int size, int radius, QWidget* parent)
{
    auto* box = new GradientBox({ tint }, radius, parent);
    box->setFixedSize(size, size);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    child->setParent(box);
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return box;
}

LoadFaces loadFaces(
    const QString& prefix, const QString& buttonName, const QColor& accent, std::function<void()> onButton)
{
    LoadFaces faces;
    faces.spinner = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(faces.spinner);
    auto* spinner = new Spinner(32, accent, faces.spinner);
    spinner->setObjectName(prefix + QStringLiteral(".spinner"));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);

    faces.error = new QWidget;
    auto* layout = new QVBoxLayout(faces.error);
    layout->addStretch();
    layout->addWidget(textLabel(QStringLiteral("⚠"), look::kRed, 40, 400, faces.error), 0, Qt::AlignCenter);
    faces.title = textLabel({}, look::kNearBlack, 16, 600, faces.error);
    faces.title->hide();
    faces.message = textLabel({}, look::kGrey, 14, 400, faces.error);
    faces.message->setObjectName(prefix + QStringLiteral(".errorMessage"));
    faces.message->setWordWrap(true);
    faces.message->setAlignment(Qt::AlignCenter);
    faces.button = new QPushButton(faces.error);
    faces.button->setObjectName(prefix + QLatin1Char('.') + buttonName);
    faces.button->setCursor(Qt::PointingHandCursor);
    faces.button->setStyleSheet(palette::sheet(
        QStringLiteral(
            "QPushButton { background: %1; color: @white; border-radius: 10px; padding: 8px 24px; border: none; }"))
            .arg(accent.name()));
    QObject::connect(faces.button, &QPushButton::clicked, faces.button, std::move(onButton));
    layout->addWidget(faces.title, 0, Qt::AlignCenter);
    layout->addWidget(faces.message);
    layout->addWidget(faces.button, 0, Qt::AlignCenter);
    layout->addStretch();
    return faces;
}

PageBody pageBody(const QString& prefix, const QString& buttonName, std::function<void()> onButton, bool pullRefreshes,
    QWidget* parent)
{
    PageBody body;
    body.stack = new QStackedWidget(parent);
    body.faces = loadFaces(prefix, buttonName, look::kBlue, onButton);
    body.stack->addWidget(body.faces.spinner);
    body.stack->addWidget(body.faces.error);
    body.scroll = new QScrollArea(body.stack);
    body.scroll->setFrameShape(QFrame::NoFrame);
    body.scroll->setWidgetResizable(true);
    auto* column = new QWidget;
    column->setObjectName(prefix + QStringLiteral(".content"));
    column->setStyleSheet(QStringLiteral("#%1\\.content { background: %2; }").arg(prefix, look::kPageBlue.name()));
    body.column = new QVBoxLayout(column);
    body.scroll->setWidget(column);
    if (pullRefreshes)
        new PullToRefresh(body.scroll, std::move(onButton));
    body.stack->addWidget(body.scroll);
    return body;
}

void showSnack(QWidget* context, const QString& text, qint64 durationMs, const QColor& background)
{
    if (!context)
        return;
    kit::dismissToasts(context);
    ::Toast* toast = ::Toast::showText(text, context->window(), {}, {}, durationMs);
    if (toast && background.isValid())
        toast->setBackground(background);
}

namespace {
class TapFilter : public QObject {
public:
    TapFilter(QWidget* widget, std::function<void()> tap)
        : QObject(widget)
        , tap_(std::move(tap))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isEnabled()
                && widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                tap_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> tap_;
};
} // namespace

void onTap(QWidget* widget, std::function<void()> tap)
{
    widget->setCursor(Qt::PointingHandCursor);
    new TapFilter(widget, std::move(tap));
}

} // namespace finance
