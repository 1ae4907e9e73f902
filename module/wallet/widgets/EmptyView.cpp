#include "EmptyView.h"

#include "PImage.h"
#include "kit/Palette.h"
#include "wallet/screenutils/WalletText.h"

#include <QVBoxLayout>

EmptyView::EmptyView(std::optional<QString> image, std::optional<int> width, QWidget* textView, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wallet.empty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    const QString path = image.value_or(QString::fromUtf8(kDefaultImage));
    auto* picture = width ? new PImage(path, *width, std::nullopt, std::nullopt, Qt::KeepAspectRatio, this)
                          : new PImage(path, 128, 128, std::nullopt, Qt::KeepAspectRatio, this);
    picture->setObjectName(QStringLiteral("wallet.empty.image"));
    image_ = picture;
    column->addWidget(picture, 0, Qt::AlignHCenter);
    if (!textView) {
        auto* label = kit::plainLabel(kit::textStyle(palette::grey60, kit::FontSize::callout), this, Qt::AlignCenter,
            QStringLiteral("wallet.empty.text"));
        label->setText(i18nIn(parent ? parent : this, QString::fromUtf8(kDefaultText)));
        textView = label;
    }
    textView->setParent(this);
    // The whole width, its lines centred by their own alignment: a text view
    // squeezed to its hint would wrap its lines and clip them.
    column->addWidget(textView);
    column->addSpacing(100);
    column->addStretch(1);
}
