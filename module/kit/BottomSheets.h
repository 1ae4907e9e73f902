#pragma once
// The kit's sheets and dialogs, opened over the root navigator of the engine
// that `context` belongs to (so they open from a tap, with no engine current):
// the list-selection sheet, the general bottom sheet with a title and a close
// button, the delete confirmation and the dark bottom button of the wallet's
// dialogs. Each yields the value it was closed with (invalid when cancelled,
// dismissed by a tap outside, or when the navigator goes first). An overlay
// is its own screen for object names: "sheet.overlay", "sheet.title",
// "sheet.close", "bottomSelect.row<i>", "bottomSelect.check<i>",
// "bottomSelect.cancel", "alert.cancel", "alert.confirm".
#include <QCoroTask>
#include <QList>
#include <QVariant>
#include <QWidget>

namespace shell {
class Navigator;
}

namespace kit {

class SubmitButton;

// The screen height and safe-area insets recorded once per engine (the wallet's
// route table records them at its first portrait layout).
struct ScreenMetrics {
    int screenHeight = 844;
    int topInset = 0;
    int bottomInset = 0;
    // The current engine's record, for the code that records it.
    static ScreenMetrics& current();
    // The record of the engine `context` belongs to; the defaults outside engines.
    static ScreenMetrics of(const QWidget* context);
};

class BottomSelectWidget : public QWidget {
public:
    // `cancelText`: the close button's text in the caller's own language; the kit's "取消" when empty.
    BottomSelectWidget(QList<QWidget*> items, const QString& title, int selectedIndex, const ScreenMetrics& metrics,
        QWidget* parent = nullptr, const QString& cancelText = {});
    // min(136 + 60 per row (200 without rows), screen height - top inset - 64)
    static int sheetHeight(int itemCount, const ScreenMetrics& metrics);
    static bool isChosen(int index, int selectedIndex) { return selectedIndex != -1 && index == selectedIndex; }
};

// Lays content over the navigator on a dimmed backdrop (a tap on it closes
// without a value, unless barrierDismissible is off) and yields the value it
// is closed with; invalid at once without a navigator.
QCoro::Task<QVariant> presentOverlay(
    shell::Navigator* navigator, QWidget* content, bool atBottom, int inset, bool barrierDismissible = true);

QCoro::Task<QVariant> showBottomSelectWidget(
    QWidget* context, QList<QWidget*> items, int selectedIndex, QString title, QString cancelText = {});
QCoro::Task<QVariant> showSelvaneStyleBottomDialog(QWidget* context, QWidget* body, QString title);
// The 32-high title row with the close box at its end ("sheet.close").
QWidget* bottomTitleWithClose(QWidget* context, const QString& title, const QString& style = {});
// The dark bottom button of a dialog.
SubmitButton* setBottomButton(const QString& title, std::function<void()> onTap, QWidget* parent = nullptr);

struct DialogFactory {
    // "是否确定删除网络?": true for "确认", false for "取消", invalid when dismissed.
    static QCoro::Task<QVariant> showSimpleTitleAlert(QWidget* context);
};

// The wallet's text translation, which the kit sits below: the wallet's root
// installs it (its i18n, in the engine's wallet language); until then texts
// pass unchanged. Any thread.
QString walletI18n(const QString& text);
void setWalletI18n(QString (*translate)(const QString& text));

} // namespace kit
