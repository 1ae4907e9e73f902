#pragma once
// A screen that shows one engine's root view. The engine lives as long as the
// controller (or longer, when the engine manager caches it). Main thread only.
#include "ui/ViewController.h"
#include "veneer/Engine.h"
#include "veneer/MethodChannel.h"

#include <functional>
#include <memory>
#include <optional>

class VeneerViewController : public ViewController {
    Q_OBJECT
public:
    explicit VeneerViewController(std::shared_ptr<veneer::Engine> engine, QObject* parent = nullptr);
    ~VeneerViewController() override;

    veneer::Engine* engine() const { return engine_.get(); }
    std::shared_ptr<veneer::Engine> sharedEngine() const { return engine_; }
    // The host side of the engine's messenger; null once the engine ended.
    veneer::BinaryMessenger* messenger() const;

    // Pops this controller when it sits in a navigation stack above the root,
    // else dismisses it when it was presented; nothing otherwise.
    void closeAnimated();

    // The module library engines load ("veneer.moduleLibrary", "App" by default).
    static QString moduleLibrary();
    // A standalone engine named name, run at entryPoint; logs whether it started.
    static std::shared_ptr<veneer::Engine> makeStandaloneEngine(
        const QString& name, const QString& entryPoint, const QString& logTag);

protected:
    QWidget* loadView() override;

    using ChannelHandler = std::function<void(const veneer::MethodCall& call, veneer::MethodReply reply)>;
    // Opens channel `name` on this screen's engine into `channel`. The handler
    // is reached only while this controller exists; a late call from the
    // module after it was released is answered not-implemented. False (and
    // nothing opened) when the engine has no messenger.
    bool openChannel(std::optional<veneer::MethodChannel>& channel, const QString& name, ChannelHandler handler);

private:
    std::shared_ptr<veneer::Engine> engine_;
};
