#pragma once
// Where a stream handler puts its events while the other side listens. Copies
// share one state; after the listener cancels (or listens anew) the sink goes
// quiet and what is put into it is dropped. Main thread only.
#include "veneer/BinaryMessenger.h"
#include "veneer/VeneerExport.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

namespace veneer {

class VENEER_EXPORT EventSink {
public:
    EventSink() = default;
    EventSink(BinaryMessenger* messenger, QString channel);

    void success(const QVariant& event) const;
    void error(const QString& code, const QString& message = {}, const QVariant& details = {}) const;
    void endOfStream() const;
    bool isActive() const;
    // Silences this sink and its copies.
    void deactivate() const;

private:
    void send(const QByteArray& bytes) const;
    struct State {
        QPointer<BinaryMessenger> messenger;
        QString channel;
        bool active = true;
    };
    std::shared_ptr<State> state_;
};

} // namespace veneer
