#pragma once
// The module's view of one engine. The engine hands it to the entry point; it
// owns what the module keeps once per engine (its "singletons": language
// service, API clients, caches, ...), since every engine is its own instance of
// the module while the library is loaded only once. The context is current
// (EngineContext::current()) while the entry point runs and while the engine's
// messages, replies and posted work run. Main thread only.
#include "os/Wakeup.h"
#include "veneer/VeneerExport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace veneer {

class BinaryMessenger;

class VENEER_EXPORT EngineContext : public std::enable_shared_from_this<EngineContext> {
public:
    EngineContext(QString engineName, BinaryMessenger* moduleMessenger, QWidget* view);
    // Releases the per-engine objects, the newest first.
    ~EngineContext();

    // The context of the engine whose code is running now; null outside engine code.
    static EngineContext* current();

    // Makes a context current for its lifetime and restores the previous one.
    class VENEER_EXPORT Scope {
    public:
        explicit Scope(EngineContext* context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EngineContext* previous_;
    };

    QString engineName() const { return engineName_; }
    QString entryPoint() const { return entryPoint_; }
    void setEntryPoint(const QString& entryPoint) { entryPoint_ = entryPoint; }
    // The module's side of the engine's message carrier.
    BinaryMessenger* messenger() const { return messenger_; }
    // The engine's root view, which the host embeds; the module builds its screens into it.
    QWidget* view() const { return view_; }

    // The per-engine object stored under key, made with T's default constructor on first use.
    // Looked up without a copy of the key or of the object's handle: the
    // module's texts and services ask for theirs at every call.
    template <typename T> T& singleton(const char* key)
    {
        if (const std::shared_ptr<void>* existing = find(QByteArrayView(key)); existing && *existing)
            return *static_cast<T*>(existing->get());
        auto made = std::make_shared<T>();
        T& out = *made;
        setObject(QByteArray(key), std::move(made));
        return out;
    }
    std::shared_ptr<void> object(QByteArrayView key) const;
    void setObject(const QByteArray& key, std::shared_ptr<void> value);

    // Runs work on the main queue with this context current; dropped when the engine ended first.
    void post(std::function<void()> work);
    // The same after delayMs of Clock::current() time.
    void after(qint64 delayMs, std::function<void()> work);
    // Ends the parked wait, if it is still parked, when the engine ends: the
    // engine's waits and calls resume as ended rather than never.
    void endWithEngine(Wakeup wakeup);

private:
    // The stored handle of key, or null; valid until the next setObject.
    const std::shared_ptr<void>* find(QByteArrayView key) const;

    QString engineName_;
    QString entryPoint_;
    BinaryMessenger* messenger_;
    QPointer<QWidget> view_;
    std::vector<std::pair<QByteArray, std::shared_ptr<void>>> objects_;
    mutable std::atomic<std::size_t> lastFound_ { 0 };
    std::vector<Wakeup> parked_;
};

} // namespace veneer
