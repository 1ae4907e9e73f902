#include "FakeKycPage.h"

namespace fakekyc {

namespace {

fakehttp::Response html(const QString& title, const QString& body, int status = 200)
{
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                        "<body><h1>%1</h1>%2</body></html>")
                             .arg(title.toHtmlEscaped(), body);
    return fakehttp::Response::make(status, page.toUtf8(), "text/html; charset=utf-8");
}

} // namespace

FakeKycPage::FakeKycPage(fakehttp::HttpServer& server)
    : server_(server)
{
    server_.route("GET", QStringLiteral("/"), [](const fakehttp::Request&) {
        // The check returns to "#/card/Kyc"; the fragment never reaches a server.
        return html(QStringLiteral("Tolvana"),
            QStringLiteral("<p id=\"kyc-done\">Identity check finished. Go back to the app.</p>"));
    });
    server_.setFallback([this](const fakehttp::Request& request) { return page(request); });
}

fakehttp::Response FakeKycPage::search(const fakehttp::Request& request)
{
    // "/search/<engine>/": the engine's home with its box, or with "q" (or
    // Yahoo's "p") the results page for the words asked for.
    const QString engine = request.path.section(QLatin1Char('/'), 2, 2);
    QString words = request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    if (words.isEmpty())
        words = request.query.queryItemValue(QStringLiteral("p"), QUrl::FullyDecoded);
    searches_.append(words);
    const QString box = QStringLiteral("<form action=\"/search/%1/\"><input id=\"q\" name=\"q\" value=\"%2\">"
                                       "<button type=\"submit\">Search</button></form>")
                            .arg(engine.toHtmlEscaped(), words.toHtmlEscaped());
    if (words.isEmpty())
        return html(QStringLiteral("Search"),
            box + QStringLiteral("<p>A local stand-in of the %1 search engine.</p>").arg(engine.toHtmlEscaped()));
    return html(QStringLiteral("%1 - Search").arg(words),
        box
            + QStringLiteral("<p id=\"results\">Results for <b id=\"words\">%1</b> from the local stand-in of the "
                             "%2 search engine.</p>")
                .arg(words.toHtmlEscaped(), engine.toHtmlEscaped()));
}

fakehttp::Response FakeKycPage::page(const fakehttp::Request& request)
{
    if (request.method == "GET" && request.path.startsWith(QStringLiteral("/search/"))
        && !request.path.section(QLatin1Char('/'), 2, 2).isEmpty())
        return search(request);
    static const QString prefix = QStringLiteral("/verify/");
    const QString order = request.path.mid(prefix.size());
    if (request.method != "GET" || !request.path.startsWith(prefix) || order.isEmpty()
        || order.contains(QLatin1Char('/')))
        return html(QStringLiteral("Not found"), QString(), 404);
    opened_.append(order);
    // "Finish" reports the check to the back end's link when the session
    // names one, which then returns to the app.
    const QString done = request.query.queryItemValue(QStringLiteral("done"), QUrl::FullyDecoded);
    const QString finish = done.isEmpty() ? QStringLiteral("/#/card/Kyc?ifFromKyc=1") : done;
    return html(QStringLiteral("Identity verification"),
        QStringLiteral("<p>Order <span id=\"order\">%1</span>: a local stand-in of the verification service.</p>"
                       "<p><a id=\"finish\" href=\"%2\">Finish</a></p>")
            .arg(order.toHtmlEscaped(), finish.toHtmlEscaped()));
}

} // namespace fakekyc
