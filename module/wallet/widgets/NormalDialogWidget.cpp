#include "NormalDialogWidget.h"

#include "PImage.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/SubmitButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

NormalDialogWidget::NormalDialogWidget(const QString& title, const QString& description, const QString& buttonText,
    QList<QWidget*> buttons, Qt::Alignment textAlignment, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("normalDialog"));
    setFixedWidth(320);
    const kit::ThemeColorData& theme = kit::CTheme::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(0);

    QPointer<QWidget> self(this);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("normalDialog.close"));
    close->setFlat(true);
    close->setFixedSize(24, 24);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(
        kit::textStyle(theme.secondaryText(), kit::FontSize::callout) + QStringLiteral("border: none;"));
    QObject::connect(close, &QPushButton::clicked, this, [self] {
        if (self)
            kit::CustomPop::pop(self);
    });
    column->addWidget(close, 0, Qt::AlignRight);

    auto* lampBox = new kit::DecoratedBox(this);
    lampBox->setFixedSize(56, 56);
    lampBox->setDecoration(kit::BoxDecoration { palette::blue52Alpha10, std::nullopt, 0, 16 });
    auto* lampLayout = new QVBoxLayout(lampBox);
    lampLayout->setContentsMargins(0, 0, 0, 0);
    lampLayout->addWidget(new kit::SvgImage(QStringLiteral("assets/images/icon_lamp_tip.png"), std::nullopt, 32, 32,
                              std::nullopt, lampBox),
        0, Qt::AlignCenter);
    column->addWidget(lampBox, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto* titleLabel = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::title3, 600), this,
        textAlignment, QStringLiteral("normalDialog.title"));
    titleLabel->setText(title);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    column->addSpacing(10);
    auto* descriptionLabel = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::subhead), this,
        Qt::AlignCenter, QStringLiteral("normalDialog.description"));
    // Catalogue texts may end in blank lines, which would only push the buttons down.
    descriptionLabel->setText(description.trimmed());
    descriptionLabel->setWordWrap(true);
    column->addWidget(descriptionLabel, 1);
    column->addSpacing(45);

    if (buttons.isEmpty()) {
        kit::SubmitButton* button = kit::setBottomButton(
            buttonText,
            [self] {
                if (self)
                    kit::CustomPop::pop(self, true);
            },
            this);
        button->setObjectName(QStringLiteral("normalDialog.button"));
        column->addWidget(button);
    } else {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        for (QWidget* button : buttons) {
            button->setParent(this);
            row->addWidget(button, 1);
        }
        column->addLayout(row);
    }
}

void NormalDialogWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 20, 20);
    QLinearGradient soft(0, 0, 0, height());
    soft.setColorAt(0, palette::blue95);
    soft.setColorAt(0.4, palette::white);
    painter.fillPath(box, soft);
}
