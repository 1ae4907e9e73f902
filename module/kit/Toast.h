#pragma once
// The kit's brief message and progress indicator, placed by the widget they
// are given (so they work from a tap, outside the engine). Both are the
// platform's: the message is centred over the widget's window, shown as plain
// text and gone after Toast::kDefaultDurationMs of Clock::current() time; the
// indicator covers the widget it is shown over until hidden. Main thread only.
#include <QIcon>
#include <QString>

class ProgressHUD;
class QWidget;
class Toast;

namespace kit {

enum class ToastKind { plain, success, error };

// Dismisses every message showing over `context`'s window, wherever in it
// the message stands.
void dismissToasts(QWidget* context);

// Replaces a message still showing over the same window. Null when `context` is null.
Toast* showToast(QWidget* context, const QString& text, ToastKind kind = ToastKind::plain, const QIcon& icon = {});

struct Progress {
    // Shows the indicator (with an optional label) over `view` (a page, or a
    // busy button, where it shows the spinner alone); one at a time per view:
    // a second show only relabels it.
    static ProgressHUD* show(QWidget* view, const QString& label = {});
    static void hide(QWidget* view);
    static bool isShowing(QWidget* view);
};

} // namespace kit
