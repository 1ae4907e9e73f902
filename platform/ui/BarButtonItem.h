#pragma once
// A button of a navigation bar: a title or an icon and the action its tap runs.
#include <QIcon>
#include <QString>
#include <functional>

struct BarButtonItem {
    QString title;
    QIcon icon;
    std::function<void()> action;
    // A disabled button shows dimmed and takes no taps.
    bool enabled = true;
    // The button's own look (a Qt style sheet for it); empty: the bar's look.
    QString styleSheet {};

    bool isEmpty() const { return title.isEmpty() && icon.isNull(); }
};
