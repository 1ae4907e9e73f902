#pragma once
// The browser's rules on addresses: what is secure, what the URL dialog and
// the bars turn typed text into, which schemes other apps take, the page a
// failed load shows, and the tab card's icon address.
#include "dapp/browser/models/SearchEngineModel.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace browser::address {

// file, chrome, data, javascript and about pages.
bool isLocalizedContent(const QUrl& url);
// https, or local content.
bool urlIsSecure(const QUrl& url);
// An address the web view leaves to another app: a scheme that is none of
// the web's and the local ones.
bool isForeignScheme(const QUrl& url);
// The URL dialog's result (empty: nothing): http(s) addresses as they are,
// any other text a search of the first engine.
std::optional<QString> fromUrlInput(const QString& text);
// The address the bars open for the dialog's text (none for an empty one).
std::optional<QUrl> fromDialogText(const std::optional<QString>& text, const BrowserSettings& settings);
// What the page shown in place of a failed one says, in the app's language.
struct ErrorTexts {
    QString title;
    // Before the failed address.
    QString cannotLoad;
    QString reason;
    QString retry;
};
// The catalogue key of the reason for a load's network error code (the
// engine's, negative or not).
QString errorReasonKey(int errorCode);
// The page shown in place of one that failed, with a link that tries the
// address again; its texts are escaped.
QString errorPage(const QUrl& failed, const ErrorTexts& texts);
// How many history entries Back goes over, given the addresses behind the
// current entry (nearest first) and, on an error page, the address that
// failed: one; from an error page also every entry of the failed address
// behind it (its failed load), so that Back never loads it again; 0 when
// nothing else is behind, where Back closes the tab.
int backSteps(const QList<QUrl>& behind, const std::optional<QUrl>& failed);
// The tab's icon: its favicon, else the origin's "/favicon.ico" on http(s), else none.
std::optional<QUrl> iconFor(const std::optional<QUrl>& favicon, const std::optional<QUrl>& pageUrl);

} // namespace browser::address
