#pragma once
// What the wallet's node-reply targets share: a node that answers every
// request at once with the fuzzer's bytes, and a run of a chain service call
// to its end, its retry waits passing on a virtual clock.
#include "os/VirtualClock.h"
#include "wallet/data/remote/rpc/HttpClientBase.h"

#include <QHash>
#include <QtGlobal>
#include <exception>
#include <memory>

namespace fuzztargets {

// Answers every request with `body`, but for the JSON-RPC methods `fixed`
// names, which get their own answer.
class CannedNode : public HttpClientBase {
public:
    explicit CannedNode(QByteArray body, QHash<QString, QByteArray> fixed = {})
        : body_(std::move(body))
        , fixed_(std::move(fixed))
    {
    }
    QCoro::Task<HttpResponse> send(HttpRequest request) override;

private:
    QByteArray body_;
    QHash<QString, QByteArray> fixed_;
};

// The node's answer and the time its calls run in, for one input.
class NodeReplies {
public:
    NodeReplies(const uint8_t* data, size_t size, QHash<QString, QByteArray> fixed = {});
    ~NodeReplies();
    NodeReplies(const NodeReplies&) = delete;
    NodeReplies& operator=(const NodeReplies&) = delete;

    std::shared_ptr<HttpClientBase> client() const { return client_; }
    QString url() const { return QStringLiteral("http://node.test/rpc"); }

    // A failure is the answer to a bad reply and is dropped; a call that never
    // ends is a finding.
    template <class T> void run(QCoro::Task<T>&& task)
    {
        bool done = false;
        [](QCoro::Task<T> t, bool* done) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (const std::exception&) {
            }
            *done = true;
        }(std::move(task), &done);
        for (int round = 0; !done && round < 100 && clock_.pendingTimers() > 0; ++round)
            clock_.advance(60'000);
        if (!done)
            qFatal("a chain service call did not end");
    }

private:
    VirtualClock clock_;
    std::shared_ptr<HttpClientBase> client_;
};

} // namespace fuzztargets
