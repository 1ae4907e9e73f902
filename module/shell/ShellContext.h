#pragma once
// The shell's per-engine objects, reached through the current engine's
// context: the language service, the root navigator (navigatorKey), the
// system bar style applied at start-up and the haptic feedback record. Each
// engine has its own; nothing here is shared between engines. Main thread only.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <utility>

namespace veneer {
class EngineContext;
}

namespace shell {

class LanguageService;
class Navigator;

struct SystemUiStyle {
    QString name; // "standard" or "login"
    quint32 navigationBarColor = 0;
    bool navigationBarIconsDark = true;
    bool statusBarIconsDark = true;
    quint32 statusBarColor = 0; // ARGB; 0: transparent, the screen shows through
};

// Haptic impacts the screens asked for ("light", "medium", "heavy", "selection");
// this platform has no motor, so they are only recorded.
struct HapticRecord {
    QStringList impacts;
};

// A page's handle on the engine it was made in: widgets get their taps from
// Qt, outside the engine's dispatch, so they keep the engine themselves. The
// root app and every navigator attach their engine to themselves, so any
// widget below them finds it (EngineRef::of) without a current engine.
class EngineRef {
public:
    static EngineRef current();
    // The engine attached to `widget` or its nearest ancestor that has one;
    // the current engine when none has (a page still being built).
    static EngineRef of(const QWidget* widget);
    // Null once the engine ended.
    veneer::EngineContext* get() const { return weak_.lock().get(); }
    std::weak_ptr<veneer::EngineContext> weak() const { return weak_; }
    explicit operator bool() const { return get() != nullptr; }
    // Lets widgets at and below `widget` find this engine.
    void attach(QWidget* widget) const;

    // Runs work with this engine current and gives back what it returns:
    // the engine's services (S(), the API clients, the kit's theme) answer
    // from a tap this way. The caller checks that the engine still exists.
    template <typename Work> decltype(auto) run(Work&& work) const;

private:
    std::weak_ptr<veneer::EngineContext> weak_;
};

struct ShellContext {
    // The engine whose code runs now; asserts when there is none.
    static veneer::EngineContext& engine();
    static LanguageService& languageService();
    static LanguageService& languageService(veneer::EngineContext& engine);
    // navigatorKey: the engine's root navigator, null before a root app built it.
    static Navigator* navigator();
    static Navigator* navigator(veneer::EngineContext& engine);
    static void setNavigator(Navigator* navigator);
    static SystemUiStyle& systemUi();
    static HapticRecord& haptics();
    // Records a haptic impact in the given engine (the current one when null).
    static void haptic(const QString& kind, veneer::EngineContext* engine = nullptr);
};

} // namespace shell

#include "veneer/EngineContext.h"

namespace shell {

template <typename Work> decltype(auto) EngineRef::run(Work&& work) const
{
    const std::shared_ptr<veneer::EngineContext> engine = weak_.lock();
    veneer::EngineContext::Scope scope(engine.get());
    return std::forward<Work>(work)();
}

} // namespace shell
