#include "chat/chat_root/ChatTitleBar.h"

#include "chat/ChatIcons.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ChatTitleBar ChatTitleBar::install(
    QWidget* strip, const QString& title, const QString& rightText, const QString& rightName)
{
    ChatTitleBar parts;
    // The strip holds the bar, and under it the hint strip of some chats.
    strip->setFixedHeight(NavigationController::kBarHeight);
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(strip);
    column->addWidget(bar);
    bar->setObjectName(QStringLiteral("chat.navBar"));
    bar->setFixedHeight(NavigationController::kBarHeight);
    bar->setStyleSheet(hostpalette::sheet(QStringLiteral("#chat\\.navBar { background: @grey93; "
                                                         "border-bottom: 1px solid @blackAlpha8; }")));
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
    parts.title->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 17px; font-weight: 600; color: @black;")));
    parts.right = new QPushButton(rightText, bar);
    parts.right->setObjectName(rightName);
    parts.right->setFixedSize(44, 44);
    parts.right->setFlat(true);
    parts.right->setStyleSheet(QStringLiteral("QPushButton { font-size: 18px; border: none; }"));
    row->addWidget(parts.back);
    row->addWidget(parts.title, 1);
    row->addWidget(parts.right);
    parts.bar = bar;
    return parts;
}

QWidget* ChatTitleBar::attachHintStrip(QWidget* strip, const QString& hintText, QWidget* view1)
{
    auto* hint = new QWidget(strip);
    hint->setObjectName(QStringLiteral("chat.hintStrip"));
    hint->setFixedHeight(34);
    auto* row = new QHBoxLayout(hint);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(5);
    auto* icon = new QLabel(hint);
    icon->setPixmap(ChatIcons::icon(QStringLiteral("common_info_blue_icon"), QSize(15, 15)).pixmap(15, 15));
    icon->setFixedSize(15, 15);
    auto* label = new QLabel(hintText, hint);
    label->setObjectName(QStringLiteral("chat.hintText"));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 12px; font-weight: 500; color: @amber50;")));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(label, 0, Qt::AlignVCenter);
    if (view1) {
        view1->setParent(hint);
        view1->setFixedSize(view1->size());
        row->addWidget(view1, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    if (auto* column = qobject_cast<QVBoxLayout*>(strip->layout()))
        column->addWidget(hint);
    strip->setFixedHeight(strip->minimumHeight() + hint->minimumHeight());
    return hint;
}
