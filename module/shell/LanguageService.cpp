#include "LanguageService.h"

#include "ChannelRetry.h"
#include "ShellContext.h"
#include "api/HostCall.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"

namespace shell {
namespace {

const QString kTag = QStringLiteral("【LanguageService】");
const QString kFinanceChannel = QStringLiteral("com.oru.chat/finance");
const QString kKey = QStringLiteral("app_language");

QString lookup(const LanguageService::TextTable& texts, const QString& code)
{
    for (const auto& [language, text] : texts)
        if (language == code)
            return text;
    return {};
}

QString pickFrom(const LanguageService::TextTable& texts, const QString& code)
{
    for (const QString& candidate : { code, QStringLiteral("en"), QStringLiteral("zh") }) {
        const QString text = lookup(texts, candidate);
        if (!text.isEmpty())
            return text;
    }
    for (const auto& entry : texts)
        if (!entry.second.isEmpty())
            return entry.second;
    return {};
}

// The arguments of a preference call on the language key.
QVariantMap preference(const QString& valueKey, const QString& value)
{
    return { { QStringLiteral("key"), kKey }, { valueKey, value },
        { QStringLiteral("type"), QStringLiteral("string") } };
}

veneer::BinaryMessenger* messengerOf(const std::weak_ptr<veneer::EngineContext>& engine)
{
    const std::shared_ptr<veneer::EngineContext> bound = engine.lock();
    return bound ? bound->messenger() : nullptr;
}

} // namespace

std::weak_ptr<veneer::EngineContext> LanguageService::engine() const
{
    if (!engine_.expired())
        return engine_;
    veneer::EngineContext* current = veneer::EngineContext::current();
    return current ? current->weak_from_this() : std::weak_ptr<veneer::EngineContext>();
}

QCoro::Task<void> LanguageService::init()
{
    // Held weakly across the wait: the engine may end first.
    const std::weak_ptr<veneer::EngineContext> alive = engine();
    veneer::BinaryMessenger* messenger = messengerOf(alive);
    if (!messenger)
        co_return;
    const veneer::MethodResponse response
        = co_await invokeMethodWithRetry(veneer::MethodChannel(messenger, kFinanceChannel),
            QStringLiteral("getPreference"), preference(QStringLiteral("defaultValue"), QStringLiteral("zh")));
    if (alive.expired())
        co_return;
    QString failure;
    if (!response.isSuccess())
        failure = shellapi::describeFailure(response);
    else if (!response.value.isNull() && response.value.typeId() != QMetaType::QString)
        failure = QStringLiteral("type '%1' is not a String").arg(QString::fromLatin1(response.value.typeName()));
    if (!failure.isEmpty()) {
        Log::warn(kTag + QStringLiteral("加载语言设置失败: ") + failure);
        current_ = QStringLiteral("zh");
        co_return;
    }
    const std::optional<QString> stored
        = response.value.isNull() ? std::nullopt : std::optional(response.value.toString());
    current_ = normalizeLanguageCode(stored);
    Log::info(kTag + QStringLiteral("加载语言设置: ") + current_);
    notifyListeners();
}

QCoro::Task<void> LanguageService::setLanguage(QString code)
{
    const QString normalized = normalizeLanguageCode(code);
    if (normalized == current_)
        co_return;
    current_ = normalized;
    notifyListeners();

    const std::weak_ptr<veneer::EngineContext> alive = engine();
    veneer::BinaryMessenger* messenger = messengerOf(alive);
    if (!messenger)
        co_return;
    const veneer::MethodChannel channel(messenger, kFinanceChannel);
    const veneer::MethodResponse saved = co_await shellapi::callHost(
        channel, QStringLiteral("savePreference"), preference(QStringLiteral("value"), normalized));
    if (alive.expired())
        co_return;
    if (!saved.isSuccess()) {
        Log::warn(kTag + QStringLiteral("保存语言设置失败: ") + shellapi::describeFailure(saved));
        co_return;
    }
    Log::info(kTag + QStringLiteral("语言设置已保存: ") + normalized);
    const veneer::MethodResponse nav = co_await shellapi::callHost(channel, QStringLiteral("updateNavLanguage"));
    if (alive.expired())
        co_return;
    if (!nav.isSuccess()) {
        Log::warn(kTag + QStringLiteral("保存语言设置失败: ") + shellapi::describeFailure(nav));
        co_return;
    }
    Log::info(kTag + QStringLiteral("已通知原生更新导航栏"));
}

void LanguageService::syncLanguage(const QString& code)
{
    const QString normalized = normalizeLanguageCode(code);
    if (normalized == current_)
        return;
    current_ = normalized;
    Log::info(kTag + QStringLiteral("同步语言: ") + normalized);
    notifyListeners();
}

QString LanguageService::pickText(const TextTable& texts, const QString& fallback) const
{
    if (texts.empty())
        return fallback;
    const QString text = pickFrom(texts, current_);
    return text.isEmpty() ? fallback : text;
}

QString LanguageService::normalizeLanguageCode(const std::optional<QString>& code)
{
    if (!code || code->trimmed().isEmpty())
        return QStringLiteral("zh");
    const QString first
        = code->trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-')).section(QLatin1Char('-'), 0, 0);
    return supportedLanguages().contains(first) ? first : QStringLiteral("zh");
}

int LanguageService::addListener(Listener listener)
{
    const int handle = nextHandle_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void LanguageService::removeListener(int handle)
{
    std::erase_if(listeners_, [handle](const auto& entry) { return entry.first == handle; });
}

void LanguageService::notifyListeners()
{
    // A listener may add or remove listeners; notify the ones present now.
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot)
        if (entry.second)
            entry.second();
}

QString pickLangText(const std::optional<QString>& code, const QString& zh, const QString& en,
    const std::optional<QString>& ja, const std::optional<QString>& ko)
{
    LanguageService::TextTable table { { QStringLiteral("zh"), zh }, { QStringLiteral("en"), en } };
    if (ja)
        table.emplace_back(QStringLiteral("ja"), *ja);
    if (ko)
        table.emplace_back(QStringLiteral("ko"), *ko);
    const QString text = pickFrom(table, LanguageService::normalizeLanguageCode(code));
    return text.isEmpty() ? en : text;
}

} // namespace shell
