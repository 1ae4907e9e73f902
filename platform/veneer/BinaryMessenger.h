#pragma once
// One side of an engine's message carrier. An engine has two: the host side
// (Engine::messenger) and the module side (EngineContext::messenger). A message
// sent on one side reaches the handler registered under the channel name on the
// other side, asynchronously on the main queue; its reply comes back the same
// way. Module-side handlers and replies run with the engine's context current.
// Main thread only, except that a handler's reply may be given from any thread.
#include "veneer/VeneerExport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace veneer {

class EngineContext;

class VENEER_EXPORT BinaryMessenger : public QObject {
public:
    enum class Side { Host, Module };

    // How a handler answers: the encoded reply, or empty bytes for "not implemented".
    // Only the first answer counts. A handler that drops every copy of its
    // Reply without answering leaves the sender with Outcome::Unanswered.
    using Reply = std::function<void(const QByteArray& reply)>;
    using MessageHandler = std::function<void(const QByteArray& message, Reply reply)>;
    // How a message with a reply callback ended. Every such message ends
    // exactly once, on the main queue: a sender never waits for ever.
    enum class Outcome {
        Answered, // the handler's reply bytes
        NoHandler, // the other side had no handler for the channel
        Unanswered, // the engine ended, or the handler dropped the message unanswered
    };
    using ReplyCallback = std::function<void(Outcome outcome, const QByteArray& reply)>;

    ~BinaryMessenger() override;

    void send(const QString& channel, const QByteArray& message, ReplyCallback callback = {});
    // Keeps one handler per channel name; a later one replaces the earlier, an empty one removes it.
    void setMessageHandler(const QString& channel, MessageHandler handler);
    bool hasMessageHandler(const QString& channel) const;

    Side side() const { return side_; }
    // False once the engine ended: nothing is delivered any more.
    bool isOpen() const;

    struct Link;
    // Makes the two connected sides of one engine.
    static std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> makePair();
    // Sets the context made current while module-side code runs.
    static void setModuleContext(BinaryMessenger& anySide, EngineContext* context);
    // Ends delivery in both directions; messages still awaiting a reply end as
    // Unanswered, with no engine context current (the engine is going).
    static void close(BinaryMessenger& anySide);

private:
    BinaryMessenger(std::shared_ptr<Link> link, Side side);
    std::shared_ptr<Link> link_;
    Side side_;
};

} // namespace veneer
