#pragma once
// The transaction list of an address on one chain, as the wallet back end
// indexes it from that chain's node: what the node holds for the address from
// a block on, one entry per movement in the fields the wallet reads (from, to,
// value, hash, blockNumber, timeStamp, gasUsed and gasPrice whose product is
// the fee the node charged, isError), oldest first. Numbers are decimal texts.
// Asynchronous over loopback; lives on the thread that made it.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <functional>

namespace fakewallet {

class ChainHistory {
public:
    struct Ask {
        QString address;
        qint64 startBlock = 0;
        qint64 endBlock = 99999999;
        int page = 1; // from 1
        int offset = 10; // entries per page
        bool descending = false;
    };
    // The page's entries, or an empty list and the reason the node gave.
    using Done = std::function<void(const QJsonArray& entries, const QString& error)>;

    virtual ~ChainHistory() = default;
    virtual void list(const Ask& ask, Done done) = 0;

    // The asked page of entries given oldest first.
    static QJsonArray pageOf(const QList<QJsonObject>& entries, const Ask& ask);
    // An entry of a coin movement of the chain's own coin: the fee is
    // gasUsed (in the coin's smallest unit) at a gasPrice of 1.
    struct Movement {
        QString hash;
        qint64 block = 0;
        qint64 time = 0; // seconds since 1970
        QString from;
        QString to;
        QString value;
        QString fee;
        bool failed = false;
    };
    static QJsonObject entryOf(const QString& own, const Movement& movement, qint64 head);

protected:
    using Then = std::function<void(const QJsonValue& answer, const QString& error)>;
    // POSTs a JSON body; the answer's JSON (the "result" of a JSON-RPC answer
    // when rpc is set), or why there is none.
    void post(const QString& url, const QJsonObject& body, bool rpc, Then then);
    // One JSON-RPC call.
    void call(const QString& url, const QString& method, const QJsonArray& params, Then then);

private:
    QNetworkAccessManager net_;
    int nextId_ = 1;
};

} // namespace fakewallet
