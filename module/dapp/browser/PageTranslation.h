#pragma once
// The page translation of a browser tab: the loader each loaded page runs
// while a translation language is chosen. It loads the translation
// service's element script ("/translate_a/element.js") once per page, hides
// the translator's banner, and tells the page "TRANSLATE_READY" once the
// translator's menu is there; the language itself comes from the page's
// "googtrans" cookie, which the bar's language sheet writes.
#include <QString>

namespace browser::translation {

// The translation service's address, "wallet.browser.translateServiceUrl"
// (the public service unless configured), without a trailing "/".
QString serviceUrl();
// The loader script for a page, loading the element script from `service`.
QString loaderScript(const QString& service);

} // namespace browser::translation
