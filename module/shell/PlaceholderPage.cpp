#include "PlaceholderPage.h"

#include "kit/BaseUIUtils.h"
#include "kit/CustomPop.h"
#include "kit/ThemeColorData.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace shell {

PlaceholderPage::PlaceholderPage(
    const QString& entry, const QString& home, QWidget* parent, std::function<void()> atFirstRoute)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholder_") + entry);
    setProperty("homePage", home);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    kit::AppBarOptions bar;
    bar.title = entry;
    // Whether it was pushed is known only when the arrow is tapped.
    QPointer<PlaceholderPage> self(this);
    bar.leadingAction = [self, atFirstRoute = std::move(atFirstRoute)] {
        if (!self)
            return;
        if (kit::CustomPop::routeCanPop(self) || !atFirstRoute)
            kit::CustomPop::pop(self);
        else
            atFirstRoute();
    };
    layout->addWidget(kit::BaseUIUtils::makeAppbar(this, bar));
    auto* label = new QLabel(entry, this);
    label->setObjectName(QStringLiteral("placeholder.title"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().secondaryText(), kit::FontSize::callout));
    layout->addWidget(label, 1);
}

} // namespace shell
