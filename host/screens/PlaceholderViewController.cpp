#include "screens/PlaceholderViewController.h"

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
    : PlaceholderViewController(QStringLiteral("AIViewController"), QStringLiteral("AI机器人"))
{
}

MomentViewController::MomentViewController()
    : PlaceholderViewController(QStringLiteral("MomentViewController"), QStringLiteral("朋友圈"))
{
}

NearbyViewController::NearbyViewController()
    : PlaceholderViewController(QStringLiteral("NearbyViewController"), QStringLiteral("附近的人"))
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
