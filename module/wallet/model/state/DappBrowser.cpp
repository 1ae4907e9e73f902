#include "DappBrowser.h"

#include "StateText.h"

QString DappBrowser::toString() const
{
    StateText text(QStringLiteral("DappBrowser"));
    if (chainBean)
        text.add(QStringLiteral("chainBean"), chainBean->toString());
    if (URL)
        text.add(QStringLiteral("URL"), *URL);
    if (title)
        text.add(QStringLiteral("title"), *title);
    if (translateLang)
        text.add(QStringLiteral("translateLang"), *translateLang);
    return text.done();
}

DappBrowser reducer(const DappBrowser& state, const DappBrowserAction& action)
{
    DappBrowser next = state;
    if (const auto* init = std::get_if<DappBrowserInit>(&action)) {
        next.URL = init->url;
        next.title = init->title;
        next.chainBean = init->chain;
    } else if (const auto* change = std::get_if<DappBrowserChangeChain>(&action)) {
        next.chainBean = change->chain;
    } else if (const auto* title = std::get_if<DappBrowserChangeTitle>(&action)) {
        next.title = title->title;
    } else if (const auto* lang = std::get_if<DappBrowserChangeLang>(&action)) {
        next.translateLang = lang->lang;
    }
    return next;
}
