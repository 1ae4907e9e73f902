#include "PlaceholderPage.h"

#include "kit/ThemeColorData.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shell {

PlaceholderPage::PlaceholderPage(const QString& entry, const QString& home, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholder_") + entry);
    setProperty("homePage", home);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(entry, this);
    label->setObjectName(QStringLiteral("placeholder.title"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().secondaryText(), kit::FontSize::callout));
    layout->addWidget(label);
}

} // namespace shell
