#pragma once
// One method call over an engine's channel from a test, on the side whose
// messenger is given (the host's, to call the module; the module's, to call
// the host), with the event loop run until the other side answers.
#include "harness/TestSupport.h"
#include "veneer/MethodChannel.h"

#include <memory>
#include <optional>

namespace testsupport {

// The answer, or nothing when none came within timeoutMs.
inline std::optional<veneer::MethodResponse> callChannel(veneer::BinaryMessenger* messenger, const QString& channel,
    const QString& method, const QVariant& arguments = {}, int timeoutMs = 5000)
{
    // Shared with the callback: an answer that comes after the wait gave up
    // (a call still pending when its host goes) lands here, not on a dead stack.
    auto response = std::make_shared<std::optional<veneer::MethodResponse>>();
    veneer::MethodChannel(messenger, channel)
        .invokeMethod(method, arguments, [response](const veneer::MethodResponse& r) { *response = r; });
    runUntil([&] { return response->has_value(); }, timeoutMs);
    return *response;
}

} // namespace testsupport
