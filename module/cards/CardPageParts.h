#pragma once
// What the card pages share: their texts (the "cards." entries of the
// module's catalogue, in the language of the widget's engine), the readers of
// the loose members of the finance replies, the blue header band with its
// back arrow, and the rounded buttons. Main thread only.
#include "cards/CardMoney.h"
#include "finance/FinanceCalls.h"
#include "kit/FinanceLook.h"

#include <QJsonObject>
#include <QString>
#include <initializer_list>
#include <optional>

class QHBoxLayout;
class QLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace cards {

QString cardText(const QWidget* context, const QString& key);
QString cardTextIn(const QString& language, const QString& key);

// The host's token handed to the engine's finance client, then one operation
// (as a page's load does before each request).
QCoro::Task<shellapi::ApiReply> callWithToken(shell::EngineRef engine, finance::FinanceOperation operation);

// The text form of the first member of `keys` that is present and not null
// (texts, numbers and flags); `fallback` when none is.
QString firstText(const QJsonObject& map, std::initializer_list<const char*> keys, const QString& fallback = {});
// The reply's message: replyMessage in CardMoney.h.
// A member read as a flag (true, "true", 1); `fallback` when absent or null.
bool flagOf(const QJsonObject& map, const char* key, bool fallback);

// The header of a card page on the blue gradient: the back arrow
// ("<prefix>.back", pops the page) and the title ("<prefix>.title"); the
// row holds both, the column the row and whatever the page adds below.
struct HeaderBand {
    finance::GradientBox* band = nullptr;
    QLabel* title = nullptr;
    QHBoxLayout* row = nullptr;
    QVBoxLayout* column = nullptr;
};
HeaderBand headerBand(QWidget* page, const QString& prefix);

// Names a page and paints it in the pale page colour.
void pageBackground(QWidget* page, const QString& name);
// Takes every item out of a layout (and its inner layouts); their widgets
// go hidden and nameless at the next turn of the event loop, so that a
// widget still sending a signal outlives its own removal.
void clearLayout(QLayout* layout);

// A rounded button: filled in the accent, or outlined on a dark band when `onDark`.
QPushButton* roundButton(const QString& name, bool filled, QWidget* parent, bool onDark = false);

// A white sheet with rounded top corners, for the overlays of the card pages.
class CardSheet : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
// A white dialog with rounded corners, shown centred over a page.
class CardDialog : public QWidget {
public:
    CardDialog(const QString& name, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The red-bordered error box of the sheets ("<name>"), hidden until given a text.
QLabel* errorBox(const QString& name, QWidget* parent);
// Shows or hides an error box with a text.
void setError(QLabel* box, const std::optional<QString>& text);

} // namespace cards
