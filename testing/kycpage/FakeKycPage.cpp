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

// The widget's script: defines the command function, which the help-desk page
// calls with ("messenger", "show") and ("messenger", "open"). "show" puts the
// round launcher in the corner, "open" (or a tap on the launcher) the chat
// window over the whole page: its blue bar, the team's greeting and a box to
// write in; what is sent is answered once, by the stand-in.
fakehttp::Response FakeKycPage::helpDeskWidget(const fakehttp::Request& request)
{
    if (request.query.queryItemValue(QStringLiteral("key")) != QLatin1String(kHelpDeskWidgetKey))
        return fakehttp::Response::make(404, "// no widget has this key\n", "text/javascript; charset=utf-8");
    static const QString script = QStringLiteral(R"JS((function () {
  var launcher = null, chat = null;
  function element(tag, css, text) {
    var e = document.createElement(tag);
    e.style.cssText = css;
    if (text) e.textContent = text;
    return e;
  }
  function say(list, text, mine) {
    var line = element("div", "margin: 8px 0; display: flex; justify-content: " + (mine ? "flex-end" : "flex-start") + ";");
    line.appendChild(element("div", "max-width: 75%; padding: 10px 14px; border-radius: 16px; font-size: 15px; "
      + (mine ? "background: #1677FF; color: white;" : "background: #F1F3F6; color: #1F2329;"), text));
    list.appendChild(line);
    list.scrollTop = list.scrollHeight;
  }
  function showLauncher() {
    if (launcher) { launcher.style.display = "block"; return; }
    launcher = element("button", "position: fixed; right: 20px; bottom: 24px; width: 56px; height: 56px; "
      + "border-radius: 28px; border: none; background: #1677FF; color: white; font-size: 24px; z-index: 10;", "?");
    launcher.id = "helpdesk-launcher";
    launcher.onclick = openChat;
    document.body.appendChild(launcher);
  }
  function openChat() {
    if (chat) { chat.style.display = "flex"; return; }
    chat = element("div", "position: fixed; left: 0; top: 0; right: 0; bottom: 0; display: flex; "
      + "flex-direction: column; background: white; font-family: sans-serif; z-index: 20;");
    chat.id = "helpdesk-chat";
    var bar = element("div", "background: #1677FF; color: white; padding: 18px 16px; font-size: 18px; font-weight: 600;",
      "HelpDesk");
    bar.appendChild(element("div", "font-size: 13px; font-weight: 400; margin-top: 4px;", "The team answers in a few minutes"));
    var list = element("div", "flex: 1; overflow-y: auto; padding: 8px 16px;");
    list.id = "helpdesk-messages";
    var form = element("form", "display: flex; padding: 10px; border-top: 1px solid #E5E6EB;");
    var input = element("input", "flex: 1; font-size: 15px; padding: 10px; border: 1px solid #E5E6EB; border-radius: 20px;");
    input.id = "helpdesk-input";
    input.placeholder = "Write a message";
    var send = element("button", "margin-left: 8px; padding: 0 16px; border: none; border-radius: 20px; "
      + "background: #1677FF; color: white; font-size: 15px;", "Send");
    form.appendChild(input);
    form.appendChild(send);
    var answered = false;
    form.onsubmit = function (event) {
      event.preventDefault();
      if (!input.value) return;
      say(list, input.value, true);
      input.value = "";
      if (!answered) {
        answered = true;
        say(list, "Thanks! An agent has your message and will answer here.", false);
      }
    };
    chat.appendChild(bar);
    chat.appendChild(list);
    chat.appendChild(form);
    document.body.appendChild(chat);
    say(list, "Hi! How can we help you today?", false);
  }
  window.%1 = function (area, action) {
    if (area !== "messenger") throw new Error("unknown area " + area);
    if (action === "show") showLauncher();
    else if (action === "open") openChat();
    else if (action === "close" && chat) chat.style.display = "none";
    else if (action === "hide" && launcher) launcher.style.display = "none";
  };
})();
)JS")
                                      .arg(QLatin1String(kHelpDeskCommand));
    return fakehttp::Response::make(200, script.toUtf8(), "text/javascript; charset=utf-8");
}

fakehttp::Response FakeKycPage::page(const fakehttp::Request& request)
{
    if (request.method == "GET" && request.path == QLatin1String(kHelpDeskWidgetPath))
        return helpDeskWidget(request);
    const QString site = QLatin1String(kSitePath);
    if (request.method == "GET" && (request.path == site || request.path.startsWith(site + QLatin1Char('/'))))
        return html(QStringLiteral("Tolvana"),
            QStringLiteral(
                "<div id=\"site-banner\" style=\"position:fixed;top:0;left:0;right:0;height:160px;"
                "background:#E64848;color:white;font:bold 34px sans-serif;line-height:160px;padding-left:20px\">"
                "Tolvana</div><div style=\"height:170px\"></div><p id=\"site\">Chat, a wallet "
                "of your own keys, and money that moves with you: one "
                "app for all three.</p><p>This is the local stand-in of the official web site.</p>"));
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
