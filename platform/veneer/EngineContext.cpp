#include "veneer/EngineContext.h"

#include "os/DispatchQueue.h"

#include <QWidget>

namespace veneer {

namespace {
// The library is loaded with the program (the module links it, and the host
// first), so its one pointer can sit in the static TLS block: read at every
// call into engine code without a call to find it.
[[gnu::tls_model("initial-exec")]] thread_local EngineContext* currentContext = nullptr;
}

EngineContext::EngineContext(QString engineName, BinaryMessenger* moduleMessenger, QWidget* view)
    : engineName_(std::move(engineName))
    , messenger_(moduleMessenger)
    , view_(view)
{
}

EngineContext::~EngineContext()
{
    // First the waits on this engine: their coroutines find it gone (its weak
    // handles expired) while the objects they may still name exist.
    while (!parked_.empty())
        for (const Wakeup& wakeup : std::exchange(parked_, {}))
            wakeup.end();
    // Objects made later may use earlier ones: release in reverse order, with
    // this context current so their destructors still find their engine.
    Scope scope(this);
    while (!objects_.empty()) {
        auto last = std::move(objects_.back());
        objects_.pop_back();
        last.second.reset();
    }
}

EngineContext* EngineContext::current()
{
    return currentContext;
}

EngineContext::Scope::Scope(EngineContext* context)
    : previous_(currentContext)
{
    currentContext = context;
}

EngineContext::Scope::~Scope()
{
    currentContext = previous_;
}

std::shared_ptr<void> EngineContext::object(QByteArrayView key) const
{
    const std::shared_ptr<void>* kept = find(key);
    return kept ? *kept : nullptr;
}

const std::shared_ptr<void>* EngineContext::find(QByteArrayView key) const
{
    // The object found last is looked at first: the module's texts ask for
    // the language at every call, between the other objects' rarer asks.
    const std::size_t last = lastFound_.load(std::memory_order_relaxed);
    if (last < objects_.size() && objects_[last].first == key)
        return &objects_[last].second;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].first == key) {
            lastFound_.store(i, std::memory_order_relaxed);
            return &objects_[i].second;
        }
    }
    return nullptr;
}

void EngineContext::setObject(const QByteArray& key, std::shared_ptr<void> value)
{
    for (auto& entry : objects_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    objects_.emplace_back(key, std::move(value));
}

void EngineContext::post(std::function<void()> work)
{
    std::weak_ptr<EngineContext> weak = weak_from_this();
    DispatchQueue::main().async([weak, work = std::move(work)] {
        if (const auto self = weak.lock()) {
            Scope scope(self.get());
            work();
        }
    });
}

void EngineContext::after(qint64 delayMs, std::function<void()> work)
{
    std::weak_ptr<EngineContext> weak = weak_from_this();
    DispatchQueue::main().after(delayMs, [weak, work = std::move(work)] {
        if (const auto self = weak.lock()) {
            Scope scope(self.get());
            work();
        }
    });
}

void EngineContext::endWithEngine(Wakeup wakeup)
{
    std::erase_if(parked_, [](const Wakeup& w) { return !w.parked(); });
    parked_.push_back(std::move(wakeup));
}

} // namespace veneer
