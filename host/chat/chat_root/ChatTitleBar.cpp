#include "chat/chat_root/ChatTitleBar.h"

#include "ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ChatTitleBar ChatTitleBar::install(QWidget* bar, const QString& title, const QString& rightText,
                                   const QString& rightName)
{
    ChatTitleBar parts;
    bar->setObjectName(QStringLiteral("chat.navBar"));
    bar->setFixedHeight(NavigationController::kBarHeight);
    bar->setStyleSheet(QStringLiteral("#chat\\.navBar { background: rgb(237, 237, 237); "
                                      "border-bottom: 1px solid rgba(0, 0, 0, 20); }"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 8, 0);
    parts.back = new QPushButton(QStringLiteral("‹"), bar);
    parts.back->setObjectName(QStringLiteral("chat.back"));
    parts.back->setFixedSize(60, 44);
    parts.back->setFlat(true);
    parts.back->setStyleSheet(QStringLiteral("QPushButton { font-size: 26px; border: none; text-align: left; "
                                             "padding-left: 12px; }"));
    parts.title = new QLabel(title, bar);
    parts.title->setObjectName(QStringLiteral("chat.title"));
    parts.title->setTextFormat(Qt::PlainText);
    parts.title->setAlignment(Qt::AlignCenter);
    parts.title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: black;"));
    parts.right = new QPushButton(rightText, bar);
    parts.right->setObjectName(rightName);
    parts.right->setFixedSize(44, 44);
    parts.right->setFlat(true);
    parts.right->setStyleSheet(QStringLiteral("QPushButton { font-size: 18px; border: none; }"));
    row->addWidget(parts.back);
    row->addWidget(parts.title, 1);
    row->addWidget(parts.right);
    return parts;
}
