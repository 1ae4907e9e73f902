#pragma once
// What an engine gives a plug-in under its key: the host side of the engine's
// messenger, and a place to keep the plug-in's channel delegates for as long as
// the engine lives. Owned by its engine.
#include "veneer/BinaryMessenger.h"
#include "veneer/MethodCallDelegate.h"
#include "veneer/MethodChannel.h"
#include "veneer/VeneerExport.h"

#include <QString>
#include <memory>
#include <vector>

namespace veneer {

class VENEER_EXPORT PluginRegistrar {
public:
    PluginRegistrar(QString key, BinaryMessenger* messenger);
    ~PluginRegistrar();
    PluginRegistrar(const PluginRegistrar&) = delete;
    PluginRegistrar& operator=(const PluginRegistrar&) = delete;

    QString key() const { return key_; }
    BinaryMessenger* messenger() const { return messenger_; }
    // Keeps the delegate and makes it the handler of the channel.
    void addMethodCallDelegate(std::shared_ptr<MethodCallDelegate> delegate, const MethodChannel& channel);

private:
    QString key_;
    BinaryMessenger* messenger_;
    std::vector<std::shared_ptr<MethodCallDelegate>> delegates_;
};

} // namespace veneer
