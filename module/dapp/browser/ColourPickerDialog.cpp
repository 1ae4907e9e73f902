#include "ColourPickerDialog.h"

#include "dapp/browser/BrowserActions.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace browser {

namespace {

QColor clear(QColor colour)
{
    colour.setAlpha(0);
    return colour;
}

// A part of the dialog that picks with the finger (press and drag) and with
// the arrow keys, and paints from the dialog's picker.
class PickArea : public QWidget {
public:
    PickArea(ColourPickerDialog* dialog, bool hue, QWidget* parent)
        : QWidget(parent)
        , dialog_(dialog)
        , hue_(hue)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::CrossCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { pick(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            pick(event->position());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const ColourPicker& p = dialog_->picker();
        const int dx = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
        const int dy = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
        if (!dx && !dy) {
            QWidget::keyPressEvent(event);
            return;
        }
        // A key moves the cursor by a hundredth (the hue by a degree).
        if (hue_) {
            dialog_->pickHueAt((p.hue() + dx - dy) / 360.0 * width());
        } else {
            const QPointF at = p.cursorIn(size());
            dialog_->pickAt(at + QPointF(dx * width() / 100.0, dy * height() / 100.0));
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColourPicker& p = dialog_->picker();
        const QRectF area = rect();
        QPointF cursor;
        if (hue_) {
            QLinearGradient rainbow(area.topLeft(), area.topRight());
            for (int i = 0; i <= 6; ++i)
                rainbow.setColorAt(i / 6.0, ColourPicker::fromHsv(i * 60.0, 1, 1));
            const QRectF track = area.adjusted(0, area.height() / 4, 0, -area.height() / 4);
            painter.setPen(Qt::NoPen);
            painter.setBrush(rainbow);
            painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
            cursor = QPointF(p.hue() / 360.0 * area.width(), area.center().y());
        } else {
            painter.fillRect(area, ColourPicker::fromHsv(p.hue(), 1, 1));
            QLinearGradient whiteToHue(area.topLeft(), area.topRight());
            whiteToHue.setColorAt(0, palette::white);
            whiteToHue.setColorAt(1, clear(palette::white));
            painter.fillRect(area, whiteToHue);
            QLinearGradient toBlack(area.topLeft(), area.bottomLeft());
            toBlack.setColorAt(0, clear(palette::black));
            toBlack.setColorAt(1, palette::black);
            painter.fillRect(area, toBlack);
            cursor = p.cursorIn(area.size());
        }
        const double radius = hue_ ? area.height() / 2 - 1 : 8;
        painter.setBrush(hue_ ? QBrush(ColourPicker::fromHsv(p.hue(), 1, 1)) : QBrush(Qt::NoBrush));
        painter.setPen(QPen(!hue_ && p.value() > 0.5 && p.saturation() < 0.5 ? palette::black : palette::white, 2));
        painter.drawEllipse(cursor, radius, radius);
    }

private:
    void pick(const QPointF& at)
    {
        if (hue_)
            dialog_->pickHueAt(at.x());
        else
            dialog_->pickAt(at);
    }

    ColourPickerDialog* dialog_;
    bool hue_;
};

class Swatch : public QWidget {
public:
    Swatch(const ColourPicker& picker, QWidget* parent)
        : QWidget(parent)
        , picker_(picker)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kit::CTheme::defaultTheme().hairline(), 1));
        painter.setBrush(picker_.colour());
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    const ColourPicker& picker_;
};

} // namespace

ColourPickerDialog::ColourPickerDialog(std::function<void(const QColor& colour)> changed, QWidget* parent)
    : QWidget(parent)
    , changed_(std::move(changed))
{
    setObjectName(QStringLiteral("colourPicker"));
    actions::whitePage(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 16, 10, 16);
    column->setSpacing(12);

    palette_ = new PickArea(this, false, content);
    palette_->setObjectName(QStringLiteral("colourPicker.palette"));
    palette_->setFixedSize(kWidth, qRound(kWidth * 0.8));
    column->addWidget(palette_, 0, Qt::AlignHCenter);
    hue_ = new PickArea(this, true, content);
    hue_->setObjectName(QStringLiteral("colourPicker.hue"));
    hue_->setFixedSize(kWidth, 24);
    column->addWidget(hue_, 0, Qt::AlignHCenter);

    auto* values = new QHBoxLayout;
    values->setSpacing(8);
    swatch_ = new Swatch(picker_, content);
    swatch_->setObjectName(QStringLiteral("colourPicker.swatch"));
    values->addWidget(swatch_);
    labels_ = new QComboBox(content);
    labels_->setObjectName(QStringLiteral("colourPicker.labels"));
    labels_->addItems({ QStringLiteral("RGB"), QStringLiteral("HSV"), QStringLiteral("HSL") });
    connect(labels_, &QComboBox::currentIndexChanged, this, [this] { showValues(); });
    values->addWidget(labels_);
    const QColor main = kit::CTheme::defaultTheme().mainText();
    for (int i = 0; i < 3; ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        names_[i] = kit::plainLabel(kit::textStyle(main, kit::FontSize::footnote, 600), content, Qt::AlignCenter,
            QStringLiteral("colourPicker.name%1").arg(i));
        values_[i] = kit::plainLabel(kit::textStyle(main, kit::FontSize::footnote), content, Qt::AlignCenter,
            QStringLiteral("colourPicker.value%1").arg(i));
        values_[i]->setMinimumWidth(36);
        cell->addWidget(names_[i]);
        cell->addWidget(values_[i]);
        values->addLayout(cell, 1);
    }
    column->addLayout(values);
    outer->addWidget(actions::verticalScroll(content, this));
    // The overlay sizes the dialog by its minimum height: all of the picker,
    // scrolled only on a short screen.
    setMinimumHeight(std::min(content->sizeHint().height(), 560));
    showValues();
}

void ColourPickerDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape closes it, as a tap outside does.
    if (event->key() == Qt::Key_Escape)
        kit::CustomPop::pop(this);
    else
        QWidget::keyPressEvent(event);
}

void ColourPickerDialog::pickAt(const QPointF& point)
{
    picker_.pickAt(point, palette_->size());
    changed();
}

void ColourPickerDialog::pickHueAt(double x)
{
    picker_.pickHueAt(x, hue_->width());
    changed();
}

void ColourPickerDialog::changed()
{
    palette_->update();
    hue_->update();
    swatch_->update();
    showValues();
    // A move that lands on the same colour (the hue along the grey edge) writes nothing.
    const QColor colour = picker_.colour();
    if (colour == shown_)
        return;
    shown_ = colour;
    if (changed_)
        changed_(colour);
}

void ColourPickerDialog::showValues()
{
    const auto labels = ColourPicker::Labels(std::max(0, labels_->currentIndex()));
    const QStringList names = ColourPicker::names(labels);
    const QStringList values = picker_.values(labels);
    for (int i = 0; i < 3; ++i) {
        names_[i]->setText(names.value(i));
        values_[i]->setText(values.value(i));
    }
}

QCoro::Task<void> ColourPickerDialog::open(QWidget* context, std::function<void(const QColor& colour)> changed)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    co_await kit::presentOverlay(navigator, new ColourPickerDialog(std::move(changed)), false, 0);
}

} // namespace browser
