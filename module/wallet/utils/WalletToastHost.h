#pragma once
// The wallet's toasts: the kit's message, centred over the window of the
// given widget, on black at 87 % opacity with white text. Works from a tap
// (it needs no current engine). Main thread only.
#include <QString>

class QWidget;
class Toast;

struct WalletToastHost {
    static constexpr int kBackgroundAlpha = 222; // 87 % of 255

    // Null when `context` is null.
    static Toast* show(QWidget* context, const QString& text);
};
