#pragma once
// The companion screens' dialogs and bottom sheets: a title, an optional
// text, an optional extra widget (a message field) and buttons; yields the
// index of the tapped button, invalid when the dialog was closed any other
// way. Widgets are named "<prefix>.title", "<prefix>.text" and
// "<prefix>.button<i>". Opened from a tap, over the page's own navigator. A
// text field in the extra widget has the focus once the dialog shows.
#include <QCoroTask>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace companions {

struct CompanionDialog {
    enum class Style { dialog, sheet };
    static QCoro::Task<QVariant> show(QWidget* context, QString prefix, QString title, QString text, QWidget* extra,
        QStringList buttons, int redButton = -1, Style style = Style::dialog);
};

} // namespace companions
