#include "wallet/data/api/ServiceAPi.h"

#include "os/Clock.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"
#include "wallet/model/SymbolTran.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace {

QString fieldsText(const ServiceAPi::Fields& fields)
{
    QStringList parts;
    for (const auto& [key, value] : fields)
        parts << key + QLatin1Char('=') + ServiceAPi::normalise(value);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

struct FailureReport {
    QString reason;
    QString url;
    QString headers;
    QString body;
    QString responseBody;
    QString responseJson;
    QString error;
};

void logFailure(const FailureReport& r)
{
    Log::error(QStringLiteral("ServiceAPI request failed: ") + r.reason);
    Log::error(QStringLiteral("URL: ") + r.url);
    Log::error(QStringLiteral("Request headers: ") + r.headers);
    Log::error(QStringLiteral("Request body: ") + r.body);
    if (!r.responseBody.isEmpty())
        Log::error(QStringLiteral("Response body: ") + r.responseBody);
    if (!r.responseJson.isEmpty())
        Log::error(QStringLiteral("Response json: ") + r.responseJson);
    if (!r.error.isEmpty())
        Log::error(r.error);
}

QString decodeBody(const QByteArray& bytes, const QString& contentType)
{
    QString charset;
    for (const QString& part : contentType.split(QLatin1Char(';'))) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive))
            charset = p.mid(8).remove(QLatin1Char('"')).trimmed();
    }
    if (charset.isEmpty())
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(charset.toLatin1().constData());
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

ServiceAPi::ServiceAPi(ServiceApiSettings settings, Dependencies dependencies)
    : settings_(std::move(settings))
    , deps_(std::move(dependencies))
    , http_(deps_.http)
{
    if (!http_)
        http_ = veneer::EngineContext::current()
            ? std::shared_ptr<HttpClientBase>(LoggableHttpClient::shared())
            : std::make_shared<LoggableHttpClient>(nullptr, settings_.channel.toUtf8());
}

QString ServiceAPi::normalise(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QStringList parts;
        for (const QVariant& v : value.toList())
            parts << normalise(v);
        return parts.join(QLatin1Char('|'));
    }
    return value.toString();
}

QString ServiceAPi::generateSign(const Fields& fields, const QString& secret)
{
    Fields sorted;
    for (const auto& field : fields)
        if (field.first != QLatin1String("sign"))
            sorted << field;
    // Code-unit order, as QString's own comparison.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList parts;
    for (const auto& [key, value] : sorted)
        parts << key + QLatin1Char('=') + normalise(value);
    const QByteArray input = (parts.join(QLatin1Char('&')) + secret).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex()).toUpper();
}

ServiceAPi::Fields ServiceAPi::buildSignedBody(const Fields& fields, qint64 timestampMs, const QString& secret)
{
    Fields body;
    for (const auto& field : fields)
        if (field.first != QLatin1String("sign") && field.first != QLatin1String("timestamp") && field.second.isValid())
            body << field;
    body << qMakePair(QStringLiteral("timestamp"), QVariant(QString::number(timestampMs)));
    const QString sign = generateSign(body, secret);
    body << qMakePair(QStringLiteral("sign"), QVariant(sign));
    return body;
}

bool ServiceAPi::isSuccess(const QJsonObject& reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    QString text;
    if (code.isString())
        text = code.toString();
    else if (code.isDouble())
        text = QString::number(code.toDouble(), 'g', 17);
    else if (code.isBool())
        text = code.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    text = text.trimmed().toUpper();
    return text == QLatin1String("SUCCESS") || text == QLatin1String("200");
}

QCoro::Task<ServiceAPi::Posted> ServiceAPi::postJson(QString path, Fields fields)
{
    const QString url = baseUrl() + path;
    const QString headers = QStringLiteral("{__channel: %1, __version: %2}").arg(settings_.channel, settings_.version);
    Fields body;
    QByteArray bytes;
    QString responseText;
    int status = 0;
    try {
        body = buildSignedBody(fields, Clock::current().nowMs(), settings_.signSecret);
        QUrlQuery form;
        for (const auto& [key, value] : body)
            form.addQueryItem(key, normalise(value));
        // Spaces as %20 and "+" escaped, so the server reads back exactly what was signed.
        bytes = form.toString(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%2B")).toUtf8();
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(url);
        request.setHeader("__channel", settings_.channel.toUtf8());
        request.setHeader("__version", settings_.version.toUtf8());
        request.setHeader("Content-Type", QByteArrayLiteral("application/x-www-form-urlencoded;charset=utf-8"));
        request.body = bytes;
        // Transport failures throw and are reported below.
        const HttpResponse reply = co_await http_->send(std::move(request));
        status = reply.statusCode;
        responseText = decodeBody(reply.body, QString::fromLatin1(reply.header("Content-Type")));
    } catch (const std::exception& e) {
        logFailure({ QStringLiteral("Request exception"), url, headers, fieldsText(fields), responseText, {},
            QString::fromUtf8(e.what()) });
        co_return Posted {};
    }
    if (status != 200) {
        logFailure({ QStringLiteral("HTTP status not 200: ") + QString::number(status), url, headers, fieldsText(body),
            responseText, {}, {} });
        co_return Posted {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(responseText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        logFailure({ QStringLiteral("Response decode exception"), url, headers, fieldsText(body), responseText, {},
            error.errorString() });
        co_return Posted {};
    }
    if (!doc.isObject()) {
        logFailure(
            { QStringLiteral("Unexpected response format"), url, headers, fieldsText(body), responseText, {}, {} });
        co_return Posted {};
    }
    const QJsonObject reply = doc.object();
    if (!isSuccess(reply))
        logFailure({ QStringLiteral("Business code not success"), url, headers, fieldsText(body), responseText,
            QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)), {} });
    co_return Posted { reply };
}

std::optional<QString> ServiceAPi::scnIdFor(const QString& networkId, const QString& chainId) const
{
    const QList<StaticTableChain> chains = deps_.staticChains ? deps_.staticChains() : QList<StaticTableChain>();
    for (const StaticTableChain& chain : chains)
        if (chain.networkId == networkId && chain.chainID == chainId)
            return chain.scnId;
    return std::nullopt;
}

QCoro::Task<QList<BannerBean>> ServiceAPi::getHomeBannerList()
{
    const QString lang = deps_.localeKey(); // fails before anything is sent
    const Fields fields { { QStringLiteral("type"), QStringLiteral("6") }, { QStringLiteral("lang"), lang } };
    // Read before the wait: the service may be gone when the reply comes.
    const QString where = baseUrl() + QStringLiteral("/api/banner/list");
    const Posted posted = co_await postJson(QStringLiteral("/api/banner/list"), fields);
    QList<BannerBean> banners;
    if (!posted.reply)
        co_return banners;
    const QJsonValue data = posted.reply->value(QStringLiteral("data"));
    if (!data.isArray()) {
        Log::error(QStringLiteral("banner list unreadable: ") + where);
        co_return banners;
    }
    for (const QJsonValue& v : data.toArray())
        if (v.isObject())
            banners << BannerBean::fromJson(v.toObject());
    co_return banners;
}

QCoro::Task<std::optional<QJsonValue>> ServiceAPi::getDappData()
{
    const QString lang = deps_.localeKey();
    const Fields fields { { QStringLiteral("lang"), lang }, { QStringLiteral("__version"), settings_.runtimeVersion } };
    const Posted posted = co_await postJson(QStringLiteral("/api/find/list"), fields);
    if (!posted.reply)
        co_return std::nullopt;
    co_return posted.reply->value(QStringLiteral("data"));
}

QCoro::Task<QList<SymbolTranResult>> ServiceAPi::getTxList(
    qint64 networkId, QString address, qint64 startBlock, int chainFamily)
{
    // Each chain family's network is its own back-end chain: an EVM network's
    // id may also be another family's.
    const std::optional<QString> scnId = scnIdFor(QString::number(networkId), QString::number(chainFamily));
    if (!scnId)
        co_return {};
    const QString path = QStringLiteral("/api/transaction/list");
    const Fields fields { { QStringLiteral("scn_id"), *scnId }, { QStringLiteral("action"), QStringLiteral("txlist") },
        { QStringLiteral("startblock"), QString::number(startBlock) },
        { QStringLiteral("endblock"), QStringLiteral("99999999") }, { QStringLiteral("page"), QStringLiteral("1") },
        { QStringLiteral("offset"), QStringLiteral("10") }, { QStringLiteral("sort"), QStringLiteral("asc") },
        { QStringLiteral("address"), address } };
    const Posted posted = co_await postJson(path, fields);
    if (!posted.reply || !isSuccess(*posted.reply) || !posted.reply->value(QStringLiteral("data")).isObject())
        co_return {};
    try {
        const SymbolTran tran = SymbolTran::fromJson(posted.reply->value(QStringLiteral("data")).toObject());
        co_return tran.result.value_or(QList<SymbolTranResult>());
    } catch (const std::exception&) {
        Log::error(baseUrl() + path);
        co_return {};
    }
}

QCoro::Task<QList<QPair<QString, QJsonValue>>> ServiceAPi::getMarketList()
{
    const Fields fields;
    const Posted posted = co_await postJson(QStringLiteral("/api/rate/list"), fields);
    QList<QPair<QString, QJsonValue>> rates;
    if (!posted.reply || !isSuccess(*posted.reply))
        co_return rates;
    const QJsonObject data = posted.reply->value(QStringLiteral("data")).toObject();
    const QJsonValue table = data.contains(QStringLiteral("coinRate")) ? data.value(QStringLiteral("coinRate"))
                                                                       : data.value(QStringLiteral("coin_rate"));
    if (!table.isObject())
        co_return rates;
    const QJsonObject object = table.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        rates << qMakePair(it.key(), it.value());
    co_return rates;
}

QCoro::Task<bool> ServiceAPi::registerAddress(QList<QPair<qint64, QString>> addresses)
{
    QList<QPair<QString, QString>> pairs; // scn id, address
    for (const auto& [cId, address] : addresses) {
        const std::shared_ptr<ChainBean> chain = deps_.chainOf ? deps_.chainOf(cId) : nullptr;
        if (!chain || address.isEmpty())
            continue;
        const std::optional<QString> scnId
            = scnIdFor(QString::number(chain->networkId), QString::number(chain->chainId));
        if (!scnId)
            continue;
        auto same = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == *scnId; });
        if (same != pairs.end())
            same->second = address;
        else
            pairs << qMakePair(*scnId, address);
    }
    if (pairs.isEmpty())
        co_return false;
    QStringList ids, values;
    for (const auto& [id, address] : pairs) {
        ids << id;
        values << address;
    }
    const Fields fields { { QStringLiteral("scn_ids"), ids.join(QLatin1Char(',')) },
        { QStringLiteral("addresss"), values.join(QLatin1Char(',')) },
        { QStringLiteral("status"), QStringLiteral("1") } };
    const Posted posted = co_await postJson(QStringLiteral("/api/transaction/saveUserAddress"), fields);
    co_return posted.reply&& isSuccess(*posted.reply);
}

QCoro::Task<QJsonObject> ServiceAPi::getStaticTable()
{
    const Fields fields { { QStringLiteral("sv_ids"), QStringLiteral("1,2,3,4") } };
    const Posted posted = co_await postJson(QStringLiteral("/api/config/list"), fields);
    if (!posted.reply || !isSuccess(*posted.reply))
        co_return QJsonObject();
    co_return posted.reply->value(QStringLiteral("data")).toObject();
}

QCoro::Task<void> ServiceAPi::rpcTest(QString url)
{
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(url);
    request.setHeader("__channel", settings_.channel.toUtf8());
    try {
        co_await http_->send(std::move(request));
    } catch (const std::exception&) {
        // A probe: an unreachable node answers nothing.
    }
}
