#pragma once
// The wallet's client of its own back end: signed HTML-form POSTs answered by
// a JSON envelope {"code", "data"}. No operation throws for a network or
// back-end failure: each answers its empty result and logs why. One per
// engine (the wallet's context owns it); main thread only.
#include "wallet/core/StaticTableChain.h"
#include "wallet/data/api/ServiceApiSettings.h"
#include "wallet/data/remote/rpc/HttpClientBase.h"
#include "wallet/model/BannerBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/SymbolTranResult.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class ServiceAPi {
public:
    // Form fields in order; a value is a text, a list of texts (joined with
    // "|") or invalid (absent: left out).
    using Fields = QList<QPair<QString, QVariant>>;

    struct Dependencies {
        // The "lang" key of the current wallet language; throws
        // WalletStateError when the engine has no app bridge.
        std::function<QString()> localeKey;
        // The static chain table, in table order (StaticTableService).
        std::function<QList<StaticTableChain>()> staticChains;
        // The chain catalogue entry of a c_id, null when unknown (ChainService).
        std::function<std::shared_ptr<ChainBean>(qint64)> chainOf;
        // The HTTP client; null: the engine's shared logging client (a
        // logging client of its own outside engines).
        std::shared_ptr<HttpClientBase> http;
    };

    ServiceAPi(ServiceApiSettings settings, Dependencies dependencies);

    QString baseUrl() const { return settings_.baseUrl(); }

    QCoro::Task<QList<BannerBean>> getHomeBannerList();
    // The reply's "data" as sent; none when the request failed.
    QCoro::Task<std::optional<QJsonValue>> getDappData();
    // The list of the back-end chain of that network and chain family (EVM when not given).
    QCoro::Task<QList<SymbolTranResult>> getTxList(
        qint64 networkId, QString address, qint64 startBlock, int chainFamily = 60);
    // Coin id to rate entry, in reply order.
    QCoro::Task<QList<QPair<QString, QJsonValue>>> getMarketList();
    QCoro::Task<bool> registerAddress(QList<QPair<qint64, QString>> addresses);
    // The "data" object of a successful reply (tables "1" to "4"), empty otherwise.
    QCoro::Task<QJsonObject> getStaticTable();
    // A bare POST to a node address; the caller times it.
    QCoro::Task<void> rpcTest(QString url);

    // The upper-case hex MD5 of "k=v&..." (keys sorted, "sign" left out) followed by the secret.
    static QString generateSign(const Fields& fields, const QString& secret);
    // The body actually posted: the given fields without "sign", "timestamp"
    // and absent values, then "timestamp" and "sign".
    static Fields buildSignedBody(const Fields& fields, qint64 timestampMs, const QString& secret);
    static QString normalise(const QVariant& value);
    // "code" trimmed and upper-cased is "SUCCESS" or "200".
    static bool isSuccess(const QJsonObject& reply);

private:
    struct Posted {
        std::optional<QJsonObject> reply; // none when the request failed
    };
    QCoro::Task<Posted> postJson(QString path, Fields fields);
    std::optional<QString> scnIdFor(const QString& networkId, const QString& chainId) const;

    ServiceApiSettings settings_;
    Dependencies deps_;
    std::shared_ptr<HttpClientBase> http_;
};
