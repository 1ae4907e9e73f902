#pragma once
// A feature's provider component: made once per route, it keeps the store and
// the handler for its whole life, and on every build runs its builder with the
// handler inside a scope that overrides the feature's handler provider with
// that handler. Rebuilds come from the store (a changed state) through the
// scheduler, coalesced to the next turn of the event loop. The widget the
// builder makes is the child of `host`; a rebuild replaces it. Main thread only.
#include "veneer/EngineContext.h"
#include "wallet/service/feature/BrindleStore.h"
#include "wallet/service/feature/ProviderScope.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

namespace brindle {

template <class Handler> class BrindleHandlerProviderWidget : public QWidget {
public:
    using HandlerType = Handler;
    using Builder = std::function<QWidget*(const std::shared_ptr<const ProviderScope>& context, Handler& handler)>;
    // makeHandler gets the scheduler its store marks rebuilds on.
    using HandlerFactory = std::function<std::shared_ptr<Handler>(RebuildScheduler* scheduler)>;

    BrindleHandlerProviderWidget(std::shared_ptr<const ProviderScope> parentScope,
        const HandlerProvider<Handler>& provider, HandlerFactory makeHandler, Builder builder,
        QWidget* parent = nullptr)
        : QWidget(parent)
        , parentScope_(std::move(parentScope))
        , provider_(provider)
        , builder_(std::move(builder))
    {
        if (veneer::EngineContext* engine = veneer::EngineContext::current()) {
            engine_ = engine->weak_from_this();
            inEngine_ = true;
        }
        scheduler_ = new RebuildScheduler([this] { build(); }, this);
        handler_ = makeHandler(scheduler_);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        build();
    }

    Handler& handler() { return *handler_; }

    // The builder's effect with an empty key list: runs once, after the first
    // build (on the next turn of the event loop), in the engine the provider
    // was made in. Nothing runs when the provider is gone by then. The effect
    // gets the handler shared, so that work it starts may keep it alive.
    void useEffectOnce(std::function<void(const std::shared_ptr<Handler>&)> effect)
    {
        QTimer::singleShot(0, this, [this, effect = std::move(effect)] {
            ++effectRuns_;
            if (!inEngine_) {
                effect(handler_);
                return;
            }
            const std::shared_ptr<veneer::EngineContext> engine = engine_.lock();
            if (!engine)
                return; // the engine ended first
            veneer::EngineContext::Scope scope(engine.get());
            effect(handler_);
        });
    }
    int effectRuns() const { return effectRuns_; }
    const std::shared_ptr<const ProviderScope>& scope() const { return scope_; }
    int builds() const { return builds_; }
    QWidget* child() const { return child_; }

    // Runs the builder again (a parent's rebuild): the handler and state stay.
    void build()
    {
        auto scope = std::make_shared<ProviderScope>(parentScope_);
        scope->override(provider_, handler_);
        scope_ = scope;
        ++builds_;
        QWidget* next = builder_ ? builder_(scope_, *handler_) : nullptr;
        // The new page takes the old one's place at once: a layout shows what
        // it is given only on the next turn, and until then nothing of the
        // feature would be on screen (the page a builder keeps has moved into
        // the new one).
        if (child_) {
            child_->hide();
            child_->deleteLater();
        }
        child_ = next;
        if (next) {
            layout()->addWidget(next);
            if (isVisible() && !(next->isHidden() && next->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                next->show();
        }
    }

private:
    std::shared_ptr<const ProviderScope> parentScope_;
    const HandlerProvider<Handler>& provider_;
    Builder builder_;
    RebuildScheduler* scheduler_ = nullptr;
    std::shared_ptr<Handler> handler_;
    std::shared_ptr<const ProviderScope> scope_;
    QPointer<QWidget> child_;
    std::weak_ptr<veneer::EngineContext> engine_;
    int builds_ = 0;
    bool inEngine_ = false;
    int effectRuns_ = 0;
};

} // namespace brindle
