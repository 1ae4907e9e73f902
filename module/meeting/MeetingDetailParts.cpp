#include "meeting/MeetingDetailParts.h"

#include "companions/Avatar.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace meeting::detailparts {

QLabel* textLabel(const QString& name, int px, int weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: %3;").arg(kit::css(colour)).arg(px).arg(weight));
    return label;
}

QLabel* sectionTitle(const QString& name, QWidget* parent)
{
    return textLabel(name, 15, 600, palette::text, parent);
}

QPushButton* squareButton(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFixedSize(36, 36);
    button->setStyleSheet(palette::sheet(QStringLiteral(
        "QPushButton { background: @white; color: @text; border: none; border-radius: 10px; font-size: 20px; }")));
    return button;
}

QPushButton* iconButton(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFixedSize(28, 28);
    button->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { background: transparent; color: @accent; border: none; font-size: 16px; }")));
    return button;
}

QPushButton* chipButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedHeight(24);
    button->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @blue52Alpha10; color: @accent; "
                                                        "border: none; border-radius: 12px; padding: 0 10px; "
                                                        "font-size: 12px; }")));
    return button;
}

QString actionSheet(ButtonLook look)
{
    switch (look) {
    case ButtonLook::red:
        return palette::sheet(QStringLiteral("QPushButton { background: @red55; color: @white; border: none; "
                                             "border-radius: 12px; font-size: 15px; font-weight: 600; }"
                                             "QPushButton:disabled { background: @red94; }"));
    case ButtonLook::outlined:
        return palette::sheet(QStringLiteral("QPushButton { background: @white; color: @text; border: 1px solid "
                                             "@grey80; border-radius: 12px; font-size: 14px; }"
                                             "QPushButton:disabled { color: @grey60; }"));
    case ButtonLook::redOutlined:
        return palette::sheet(QStringLiteral("QPushButton { background: @white; color: @red55; border: 1px solid "
                                             "@red55; border-radius: 12px; font-size: 15px; }"
                                             "QPushButton:disabled { color: @red94; border-color: @red94; }"));
    case ButtonLook::grey:
        break;
    }
    return palette::sheet(QStringLiteral(
        "QPushButton { background: @grey88; color: @grey40; border: none; border-radius: 12px; font-size: 15px; }"));
}

QWidget* failedLoadView(const QString& name, QWidget* page, std::function<void()> retry, QWidget* parent)
{
    auto* view = kit::failedLoadView(parent, [guard = QPointer<QWidget>(page), retry = std::move(retry)] {
        if (guard)
            retry();
    });
    view->setObjectName(name);
    view->hide();
    return view;
}

QPushButton* actionButton(const QString& name, ButtonLook look, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedHeight(44);
    button->setStyleSheet(actionSheet(look));
    return button;
}

QString toneSheet(JoinTone tone)
{
    QColor fill;
    switch (tone) {
    case JoinTone::pink:
        fill = palette::pink60;
        break;
    case JoinTone::purple:
        fill = palette::finance::purple;
        break;
    case JoinTone::green:
        fill = palette::finance::green;
        break;
    case JoinTone::blue:
        fill = palette::accent;
        break;
    case JoinTone::grey:
        return actionSheet(ButtonLook::grey);
    }
    return palette::sheet(QStringLiteral("QPushButton { background: %1; color: @white; border: none; "
                                         "border-radius: 12px; font-size: 16px; font-weight: 600; }")
            .arg(kit::css(fill)));
}

QLabel* hostChip(const QString& name, QWidget* parent)
{
    return pill(name, palette::orange53, parent);
}

QLabel* pill(const QString& name, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setStyleSheet(palette::sheet(
        QStringLiteral("color: @white; background: %1; border-radius: 8px; padding: 1px 6px; font-size: 11px;")
            .arg(kit::css(colour))));
    return label;
}

QLabel* letterAvatar(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFixedSize(34, 34);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(palette::sheet(QStringLiteral(
        "background: @blue93; color: @accent; border-radius: 17px; font-size: 13.6px; font-weight: 600;")));
    return label;
}

QWidget* avatar(const QString& name, const QString& address, const std::optional<QString>& person, QWidget* parent)
{
    if (address.startsWith(QLatin1String("http"))) {
        auto* picture = new companions::CachedAvatar(34, 0, parent);
        picture->setObjectName(name);
        picture->setAvatar(address, person.value_or(QString()), address);
        return picture;
    }
    QLabel* letter = letterAvatar(name, parent);
    letter->setText(MeetingDetailRules::avatarLetter(person));
    return letter;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(palette::sheet(QStringLiteral("background: @hairline;")));
    return line;
}

QWidget* card(const QString& name, QWidget* parent, const QColor& colour)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    QString selector = name;
    selector.replace(QLatin1Char('.'), QStringLiteral("\\."));
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 14px; }").arg(selector, kit::css(colour)));
    return box;
}

InfoRow infoRow(const QString& name, QWidget* parent)
{
    InfoRow info;
    info.widget = new QWidget(parent);
    info.widget->setObjectName(name + QStringLiteral("Row"));
    info.row = new QHBoxLayout(info.widget);
    info.row->setContentsMargins(0, 4, 0, 4);
    info.label = textLabel(name + QStringLiteral("Label"), 14, 400, palette::grey40, info.widget);
    info.value = textLabel(name, 14, 500, palette::text, info.widget);
    info.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    info.value->setMinimumWidth(40);
    info.row->addWidget(info.label);
    info.row->addWidget(info.value, 1);
    return info;
}

TweenDot::TweenDot(const QString& name, int px, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , px_(px)
    , shown_(colour)
    , target_(colour)
    , tween_(new QVariantAnimation(this))
{
    setObjectName(name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    tween_->setObjectName(name + QStringLiteral(".tween"));
    tween_->setDuration(kTweenMs);
    connect(tween_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.value<QColor>();
        update();
    });
}

void TweenDot::setColour(const QColor& colour)
{
    if (colour == target_)
        return;
    target_ = colour;
    tween_->stop();
    tween_->setStartValue(shown_);
    tween_->setEndValue(colour);
    tween_->start();
}

void TweenDot::jumpTo(const QColor& colour)
{
    tween_->stop();
    target_ = colour;
    shown_ = colour;
    update();
}

QFont TweenDot::glyphFont() const
{
    QFont glyph = font();
    glyph.setPixelSize(px_);
    return glyph;
}

QSize TweenDot::sizeHint() const
{
    const QFontMetrics metrics(glyphFont());
    return { metrics.horizontalAdvance(QStringLiteral("●")), metrics.height() };
}

void TweenDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(glyphFont());
    painter.setPen(shown_);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("●"));
}

} // namespace meeting::detailparts
