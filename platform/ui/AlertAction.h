#pragma once
// A button of an alert or action sheet and the handler its tap runs.
#include <QString>
#include <functional>

struct AlertAction {
    enum class Style { Default, Cancel, Destructive };

    QString title;
    Style style = Style::Default;
    std::function<void()> handler;
};
