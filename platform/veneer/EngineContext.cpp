#include "veneer/EngineContext.h"

#include "os/DispatchQueue.h"
#include "veneer/ActingEngine.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace veneer {

namespace {
// The library is loaded with the program (the module links it, and the host
// first), so its one pointer can sit in the static TLS block: read at every
// call into engine code without a call to find it.
[[gnu::tls_model("initial-exec")]] thread_local EngineContext* currentContext = nullptr;

// The living contexts (main thread only) and the one the person acts in.
std::vector<EngineContext*>& living()
{
    static std::vector<EngineContext*> contexts;
    return contexts;
}
std::weak_ptr<EngineContext>& actingContext()
{
    static std::weak_ptr<EngineContext> acting;
    return acting;
}

// Watches the application's presses and keys for the engine view they land
// in; it only looks, and never keeps an event from its widget.
class ActingWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            if (watched->isWidgetType())
                noteActing(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void noteActing(const QWidget* widget)
    {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            for (EngineContext* context : living()) {
                if (context->view() == w) {
                    actingContext() = context->weak_from_this();
                    return;
                }
            }
        }
    }
};

void watchActing()
{
    static QPointer<ActingWatch> watch;
    if (!watch && qApp) {
        watch = new ActingWatch(qApp);
        qApp->installEventFilter(watch);
    }
}

} // namespace

EngineContext::EngineContext(QString engineName, BinaryMessenger* moduleMessenger, QWidget* view)
    : engineName_(std::move(engineName))
    , messenger_(moduleMessenger)
    , view_(view)
{
    living().push_back(this);
    watchActing();
}

EngineContext::~EngineContext()
{
    std::erase(living(), this);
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

EngineContext* actingEngine()
{
    return actingContext().lock().get();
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
