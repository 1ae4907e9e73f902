#pragma once
// What several browser screens do alike: open a tab, ask the URL dialog for
// an address (the bars' rule applied to its text), and pick a row of a
// bottom sheet. UI thread only.
#include "dapp/browser/BrowserScope.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <functional>
#include <optional>

class QScrollArea;
class QWidget;

namespace browser::actions {

// A new tab at the address, made current.
void openTab(const std::shared_ptr<BrowserScope>& scope, const QUrl& url, bool incognito = false);
// The address for what the user typed in the URL dialog; none when closed.
QCoro::Task<std::optional<QUrl>> askAddress(QWidget* context, QString initial, std::shared_ptr<BrowserScope> scope);
// The sheet's tapped row: labels shown in order, the marked one checked.
QCoro::Task<std::optional<int>> pickRow(QWidget* context, QList<QWidget*> rows, int marked, QString title);
// The browser's own catalogue text (module/shell/data/app-strings-dapp-b.json)
// in the language of the engine `context` belongs to.
QString text(const QWidget* context, const QString& key);
// Pushes the page `make` builds onto the navigator holding `context`; built
// in the engine of `context`, so that its texts are in the engine's language.
void pushPage(QWidget* context, const std::function<QWidget*()>& make);
// Paints the page's whole area in the theme's white.
void whitePage(QWidget* page);
// A frameless area that scrolls `content` (made white) up and down, never
// sideways; the content takes the area's width.
QScrollArea* verticalScroll(QWidget* content, QWidget* parent);
// A sheet row showing text that closes the sheet with its index when tapped.
QWidget* sheetRow(const QString& text, const QString& name, int index, QWidget* icon = nullptr);

} // namespace browser::actions
