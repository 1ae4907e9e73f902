#include "screens/PlaceholderViewController.h"

#include "app/LanguageManager.h"
#include "ui/HostPalette.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderViewController::PlaceholderViewController(
    const QString& screenName, const QString& title, QVariantList arguments, QObject* parent)
    : CommonViewController(parent)
    , arguments_(std::move(arguments))
{
    setObjectName(screenName);
    // The navigation stacks treat the stand-in as the screen it stands for.
    setProperty("screenClassName", screenName);
    setTitle(title);
}

void PlaceholderViewController::viewDidLoad()
{
    auto* layout = new QVBoxLayout(view());
    auto* label = new QLabel(view());
    label->setObjectName(objectName() + QStringLiteral(".placeholder"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey64;")));
    label->setText(title());
    layout->addWidget(label);
}

AIViewController::AIViewController()
    : PlaceholderViewController(QStringLiteral("AIViewController"),
          LanguageManager::sharedManager().localizedString(QStringLiteral("discover_ai")))
{
}

MomentViewController::MomentViewController()
    : PlaceholderViewController(QStringLiteral("MomentViewController"),
          LanguageManager::sharedManager().localizedString(QStringLiteral("discover_moment")))
{
}

NearbyViewController::NearbyViewController()
    : PlaceholderViewController(QStringLiteral("NearbyViewController"),
          LanguageManager::sharedManager().localizedString(QStringLiteral("discover_nearby")))
{
}

MallViewController::MallViewController()
    : PlaceholderViewController(QStringLiteral("MallViewController"), QString())
{
}

PlaceholderChatViewController::PlaceholderChatViewController(
    const QString& screenName, Kind kind, const QString& targetId, const QString& name, QVariantList arguments)
    : PlaceholderViewController(screenName, name, std::move(arguments))
    , kind_(kind)
    , targetId_(targetId)
{
}
