#pragma once
// The shell's per-engine objects, reached through the current engine's
// context: the language service, the root navigator (navigatorKey), the
// system bar style applied at start-up and the haptic feedback record. Each
// engine has its own; nothing here is shared between engines. Main thread only.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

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
};

// Haptic impacts the screens asked for ("light", "medium", "heavy", "selection");
// this platform has no motor, so they are only recorded.
struct HapticRecord {
    QStringList impacts;
};

// A page's handle on the engine it was made in: widgets get their taps from
// Qt, outside the engine's dispatch, so they keep the engine themselves.
class EngineRef {
public:
    static EngineRef current();
    // Null once the engine ended.
    veneer::EngineContext* get() const { return weak_.lock().get(); }
    std::weak_ptr<veneer::EngineContext> weak() const { return weak_; }

private:
    std::weak_ptr<veneer::EngineContext> weak_;
};

struct ShellContext {
    // The engine whose code runs now; asserts when there is none.
    static veneer::EngineContext& engine();
    static LanguageService& languageService();
    // navigatorKey: the engine's root navigator, null before a root app built it.
    static Navigator* navigator();
    static void setNavigator(Navigator* navigator);
    static SystemUiStyle& systemUi();
    static HapticRecord& haptics();
    // Records a haptic impact in the given engine (the current one when null).
    static void haptic(const QString& kind, veneer::EngineContext* engine = nullptr);
};

} // namespace shell
