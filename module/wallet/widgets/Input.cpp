#include "Input.h"

#include "DrawnIcon.h"
#include "PImage.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "wallet/utils/WalletI18n.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

QString Input::levelLabel(int level)
{
    // The catalogue has no message for these yet, so they show as they stand in every language.
    switch (level) {
    case 1:
        return i18n(QStringLiteral("弱"));
    case 2:
        return i18n(QStringLiteral("一般"));
    case 3:
        return i18n(QStringLiteral("强"));
    default:
        return QString();
    }
}

Input::Input(Options options, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
    , isHide_(options_.isHide)
{
    setObjectName(QStringLiteral("input"));
    setFixedHeight(44);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(4);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("input.field"));
    // Focus given to the box goes to its field, as a tap on the box does.
    setFocusProxy(field_);
    field_->setFrame(false);
    field_->setPlaceholderText(options_.hintText);
    const QColor hint = options_.hintColor.value_or(kDefaultHint);
    QPalette palette = field_->palette();
    palette.setColor(QPalette::PlaceholderText, hint);
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 15px; }"));
    if (options_.keyboardType)
        field_->setInputMethodHints(*options_.keyboardType);
    attachFormatters(field_, options_.inputFormatters);
    row->addWidget(field_, 1);

    if (!options_.level && options_.isHide) {
        const QColor eyeColour(palette::slate58);
        QWidget* open = DrawnIcon::iconOrDrawn(
            QStringLiteral("assets/img/ic_eye_open.png"), DrawnIcon::Kind::eyeOpen, 18, eyeColour);
        QWidget* closed = DrawnIcon::iconOrDrawn(
            QStringLiteral("assets/img/ic_eye_close.png"), DrawnIcon::Kind::eyeClosed, 18, eyeColour);
        // The switch's value is "shown": the closed eye while hidden.
        eye_ = new IconSwitch(
            !isHide_,
            [this](bool shown) {
                isHide_ = !shown;
                if (options_.hideChanged)
                    options_.hideChanged(isHide_);
                apply();
            },
            open, closed, this);
        eye_->setObjectName(QStringLiteral("input.eye"));
        eye_->setFixedSize(18, 18);
        row->addWidget(eye_);
    }
    strength_ = kit::plainLabel(
        kit::textStyle(palette::slate26, kit::FontSize::callout), this, {}, QStringLiteral("input.strength"));
    row->addWidget(strength_);
    strengthImage_ = new QLabel(this);
    strengthImage_->setObjectName(QStringLiteral("input.strengthImage"));
    strengthImage_->setFixedSize(18, 18);
    row->addWidget(strengthImage_);
    apply();
}

QString Input::text() const
{
    return field_->text();
}

void Input::setText(const QString& text)
{
    field_->setText(text);
}

void Input::setHide(bool hide)
{
    options_.isHide = hide;
    if (options_.level)
        isHide_ = hide;
    apply();
}

void Input::setLevel(std::optional<int> level)
{
    options_.level = level;
    apply();
}

void Input::apply()
{
    const bool hidden = options_.level ? options_.isHide : isHide_;
    field_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // No prediction or smart punctuation on what is being hidden.
    field_->setInputMethodHints((options_.keyboardType.value_or(Qt::ImhMultiLine))
        | (hidden ? Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase : Qt::ImhNone));
    if (eye_)
        eye_->setValue(!isHide_);
    const int level = options_.level.value_or(0);
    const bool showLevel = level >= 1 && level <= 3;
    strength_->setVisible(showLevel);
    strengthImage_->setVisible(showLevel);
    if (showLevel) {
        strength_->setText(levelLabel(level));
        const QString path
            = QStringLiteral("assets/img/ic_pwd_level_") + QString::number(level) + QStringLiteral(".png");
        strengthImage_->setProperty("assetPath", path);
        const QPixmap picture(kit::SvgImage::assetFile(path, QString::fromLatin1(PImage::kPackage)));
        strengthImage_->setPixmap(picture.isNull()
                ? DrawnIcon::strengthPicture(level, 18)
                : picture.scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void Input::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(box, options_.background.value_or(kDefaultBackground));
}
