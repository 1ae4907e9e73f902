#include "FakeWalletBackend.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

namespace fakewallet {
namespace {

QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

FakeWalletBackend::FakeWalletBackend(fakehttp::HttpServer& server, QString secret)
    : server_(server)
    , secret_(std::move(secret))
{
    for (const QString& path : { kBanners, kDapps, kRates, kSaveAddress, kStaticTables })
        server.route("POST", path, [this, path](const fakehttp::Request& r) { return handle(path, r); });
    server.routeLater("POST", kTxList,
        [this](const fakehttp::Request& r, fakehttp::HttpServer::Answer reply) { listTransactions(r, reply); });
}

void FakeWalletBackend::readHistoryFrom(const QString& scnId, const QString& rpcUrl)
{
    histories_[scnId] = std::make_unique<NodeHistory>(rpcUrl);
    evmChains_.insert(scnId);
}

void FakeWalletBackend::readHistoryFrom(const QString& scnId, std::unique_ptr<ChainHistory> history)
{
    histories_[scnId] = std::move(history);
    evmChains_.remove(scnId);
}

void FakeWalletBackend::listTransactions(const fakehttp::Request& request, const fakehttp::HttpServer::Answer& reply)
{
    if (const std::optional<fakehttp::Response> refusal = refused(kTxList, request))
        return reply(*refusal);
    const QUrlQuery form(QString::fromUtf8(request.body));
    const auto value = [&form](const char* key) { return form.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    const auto it = histories_.find(value("scn_id"));
    if (it == histories_.end())
        return reply(answer(kTxList,
            QJsonObject { { "list", transactions_.value(value("scn_id") + QLatin1Char('/') + value("address")) } }));
    // The paging fields as the back end reads them; absent ones take its defaults.
    const auto number = [&](const char* key, qint64 fallback) {
        bool ok = false;
        const qint64 n = value(key).toLongLong(&ok);
        return ok ? n : fallback;
    };
    ChainHistory::Ask ask;
    ask.address = value("address");
    ask.startBlock = number("startblock", 0);
    ask.endBlock = number("endblock", 99999999);
    ask.page = int(std::clamp<qint64>(number("page", 1), 1, 100000));
    ask.offset = int(std::clamp<qint64>(number("offset", 10), 1, 1000));
    ask.descending = value("sort") == QLatin1String("desc");
    const QString scnId = value("scn_id");
    static const QRegularExpression evmAddress(QStringLiteral("^0x[0-9a-fA-F]{40}$"));
    if (evmChains_.contains(scnId) && !evmAddress.match(ask.address).hasMatch())
        return reply(fakehttp::Response::json(compact({ { "code", "400" }, { "msg", "address is no EVM address" } })));
    if (ask.address.isEmpty())
        return reply(fakehttp::Response::json(compact({ { "code", "400" }, { "msg", "no address" } })));
    it->second->list(ask, [this, reply, scnId](const QJsonArray& entries, const QString& error) {
        if (!error.isEmpty())
            return reply(fakehttp::Response::json(compact({ { "code", "500" }, { "msg", error } }), 500));
        QJsonArray list;
        for (const QJsonValue& e : entries) {
            QJsonObject entry = e.toObject();
            entry.insert(QStringLiteral("scn_id"), scnId);
            list.append(entry);
        }
        reply(answer(kTxList, QJsonObject { { "list", list } }));
    });
}

QJsonObject FakeWalletBackend::sampleDapps(const QString& baseUrl)
{
    const QString demo = baseUrl + QStringLiteral("/dapp/demo");
    const QString second = baseUrl + QStringLiteral("/dapp/second");
    const QString icon = baseUrl + QStringLiteral("/static/dapp.png");
    return QJsonObject {
        { "bannerList", QJsonArray { QJsonObject { { "bannerId", 1 }, { "imgUrl", icon }, { "url", demo } } } },
        { "findList",
            QJsonArray {
                QJsonObject { { "findId", 1 }, { "projectName", "Demo Swap" }, { "icon", icon },
                    { "applicationDesc", "A loopback dapp" }, { "applicationUrl", demo }, { "labelType", "DeFi" },
                    { "projectType", "DeFi" }, { "isPopular", "1" } },
                QJsonObject { { "find_id", 2 }, { "project_name", "Second Page" }, { "icon", icon },
                    { "application_url", second }, { "project_type", "DeFi" }, { "is_popular", "0" } },
            } },
    };
}

void FakeWalletBackend::serveDappPages()
{
    for (const char* name : { "demo", "second" }) {
        const bool demo = name == QLatin1String("demo");
        const QString title = demo ? QStringLiteral("Demo Dapp") : QStringLiteral("Second Page");
        const QString more = demo ? QStringLiteral("<p><a id=\"members\" href=\"/dapp/members\">Members area</a></p>"
                                                   "<p><a id=\"guide\" href=\"/dapp/files/guide.txt\">Download the "
                                                   "guide</a></p><img id=\"logo\" src=\"/dapp/files/logo.svg\" "
                                                   "width=\"96\" height=\"96\" alt=\"logo\" tabindex=\"0\">")
                                  : QString();
        server_.route("GET", QStringLiteral("/dapp/") + QLatin1String(name), [title, more](const fakehttp::Request&) {
            const QString page = QStringLiteral(
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                "<body style=\"font-family:sans-serif;padding:24px\"><h1>%1</h1>"
                "<p id=\"wallet\">A page served on loopback.</p><a id=\"next\" href=\"/dapp/second\">Next</a>%2"
                "</body></html>")
                                     .arg(title, more);
            return fakehttp::Response::make(200, page.toUtf8(), "text/html; charset=utf-8");
        });
    }
    // The members' page and their statement, both behind the members' sign-in.
    auto signedIn = [](const fakehttp::Request& r) {
        return r.header("authorization")
            == "Basic " + (QByteArray(kMembersUser) + ':' + QByteArray(kMembersPassword)).toBase64();
    };
    auto refused = [](fakehttp::Response answer) {
        answer.status = 401;
        answer.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Demo members\""));
        return answer;
    };
    server_.route("GET", QStringLiteral("/dapp/members"), [signedIn, refused](const fakehttp::Request& r) {
        const bool in = signedIn(r);
        const QString title = in ? QStringLiteral("Members") : QStringLiteral("Sign-in needed");
        const fakehttp::Response page = fakehttp::Response::make(200,
            QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                           "<body style=\"font-family:sans-serif;padding:24px\"><h1>%1</h1>%2</body></html>")
                .arg(title,
                    in ? QStringLiteral("<p><a id=\"statement\" href=\"/dapp/members/statement.txt\">Your "
                                        "statement</a></p>")
                       : QString())
                .toUtf8(),
            "text/html; charset=utf-8");
        return in ? page : refused(page);
    });
    server_.route(
        "GET", QStringLiteral("/dapp/members/statement.txt"), [signedIn, refused](const fakehttp::Request& r) {
            fakehttp::Response file = fakehttp::Response::make(
                200, QByteArray("The demo member's statement.\n").repeated(32), "text/plain; charset=utf-8");
            file.headers << qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment"));
            return signedIn(r) ? file : refused(fakehttp::Response::text("Sign-in needed", 401));
        });
    server_.route("GET", QStringLiteral("/dapp/files/guide.txt"), [](const fakehttp::Request&) {
        fakehttp::Response file = fakehttp::Response::make(
            200, QByteArray("The demo dapp's guide.\n").repeated(64), "text/plain; charset=utf-8");
        file.headers << qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment"));
        return file;
    });
    server_.route("GET", QStringLiteral("/dapp/files/logo.svg"), [](const fakehttp::Request&) {
        return fakehttp::Response::make(200,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"96\" height=\"96\"><circle cx=\"48\" cy=\"48\" "
            "r=\"44\" fill=\"#0978FE\"/></svg>",
            "image/svg+xml");
    });
    serveTranslator();
}

void FakeWalletBackend::serveTranslator()
{
    // What the public translation service's element script does to a page, for
    // the pages served here: it reads the language from the "googtrans"
    // cookie ("/auto/<code>"), puts the words of these pages in that
    // language (title included), leaves them alone for a language it has no
    // words for ("original" among them), adds its hidden menu frame, whose
    // items change the language, and calls the page's callback named by "cb".
    static const QByteArray script = QByteArray(R"JS((function () {
  var words = {
    'ja': { 'Demo Dapp': 'デモ Dapp', 'Second Page': '2 ページ目', 'A page served on loopback.': 'ループバックで配信されるページです。',
            'Next': '次へ', 'Members area': '会員エリア', 'Download the guide': 'ガイドをダウンロード' },
    'ko': { 'Demo Dapp': '데모 Dapp', 'Second Page': '두 번째 페이지', 'A page served on loopback.': '루프백으로 제공되는 페이지입니다.',
            'Next': '다음', 'Members area': '회원 영역', 'Download the guide': '가이드 다운로드' },
    'zh-CN': { 'Demo Dapp': '演示 Dapp', 'Second Page': '第二页', 'A page served on loopback.': '在本机回环地址上提供的页面。',
               'Next': '下一页', 'Members area': '会员专区', 'Download the guide': '下载指南' }
  };
  var originals = [];
  var originalTitle = document.title;
  function cookieLanguage() {
    var m = /(?:^|;\s*)googtrans=\/[^\/;]*\/([^;]+)/.exec(document.cookie);
    return m ? decodeURIComponent(m[1]) : '';
  }
  function apply(lang) {
    var table = words[lang] || {};
    if (!originals.length) {
      var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      for (var node = walker.nextNode(); node; node = walker.nextNode())
        originals.push([node, node.nodeValue]);
    }
    for (var i = 0; i < originals.length; i++) {
      var text = originals[i][1].trim();
      originals[i][0].nodeValue = table[text] !== undefined ? table[text] : originals[i][1];
    }
    document.title = table[originalTitle] !== undefined ? table[originalTitle] : originalTitle;
    document.documentElement.setAttribute('data-translated-to', table === words[lang] ? lang : '');
  }
  window.google = window.google || {};
  google.translate = google.translate || {};
  google.translate.TranslateElement = function (options, elementId) {
    var frame = document.createElement('iframe');
    frame.className = 'goog-te-menu-frame skiptranslate';
    frame.style.display = 'none';
    document.body.appendChild(frame);
    var menu = frame.contentDocument;
    var languages = String((options && options.includedLanguages) || '').split(',');
    for (var i = 0; i < languages.length; i++) {
      var item = menu.createElement('a');
      item.className = 'goog-te-menu2-item';
      item.setAttribute('lang', languages[i]);
      item.textContent = languages[i];
      item.onclick = (function (lang) {
        return function () {
          document.cookie = 'googtrans=/auto/' + lang + '; path=/';
          apply(lang);
        };
      })(languages[i]);
      menu.body.appendChild(item);
    }
    apply(cookieLanguage());
  };
  var source = document.currentScript ? new URL(document.currentScript.src) : null;
  var callback = source ? source.searchParams.get('cb') : null;
  if (callback && /^[A-Za-z_$][A-Za-z0-9_$]*$/.test(callback) && typeof window[callback] === 'function')
    window[callback]();
})();
)JS");
    server_.route("GET", QStringLiteral("/translate_a/element.js"), [](const fakehttp::Request&) {
        return fakehttp::Response::make(200, script, "text/javascript; charset=utf-8");
    });
}

void FakeWalletBackend::setAnswer(const QString& path, Answer answer, int times)
{
    rules_.insert(path, { answer, times });
}

void FakeWalletBackend::setTransactions(const QString& scnId, const QString& address, const QJsonArray& entries)
{
    transactions_.insert(scnId + QLatin1Char('/') + address, entries);
}

void FakeWalletBackend::setRates(const QJsonObject& rates, bool snakeCase)
{
    rates_ = rates;
    snakeRates_ = snakeCase;
}

QString FakeWalletBackend::signatureOf(const QUrlQuery& form, const QString& secret)
{
    QList<QPair<QString, QString>> items;
    for (const auto& item : form.queryItems(QUrl::FullyDecoded))
        if (item.first != QLatin1String("sign"))
            items << item;
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList parts;
    for (const auto& [k, v] : items)
        parts << k + QLatin1Char('=') + v;
    return QString::fromLatin1(
        QCryptographicHash::hash((parts.join(QLatin1Char('&')) + secret).toUtf8(), QCryptographicHash::Md5).toHex())
        .toUpper();
}

fakehttp::Response FakeWalletBackend::answer(const QString& path, const QJsonValue& data)
{
    Answer mode = Answer::Normal;
    auto rule = rules_.find(path);
    if (rule != rules_.end() && rule->times != 0) {
        mode = rule->answer;
        if (rule->times > 0)
            --rule->times;
    }
    switch (mode) {
    case Answer::Http500:
        return fakehttp::Response::json(compact({ { "code", "500" }, { "msg", "internal error" } }), 500);
    case Answer::TooManyRequests:
        return fakehttp::Response::json(compact({ { "code", "429" }, { "msg", "Too Many Requests" } }), 429);
    case Answer::NotJson:
        return fakehttp::Response::make(200, "<html>busy</html>", "text/html; charset=utf-8");
    case Answer::CodeZero:
        return fakehttp::Response::json(compact({ { "code", 0 }, { "msg", "failed" }, { "data", data } }));
    case Answer::Normal:
        break;
    }
    QJsonObject body { { "code", "SUCCESS" }, { "msg", "ok" } };
    if (!data.isUndefined())
        body.insert("data", data);
    return fakehttp::Response::make(200, compact(body), "application/json; charset=utf-8");
}

std::optional<fakehttp::Response> FakeWalletBackend::refused(const QString& path, const fakehttp::Request& request)
{
    const QUrlQuery form(QString::fromUtf8(request.body));
    lastForms_.insert(path, form);
    const QString sign = form.queryItemValue(QStringLiteral("sign"), QUrl::FullyDecoded);
    if (sign.isEmpty() || !form.hasQueryItem(QStringLiteral("timestamp")) || sign != signatureOf(form, secret_)) {
        ++badSignatures_;
        if (strict_)
            return fakehttp::Response::json(compact({ { "code", "401" }, { "msg", "bad signature" } }));
    }
    return std::nullopt;
}

fakehttp::Response FakeWalletBackend::handle(const QString& path, const fakehttp::Request& request)
{
    if (const std::optional<fakehttp::Response> refusal = refused(path, request))
        return *refusal;
    const QUrlQuery form(QString::fromUtf8(request.body));
    if (path == kBanners)
        return answer(path, banners_);
    if (path == kDapps)
        return answer(path, dapps_);
    if (path == kRates)
        return answer(path, QJsonObject { { snakeRates_ ? "coin_rate" : "coinRate", rates_ } });
    if (path == kSaveAddress) {
        fakehttp::Response r = answer(path, QJsonValue());
        if (r.status == 200 && r.body.contains("SUCCESS"))
            saved_ << form;
        return r;
    }
    return answer(path, staticTables_);
}

QJsonObject FakeWalletBackend::sampleTables(
    const QString& rpcUrl, qint64 networkId, const QString& tokenContract, const SampleHosts& hosts)
{
    QJsonObject chains {
        { "11",
            QJsonObject { { "scnId", 11 }, { "network", "EVM" }, { "networkId", QString::number(networkId) },
                { "name", kLocalEvmName }, { "rpcURL", rpcUrl }, { "scanURL", hosts.explorer },
                { "iconURL", hosts.pictures + "/$address.png" }, { "symbol", "ETH" },
                { "icon", hosts.pictures + "/evm.png" }, { "chainID", "60" }, { "bip44Path", "m/44'/60'/0'/0/0" },
                { "orderBy", 1 } } },
        { "12",
            QJsonObject { { "scnId", 12 }, { "network", "TRON" }, { "network_id", "728126428" }, { "name", "Tron" },
                { "rpcURL", hosts.tronRpc }, { "scanURL", hosts.tronExplorer }, { "iconURL", "" }, { "symbol", "TRX" },
                { "icon", "" }, { "chainID", "195" }, { "order_by", "2" } } },
    };
    // Named as the wallet's own chain list names them, so that the table's
    // rows change nothing of them but their explorers.
    const auto other = [&hosts](const char* scnId, const char* name, const QString& rpc, const char* symbol,
                           const char* networkId, const char* family, const char* network, int order) {
        const QString tag = QString::fromLatin1(symbol).toLower();
        return QJsonObject { { "scnId", QString::fromLatin1(scnId).toInt() }, { "network", network },
            { "networkId", networkId }, { "name", name }, { "rpcURL", rpc }, { "scanURL", hosts.explorer },
            { "iconURL", hosts.pictures + "/token/" + tag + "/$address.png" }, { "symbol", symbol },
            { "icon", hosts.pictures + "/chain/" + tag + ".png" }, { "chainID", family }, { "orderBy", order } };
    };
    if (!hosts.solanaRpc.isEmpty())
        chains.insert("13", other("13", "Solana", hosts.solanaRpc, "SOL", "101", "501", "solana", 4));
    if (!hosts.suiRpc.isEmpty())
        chains.insert("14", other("14", "Sui", hosts.suiRpc, "SUI", "1", "784", "sui", 5));
    const QJsonObject coins {
        { "7",
            QJsonObject { { "coin_id", 7 }, { "name", "Tether" }, { "logic_name", "usdt" }, { "tag", "USDT " },
                { "coin_url", hosts.pictures + "/usdt.png" }, { "order_by", 3 } } },
    };
    const QJsonObject associations {
        { "100",
            QJsonObject { { "id", 100 }, { "coin_name", "USDT" }, { "coin_id", 7 }, { "scn_id", 11 },
                { "chain", "EVM" }, { "contract_id", tokenContract }, { "is_native", 0 }, { "order_by", 4 } } },
    };
    const QJsonObject currencies {
        { "1",
            QJsonObject { { "currency_id", 1 }, { "name", "美元" }, { "abbreviate", "usd" }, { "unit_name", "美元" },
                { "order_by", "2" }, { "mark", "$" }, { "language", QJsonObject { { "name_en", "US Dollar" } } } } },
        { "2",
            QJsonObject { { "currency_id", 2 }, { "name", "人民币" }, { "abbreviate", "CNY" }, { "order_by", "1" },
                { "mark", "¥" } } },
    };
    return { { "1", coins }, { "2", chains }, { "3", associations }, { "4", currencies } };
}

} // namespace fakewallet
