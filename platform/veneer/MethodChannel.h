#pragma once
// A named method channel on one side of an engine, with the standard method
// codec. Light to copy: it holds the messenger and the name; the handler lives
// in the messenger until replaced, removed or the engine ends.
#include "veneer/BinaryMessenger.h"
#include "veneer/MethodCall.h"
#include "veneer/MethodReply.h"
#include "veneer/MethodResponse.h"
#include "veneer/VeneerExport.h"

#include <QPointer>
#include <functional>

namespace veneer {

class VENEER_EXPORT MethodChannel {
public:
    using ResponseCallback = std::function<void(const MethodResponse&)>;
    using Handler = std::function<void(const MethodCall& call, MethodReply reply)>;

    MethodChannel(BinaryMessenger* messenger, QString name);

    QString name() const { return name_; }
    BinaryMessenger* messenger() const { return messenger_; }

    // Sends the call; the callback (optional) gets the other side's answer on
    // the main queue, never synchronously, exactly once: a call whose engine
    // ends first, or whose handler drops it, gets the error kNoReply.
    void invokeMethod(const QString& method, const QVariant& arguments = {}, ResponseCallback callback = {}) const;
    // One handler per channel name and side: a later one replaces the earlier,
    // an empty one removes it. Calls that cannot be decoded are answered with
    // a codec error without reaching the handler.
    void setMethodCallHandler(Handler handler) const;

private:
    QPointer<BinaryMessenger> messenger_;
    QString name_;
};

} // namespace veneer
