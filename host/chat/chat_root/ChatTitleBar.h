#pragma once
// The title bar the conversation screens draw in their top strip: back, the
// title (plain text: it shows peer and group names) and one button on the
// right. Widgets: "chat.navBar", "chat.back", "chat.title" and the right
// button's own name.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

struct ChatTitleBar {
    QLabel* title = nullptr;
    QPushButton* back = nullptr;
    QPushButton* right = nullptr;

    static ChatTitleBar install(QWidget* bar, const QString& title, const QString& rightText,
                                const QString& rightName);
};
