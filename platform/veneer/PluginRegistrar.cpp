#include "veneer/PluginRegistrar.h"

namespace veneer {

MethodCallDelegate::~MethodCallDelegate() = default;

PluginRegistrar::PluginRegistrar(QString key, BinaryMessenger* messenger)
    : key_(std::move(key))
    , messenger_(messenger)
{
}

PluginRegistrar::~PluginRegistrar() = default;

void PluginRegistrar::addMethodCallDelegate(std::shared_ptr<MethodCallDelegate> delegate, const MethodChannel& channel)
{
    if (!delegate)
        return;
    std::weak_ptr<MethodCallDelegate> weak = delegate;
    delegates_.push_back(std::move(delegate));
    channel.setMethodCallHandler([weak](const MethodCall& call, MethodReply reply) {
        if (const auto target = weak.lock())
            target->handleMethodCall(call, reply);
        else
            reply.notImplemented();
    });
}

} // namespace veneer
