#include "veneer/BinaryMessenger.h"

#include "veneer/EngineContext.h"

#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QHash>
#include <atomic>

namespace veneer {

struct BinaryMessenger::Link {
    bool open = true;
    QHash<QString, MessageHandler> handlers[2];
    EngineContext* context = nullptr;
};

namespace {

using Side = BinaryMessenger::Side;

int index(Side side) { return side == Side::Host ? 0 : 1; }
Side other(Side side) { return side == Side::Host ? Side::Module : Side::Host; }

// Runs work on the main queue as code of the given side, unless the link ended.
void runAs(const std::weak_ptr<BinaryMessenger::Link>& weak, Side side, std::function<void()> work)
{
    DispatchQueue::main().async([weak, side, work = std::move(work)] {
        const auto link = weak.lock();
        if (!link || !link->open)
            return;
        if (side == Side::Module) {
            EngineContext::Scope scope(link->context);
            work();
        } else {
            work();
        }
    });
}

} // namespace

BinaryMessenger::BinaryMessenger(std::shared_ptr<Link> link, Side side)
    : link_(std::move(link))
    , side_(side)
{
}

BinaryMessenger::~BinaryMessenger() = default;

std::pair<std::unique_ptr<BinaryMessenger>, std::unique_ptr<BinaryMessenger>> BinaryMessenger::makePair()
{
    auto link = std::make_shared<Link>();
    return { std::unique_ptr<BinaryMessenger>(new BinaryMessenger(link, Side::Host)),
             std::unique_ptr<BinaryMessenger>(new BinaryMessenger(link, Side::Module)) };
}

void BinaryMessenger::setModuleContext(BinaryMessenger& anySide, EngineContext* context)
{
    anySide.link_->context = context;
}

void BinaryMessenger::close(BinaryMessenger& anySide)
{
    anySide.link_->open = false;
    anySide.link_->handlers[0].clear();
    anySide.link_->handlers[1].clear();
}

bool BinaryMessenger::isOpen() const
{
    return link_->open;
}

void BinaryMessenger::setMessageHandler(const QString& channel, MessageHandler handler)
{
    if (!link_->open)
        return;
    auto& handlers = link_->handlers[index(side_)];
    if (handler)
        handlers.insert(channel, std::move(handler));
    else
        handlers.remove(channel);
}

bool BinaryMessenger::hasMessageHandler(const QString& channel) const
{
    return link_->handlers[index(side_)].contains(channel);
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message, ReplyCallback callback)
{
    const Side from = side_;
    const Side to = other(side_);
    if (!link_->open) {
        // The other side is gone: the caller learns it the usual way, later.
        if (callback)
            DispatchQueue::main().async([callback] { callback(false, {}); });
        return;
    }
    std::weak_ptr<Link> weak = link_;
    runAs(weak, to, [weak, from, to, channel, message, callback] {
        const auto link = weak.lock();
        // Copied, so that a handler may replace itself while it runs.
        const MessageHandler handler = link->handlers[index(to)].value(channel);
        if (!handler) {
            if (callback)
                runAs(weak, from, [callback] { callback(false, {}); });
            return;
        }
        auto answered = std::make_shared<std::atomic_bool>(false);
        Reply reply = [weak, from, callback, answered, channel](const QByteArray& bytes) {
            if (answered->exchange(true)) {
                Log::warn(QStringLiteral("[Veneer] second reply on channel %1 ignored").arg(channel));
                return;
            }
            if (callback)
                runAs(weak, from, [callback, bytes] { callback(true, bytes); });
        };
        handler(message, reply);
    });
}

} // namespace veneer
