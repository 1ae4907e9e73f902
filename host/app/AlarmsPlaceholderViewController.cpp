#include "app/AlarmsPlaceholderViewController.h"

#include "app/LanguageManager.h"
#include "ui/HostPalette.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

AlarmsPlaceholderViewController::AlarmsPlaceholderViewController(QObject* parent)
    : ViewController(parent)
{
}

QWidget* AlarmsPlaceholderViewController::loadView()
{
    auto* root = new QWidget;
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background-color: @white;")));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(root);
    list->setObjectName(QStringLiteral("alarms.list"));
    list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list);
    auto* hint = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("alarm_empty")), root);
    hint->setObjectName(QStringLiteral("alarms.emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey57; font-size: 15px;")));
    layout->addWidget(hint);
    layout->addStretch();
    return root;
}
