#include "screens/MessagesTabViewController.h"

#include <QLabel>
#include <QVBoxLayout>

MessagesTabViewController::MessagesTabViewController(QObject* parent)
    : RootViewController(parent)
{
    setObjectName(QStringLiteral("messages"));
}

void MessagesTabViewController::viewDidLoad()
{
    initGUI();
    auto* layout = new QVBoxLayout(view());
    auto* hint = new QLabel(QStringLiteral("暂无消息"), view());
    hint->setObjectName(QStringLiteral("messages.emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: rgb(142, 142, 147); font-size: 15px;"));
    layout->addWidget(hint);
    layout->addStretch();
}
