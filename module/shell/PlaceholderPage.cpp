#include "PlaceholderPage.h"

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
    label->setObjectName(QStringLiteral("placeholderTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #999999; font-size: 15px;"));
    layout->addWidget(label);
}

} // namespace shell
