// Channel messages, method calls and replies as an engine's peer sends them.
#include "FuzzTargets.h"
#include "veneer/MethodCall.h"
#include "veneer/StandardMessageCodec.h"
#include "veneer/StandardMethodCodec.h"

namespace fuzztargets {

int standardCodec(const uint8_t* data, size_t size)
{
    using namespace veneer;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QVariant value;
    if (StandardMessageCodec::decodeMessage(bytes, value)) {
        // What was read can be written again.
        QByteArray again;
        StandardMessageCodec::encodeMessage(value, again);
    }
    MethodCall call;
    StandardMethodCodec::decodeMethodCall(bytes, call);
    StandardMethodCodec::decodeEnvelope(bytes);
    return 0;
}

} // namespace fuzztargets
