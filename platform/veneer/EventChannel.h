#pragma once
// A named event channel: the serving side installs a stream handler (listen,
// cancel); the other side listens and receives events until it cancels or the
// stream ends. Listening sends "listen" and "cancel" calls with the standard
// method codec; events come back as success or error envelopes on the same
// name, and an empty message ends the stream.
#include "veneer/BinaryMessenger.h"
#include "veneer/EventSink.h"
#include "veneer/MethodResponse.h"
#include "veneer/VeneerExport.h"

#include <QPointer>
#include <functional>
#include <optional>

namespace veneer {

class VENEER_EXPORT EventChannel {
public:
    // Return an error (MethodResponse::error) to refuse; nullopt accepts.
    using ListenHandler = std::function<std::optional<MethodResponse>(const QVariant& arguments, EventSink sink)>;
    using CancelHandler = std::function<std::optional<MethodResponse>(const QVariant& arguments)>;
    using EventCallback = std::function<void(const QVariant& event)>;
    using ErrorCallback = std::function<void(const MethodResponse& error)>;
    using DoneCallback = std::function<void()>;

    EventChannel(BinaryMessenger* messenger, QString name);

    QString name() const { return name_; }

    // Serving side. Empty handlers remove the stream handler.
    void setStreamHandler(ListenHandler onListen, CancelHandler onCancel = {}) const;

    // Listening side: one listener per channel and side. A refused listen, an
    // error event or a missing stream handler reach onError.
    void listen(
        const QVariant& arguments, EventCallback onEvent, ErrorCallback onError = {}, DoneCallback onDone = {}) const;
    void cancel(const QVariant& arguments = {}) const;

private:
    QPointer<BinaryMessenger> messenger_;
    QString name_;
};

} // namespace veneer
