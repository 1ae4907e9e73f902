#include "veneer/BinaryMessenger.h"

#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"

#include <QHash>
#include <atomic>
#include <map>
#include <utility>

namespace veneer {

struct BinaryMessenger::Link {
    struct Pending {
        Side from;
        ReplyCallback callback;
    };

    ~Link() { endPending(); }

    // Ends every message still awaiting its reply, in the order they were sent.
    void endPending()
    {
        const std::map<quint64, Pending> waiting = std::exchange(pending, {});
        for (const auto& [id, message] : waiting)
            DispatchQueue::main().async([callback = message.callback] { callback(Outcome::Unanswered, {}); });
    }

    bool open = true;
    QHash<QString, MessageHandler> handlers[2];
    EngineContext* context = nullptr;
    quint64 lastId = 0;
    std::map<quint64, Pending> pending; // messages sent with a reply callback, not yet ended
};

namespace {

using Side = BinaryMessenger::Side;
using Outcome = BinaryMessenger::Outcome;

int index(Side side)
{
    return side == Side::Host ? 0 : 1;
}
Side other(Side side)
{
    return side == Side::Host ? Side::Module : Side::Host;
}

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

// Hands a message its outcome on the main queue, as code of its sender's side,
// unless it ended already (the link closing ends every pending message).
// Callable from any thread.
void finish(const std::weak_ptr<BinaryMessenger::Link>& weak, quint64 id, Outcome outcome, const QByteArray& bytes)
{
    DispatchQueue::main().async([weak, id, outcome, bytes] {
        const auto link = weak.lock();
        if (!link)
            return;
        const auto it = link->pending.find(id);
        if (it == link->pending.end())
            return;
        const BinaryMessenger::Link::Pending message = std::move(it->second);
        link->pending.erase(it);
        if (message.from == Side::Module) {
            EngineContext::Scope scope(link->context);
            message.callback(outcome, bytes);
        } else {
            message.callback(outcome, bytes);
        }
    });
}

// The one answer a handler owes. Shared by every copy of its Reply: when the
// last copy goes unanswered, the sender learns it instead of waiting for ever.
class Answer {
public:
    Answer(std::weak_ptr<BinaryMessenger::Link> link, quint64 id, QString channel)
        : link_(std::move(link))
        , id_(id)
        , channel_(std::move(channel))
    {
    }
    ~Answer()
    {
        if (!answered_.load() && id_)
            finish(link_, id_, Outcome::Unanswered, {});
    }

    void send(const QByteArray& bytes)
    {
        if (answered_.exchange(true)) {
            Log::warn(QStringLiteral("[Veneer] second reply on channel %1 ignored").arg(channel_));
            return;
        }
        if (id_)
            finish(link_, id_, Outcome::Answered, bytes);
    }

private:
    std::weak_ptr<BinaryMessenger::Link> link_;
    quint64 id_; // 0: the sender wants no reply
    QString channel_;
    std::atomic_bool answered_ { false };
};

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
    Link& link = *anySide.link_;
    link.open = false;
    link.handlers[0].clear();
    link.handlers[1].clear();
    link.endPending();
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
    const Side to = other(side_);
    if (!link_->open) {
        // The other side is gone: the caller learns it the usual way, later.
        if (callback)
            DispatchQueue::main().async([callback] { callback(Outcome::NoHandler, {}); });
        return;
    }
    quint64 id = 0;
    if (callback) {
        id = ++link_->lastId;
        link_->pending.emplace(id, Link::Pending { side_, std::move(callback) });
    }
    std::weak_ptr<Link> weak = link_;
    runAs(weak, to, [weak, to, channel, message, id] {
        const auto link = weak.lock();
        // Copied, so that a handler may replace itself while it runs.
        const MessageHandler handler = link->handlers[index(to)].value(channel);
        if (!handler) {
            if (id)
                finish(weak, id, Outcome::NoHandler, {});
            return;
        }
        const auto answer = std::make_shared<Answer>(weak, id, channel);
        handler(message, [answer](const QByteArray& bytes) { answer->send(bytes); });
    });
}

} // namespace veneer
