#include "SettingItem.h"

#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "wallet/widgets/PImage.h"
#include "wallet/widgets/ScreenParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget* content(const QString& text, const QString& icon, const QString& value, const QColor& line,
    const QString& name, QLabel** valueLabel)
{
    // Some catalogue texts carry blanks around them: the label and its tile
    // begin at the first letter.
    const QString title = text.trimmed();
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(15, 0, 0, 0);
    layout->setSpacing(0);
    if (!icon.isEmpty()) {
        QWidget* picture = nullptr;
        if (PImage::exists(icon)) {
            picture = PImage::asset(icon, std::nullopt, Qt::KeepAspectRatio, 32, 32, row);
        } else {
            // Without the picture in the build: the title's first letter on a tile.
            auto* tile = new QLabel(title.left(1), row);
            tile->setAlignment(Qt::AlignCenter);
            tile->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; font-size: 14px;")
                    .arg(palette::grey97.name(), theme.accent().name()));
            picture = tile;
        }
        picture->setFixedSize(32, 32);
        layout->addWidget(picture);
        layout->addSpacing(18);
    }
    auto* lined = new QWidget(row);
    lined->setObjectName(name + QStringLiteral(".line"));
    lined->setAttribute(Qt::WA_StyledBackground);
    lined->setStyleSheet(QStringLiteral("#%1 { border-bottom: 1px solid %2; }")
            .arg(QString(lined->objectName()).replace(QLatin1Char('.'), QStringLiteral("\\.")),
                line.name(QColor::HexArgb)));
    auto* inner = new QHBoxLayout(lined);
    inner->setContentsMargins(0, 0, 15, 0);
    inner->addWidget(screenparts::label(title, 15, theme.mainText(), lined, name + QStringLiteral(".title"), 500), 1);
    *valueLabel = screenparts::label(value, 11, theme.secondaryText(), lined, name + QStringLiteral(".value"));
    (*valueLabel)->setWordWrap(false);
    (*valueLabel)->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    inner->addWidget(*valueLabel);
    inner->addSpacing(6);
    inner->addWidget(screenparts::label(QStringLiteral("›"), 18, theme.secondaryText(), lined));
    layout->addWidget(lined, 1);
    return row;
}

} // namespace

SettingItem::SettingItem(const QString& title, const QString& icon, std::function<void()> onTap, const QString& name,
    const QString& value, std::optional<QColor> lineColor, QWidget* parent)
    : kit::CellGestureDetector(
          content(title, icon, value, lineColor.value_or(kit::CTheme::defaultTheme().hairline()), name, &value_),
          std::move(onTap), parent)
{
    setObjectName(name);
    setFixedHeight(66);
}
