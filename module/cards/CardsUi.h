#pragma once
// The pieces the card and transfer pages draw with: their texts (the
// module's catalogue entries under "finance."), named labels and buttons,
// white cards, label-and-value rows, the modal overlays they await, and the
// result dialog of a transfer. Main thread only.
#include "kit/FinanceLook.h"
#include "shell/ShellContext.h"

#include <QColor>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cards {

// A card page: start() runs once, when the page is first shown (its loads),
// and retranslate() whenever the app's language changes.
class CardsPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    virtual void start() { }
    virtual void retranslate() { }
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool started_ = false;
};

// The page's text of a key under "finance." in the language of its engine.
QString cardsText(const QWidget* context, const QString& key);
// The same for an entry that takes values ("{0}", "{1}", ...).
QString cardsTextWith(const QWidget* context, const QString& key, const QStringList& values);

QLabel* label(const QString& name, const QString& text, const QColor& color, int size, int weight, QWidget* parent);
// The text with a zero-width break between its characters, so that a long
// address wraps inside its label (what is copied stays the plain text).
QString breakable(const QString& text);
// A flat button drawn with the colours given.
QPushButton* button(const QString& name, const QString& text, const QColor& fill, const QColor& textColor,
    QWidget* parent, int radius = 12, int height = 48);
// A white card with rounded corners and its column (margins 16).
QWidget* whiteCard(const QString& name, QWidget* parent, QVBoxLayout** column);
// A row: the label at the left, the value at the right (named `valueName`).
QWidget* valueRow(const QString& labelText, const QString& valueName, const QString& value, const QColor& valueColor,
    bool bold, QWidget* parent, QLabel** valueLabel = nullptr);

// The user record's "data" (getUserInfo), after the host's token; none when
// the server refused it or the request failed (logged with `failureLog`).
QCoro::Task<std::optional<QJsonObject>> loadUserData(shell::EngineRef engine, QString failureLog);
// The finance page body (finance::pageBody) of a card page: no sideways
// scrolling, the column with the page's margins.
finance::PageBody cardsPageBody(const QString& prefix, std::function<void()> onRetry, QWidget* page, int spacing = 12);

// Shows `content` over the navigator of `context` (at the bottom, or centred
// as a dialog) and yields what it was closed with; invalid when dismissed by
// a tap outside (only when `dismissible`) or when nothing could be shown.
QCoro::Task<QVariant> present(QWidget* context, QWidget* content, bool atBottom, bool dismissible = true);
// Closes the overlay or page holding `widget` with a value.
void closeRoute(QWidget* widget, const QVariant& value = {});

// A bottom sheet's panel named `name`: white with rounded top corners, a drag
// handle and the title ("<name>.title"); its column takes the content.
QWidget* sheetPanel(const QString& name, const QString& title, QWidget* parent, QVBoxLayout** column);
// The end of a confirmation sheet: its error strip ("<prefix>.error",
// hidden) and the buttons "<prefix>.cancel" (closes the sheet) and
// "<prefix>.confirm" (twice as wide), which the caller connects.
QPushButton* sheetActions(QWidget* sheet, QVBoxLayout* column, const QString& prefix, const QString& cancelText,
    const QString& confirmText, const QColor& confirmFill);
// While the sheet's request runs its buttons are off and the confirm button
// reads `busyText`; after it, `confirmText` again. No-op once the sheet has gone.
void setSheetBusy(
    QWidget* sheet, const QString& prefix, bool busy, const QString& confirmText, const QString& busyText);
// The sheet's error strip with the text.
void showSheetError(QWidget* sheet, const QString& prefix, const QString& text);

// A transfer's result dialog: a green badge with a check or a red one with a
// cross, the title and the message; for a success a green box with the
// amount and, under it, the route. Buttons named "<prefix>.button<i>", each
// closing the dialog with its index. Names: "<prefix>.title", ".message",
// ".amount", ".route".
struct ResultDialog {
    QString prefix;
    bool success = false;
    QString title;
    QString message;
    QString amount;
    QString route;
    QStringList buttons;
};
QWidget* resultDialog(QWidget* context, const ResultDialog& dialog);

} // namespace cards
