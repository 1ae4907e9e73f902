#pragma once
// The wallet's toasts and clipboard: the tip toast (white text on black at
// 221/255, corners of 12, "wallet.tipToast"), the plain failure toast, and
// copying with the tip "已复制". Sensitive texts (keys, mnemonics) are marked
// as secrets for clipboard managers and cleared from the clipboard after
// kSensitiveClipboardMs unless something else was copied since. Main thread.
#include <QString>

class QWidget;
class Toast;

struct WalletToasts {
    static constexpr qint64 kSensitiveClipboardMs = 60000;
    static constexpr int kTipAlpha = 221;

    static Toast* showTipToast(QWidget* context, const QString& text);
    static Toast* showFailToast(QWidget* context, const QString& text);
    // A floating snack bar ("wallet.snackBar") in place of the one showing.
    static Toast* showSnackBar(QWidget* context, const QString& text);
    // The toast shows "已复制" in the user's language, never the copied text.
    static void copyAndShowToast(QWidget* context, const QString& text, bool sensitive = false);
    // `copyString`: the clipboard, then the toast "已复制", a blank and the text.
    static void copyString(QWidget* context, const QString& text);
    static void copySensitive(const QString& text);
};
