#pragma once
// The answer a method-call handler gives: a value, an error with code, message
// and details, or not-implemented. Copies share one answer: only the first one
// is sent, later ones are logged and dropped. May be answered later and from
// any thread.
#include "veneer/BinaryMessenger.h"
#include "veneer/VeneerExport.h"

#include <QString>
#include <QVariant>
#include <atomic>
#include <memory>

namespace veneer {

class VENEER_EXPORT MethodReply {
public:
    MethodReply() = default;
    MethodReply(QString channel, BinaryMessenger::Reply reply);

    void success(const QVariant& value = {}) const;
    void error(const QString& code, const QString& message = {}, const QVariant& details = {}) const;
    void notImplemented() const;
    bool isAnswered() const;

private:
    void send(const QByteArray& bytes) const;
    struct State {
        QString channel;
        BinaryMessenger::Reply reply;
        std::atomic_bool answered { false };
    };
    std::shared_ptr<State> state_;
};

} // namespace veneer
