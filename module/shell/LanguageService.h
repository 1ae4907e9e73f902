#pragma once
// The engine's holder of the language of the module's own texts: "zh", "en",
// "ja" or "ko" ("zh" at first and for any code it does not know). Loads the
// host's stored language at start, follows the host's pushes, lets a screen
// change it (saving it on the host), and notifies its listeners, in the order
// they were added, on every change. One per engine (ShellContext). Main thread.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace veneer {
class EngineContext;
}

namespace shell {

class LanguageService {
public:
    using Listener = std::function<void()>;
    using TextTable = std::vector<std::pair<QString, QString>>; // insertion order counts

    static QStringList supportedLanguages()
    {
        return { QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ko") };
    }

    QString currentLanguage() const { return current_; }
    bool isChinese() const { return current_ == QLatin1String("zh"); }
    bool isEnglish() const { return current_ == QLatin1String("en"); }
    bool isJapanese() const { return current_ == QLatin1String("ja"); }
    bool isKorean() const { return current_ == QLatin1String("ko"); }

    // Loads "app_language" from the host (with the channel retry); never fails.
    QCoro::Task<void> init();
    // A screen's choice: switches at once, then saves it on the host.
    QCoro::Task<void> setLanguage(QString code);
    // The host's push: switches without telling the host.
    void syncLanguage(const QString& code);

    QString pickText(const TextTable& texts, const QString& fallback = {}) const;
    static QString normalizeLanguageCode(const std::optional<QString>& code);

    int addListener(Listener listener);
    void removeListener(int handle);
    // The engine this service belongs to, so that a tap (with no engine
    // current) that changes the language still reaches the engine's host.
    void bindEngine(std::weak_ptr<veneer::EngineContext> engine) { engine_ = std::move(engine); }

private:
    void notifyListeners();
    // The bound engine, else the current one; empty when there is neither.
    std::weak_ptr<veneer::EngineContext> engine() const;

    std::weak_ptr<veneer::EngineContext> engine_;
    QString current_ = QStringLiteral("zh");
    std::vector<std::pair<int, Listener>> listeners_;
    int nextHandle_ = 1;
};

// Picks among a screen's own texts by language, falling back to English, then
// Chinese, then the first non-empty text, then `en`.
QString pickLangText(const std::optional<QString>& code, const QString& zh, const QString& en,
    const std::optional<QString>& ja = std::nullopt, const std::optional<QString>& ko = std::nullopt);

} // namespace shell
