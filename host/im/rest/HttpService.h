#pragma once
// One configured IM REST endpoint: an HTTP client instance (JSON POST bodies,
// raw reply bytes, 2xx only, the configured time-out, the platform's standard
// certificate and host-name checks for https) and the endpoint URL.
//
// Requests may be started from any thread; the network work, the HUD, the
// alerts and every callback run on the main thread. Each sendObjToServer call
// reports exactly once through its completion: (true, value, Ok) when the
// server handled it, (false, value, Refused) when it refused or the reply was
// unusable, (false, value, TokenExpired) after the re-login alert, and
// (false, null, Transport) after the local-error block and the optional alert.
#include "im/rest/DataFromServer.h"
#include "im/rest/RestOutcome.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
namespace net {
class AccessManager;
}

class HttpService {
public:
    using Progress = std::function<void(float fraction)>;
    // returnValue is null when the reply carried no value.
    using Complete = std::function<void(bool success, const QString& returnValue, RestOutcome outcome)>;
    using LocalError = std::function<void(const QString& message)>;
    using Success = std::function<void(const QByteArray& body)>;
    using Failure = std::function<void(const QString& errorDescription)>;

    static constexpr int kMethodGet = 0;
    static constexpr int kMethodPost = 1;

    explicit HttpService(const QString& url); // initWithURL
    ~HttpService();
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    const QString& url() const { return url_; }
    // The client instance, made at its first use (main thread only): a service
    // that has sent nothing has not loaded the network library.
    net::AccessManager* manager() const;

    // Short forms: no old data, network-error alert on, no local-error block.
    void sendObjToServer(int processorId, int jobDispatchId, int actionId, const QVariant& newData, Complete complete,
        QWidget* hudParentView);
    void sendObjToServer(int processorId, int jobDispatchId, int actionId, const QVariant& newData, Progress progress,
        Complete complete, QWidget* hudParentView);
    // Full form. newData and oldData: a text is sent as it is, other values as
    // their JSON text (ORUToolKits::toJSON); an invalid QVariant is left out.
    void sendObjToServer(int processorId, int jobDispatchId, int actionId, const QVariant& newData,
        const QVariant& oldData, Progress progress, Complete complete, QWidget* hudParentView, bool showLocalErrorAlert,
        LocalError completeForLocalError);

    // method kMethodPost sends params as a JSON body, kMethodGet as the query;
    // any other method sends nothing and reports a failure.
    void requestWithMethod(int method, const QVariantMap& params, Progress progress, Success success, Failure failure);

    // "p-j-a", the tag of a call in the log.
    static QString printRestNum(int processorId, int jobDispatchId, int actionId);
    // A new client instance (owned by the application; main thread only).
    static net::AccessManager* getManager(bool isHttps);
    // Drops the client instance; the next request makes a new one.
    void initManager(bool isHttps);

    // A reply body longer than this is parsed on a worker, so that a long
    // answer (an offline pull of thousands of rows) never stalls the main thread.
    static constexpr qsizetype kParseOnWorkerBytes = 64 * 1024;

private:
    static void handleReply(
        const QByteArray& body, const Complete& complete, const QPointer<QWidget>& hud, bool hadHud);
    // Main thread: the parsed reply (none when it was not a JSON object) to the caller.
    static void handleParsedReply(const std::optional<DataFromServer>& reply, const Complete& complete);

    QString url_;
    bool https_ = false;
    struct Client;
    std::shared_ptr<Client> client_;
};
