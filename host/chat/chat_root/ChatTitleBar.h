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
    QWidget* bar = nullptr;
    QLabel* title = nullptr;
    QPushButton* back = nullptr;
    QPushButton* right = nullptr;

    // strip: the screen's top strip, which gets the bar.
    static ChatTitleBar install(
        QWidget* strip, const QString& title, const QString& rightText, const QString& rightName);
    // A 34-point hint under the bar: the blue info icon, the text in amber
    // and view1 (when given) right of it. Widget "chat.hintStrip".
    static QWidget* attachHintStrip(QWidget* strip, const QString& hintText, QWidget* view1);
};
