#include "app/VeneerEngineManager.h"

#include "app/GeneratedPluginRegistrant.h"
#include "app/LanguageManager.h"
#include "app/VeneerPreferences.h"
#include "app/VeneerViewController.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/UserDefaults.h"
#include "veneer/MethodChannel.h"

namespace {

const QString kTag = QStringLiteral("【VeneerEngineManager】");

// An absent key counts as the empty text here, unlike on the screen hosts' own channels.
QString preferenceKey(const QVariantMap& args, const QString& name)
{
    return VeneerPreferences::userDefaultsKey(args.value(name).toString());
}

void handlePreferenceCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QVariantMap args = call.arguments.toMap();
    if (call.method == QLatin1String("getPreference")) {
        const QVariant stored = defaults.objectForKey(preferenceKey(args, QStringLiteral("key")));
        reply.success(stored.isValid() ? stored : args.value(QStringLiteral("defaultValue")));
    } else if (call.method == QLatin1String("savePreference")) {
        defaults.setObject(preferenceKey(args, QStringLiteral("key")), args.value(QStringLiteral("value")));
        // A write that did not reach the disk is not reported as saved.
        reply.success(defaults.synchronize());
    } else if (call.method == QLatin1String("updateNavLanguage")) {
        const QString code = defaults.stringForKey(
            VeneerPreferences::userDefaultsKey(QString::fromLatin1(LanguageManager::kAppLanguageKey)));
        if (!code.isEmpty()) {
            DispatchQueue::main().async([code] {
                NotificationCenter::defaultCenter().post(
                    QString::fromLatin1(LanguageManager::kLanguageDidChangeNotification), nullptr,
                    { { QStringLiteral("language"), code } });
            });
        }
        reply.success(true);
    } else {
        reply.notImplemented();
    }
}

} // namespace

VeneerEngineManager& VeneerEngineManager::sharedInstance()
{
    // Lives for the whole process: never torn down after the application
    // object, which its engines' views would outlive.
    static VeneerEngineManager* manager = new VeneerEngineManager;
    return *manager;
}

VeneerEngineManager::VeneerEngineManager(LanguageManager* languages)
    : languages_(languages)
    , engineGroup_(QString::fromLatin1(kEngineGroupName), VeneerViewController::moduleLibrary())
{
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(LanguageManager::kLanguageDidChangeNotification), nullptr,
        [this](const Notification& n) { onLanguageDidChange(n); }, this);
}

VeneerEngineManager::~VeneerEngineManager()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    *alive_ = false;
}

const VeneerEntryType& VeneerEngineManager::entryTypeForType(int type)
{
    if (type >= 1 && type < kVeneerEntryTypeCount && kVeneerEntryTypes[type].type == type)
        return kVeneerEntryTypes[type];
    return kVeneerEntryTypes[kVeneerFallbackEntryType];
}

QString VeneerEngineManager::entryPointNameForType(int type)
{
    return QString::fromLatin1(entryTypeForType(type).entryPoint);
}

QString VeneerEngineManager::channelNameForEntryPoint(int type)
{
    return QString::fromLatin1(entryTypeForType(type).channel);
}

std::shared_ptr<veneer::Engine> VeneerEngineManager::makeGroupEngine(int type)
{
    auto engine = engineGroup_.makeEngine(entryPointNameForType(type));
    GeneratedPluginRegistrant::registerWithRegistry(engine.get());
    // The finance screen serves that channel itself.
    if (type != kFinanceType)
        setupLanguageChannelForEngine(engine.get());
    return engine;
}

std::shared_ptr<veneer::Engine> VeneerEngineManager::engineForEntryPoint(int type)
{
    const auto found = engines_.find(type);
    if (found != engines_.end()) {
        Log::info(kTag + QStringLiteral("复用缓存引擎: %1").arg(entryPointNameForType(type)));
        return found->second;
    }
    Log::info(kTag + QStringLiteral("创建缓存引擎: %1").arg(entryPointNameForType(type)));
    auto engine = makeGroupEngine(type);
    engines_[type] = engine;
    return engine;
}

std::shared_ptr<veneer::Engine> VeneerEngineManager::createScopedEngineForEntryPoint(int type)
{
    Log::info(kTag + QStringLiteral("创建页面引擎: %1").arg(entryPointNameForType(type)));
    return makeGroupEngine(type);
}

void VeneerEngineManager::destroyEngineForEntryPoint(int type)
{
    const auto found = engines_.find(type);
    if (found == engines_.end())
        return;
    Log::info(kTag + QStringLiteral("销毁缓存引擎: %1").arg(entryPointNameForType(type)));
    found->second->destroyContext();
    engines_.erase(found);
}

void VeneerEngineManager::destroyAllEngines()
{
    Log::info(kTag + QStringLiteral("销毁全部缓存引擎: %1").arg(engines_.size()));
    for (auto& [type, engine] : engines_)
        engine->destroyContext();
    engines_.clear();
}

void VeneerEngineManager::warmUpEngines()
{
    Log::info(kTag + QStringLiteral("预热引擎开始"));
    engineForEntryPoint(kFinanceType);
    Log::info(kTag + QStringLiteral("预热引擎完成"));
}

void VeneerEngineManager::setupLanguageChannelForEngine(veneer::Engine* engine)
{
    if (!engine || !engine->messenger())
        return;
    veneer::MethodChannel(engine->messenger(), QString::fromLatin1(kPreferenceChannel))
        .setMethodCallHandler(handlePreferenceCall);
}

void VeneerEngineManager::onLanguageDidChange(const Notification& notification)
{
    QString code = notification.userInfo.value(QStringLiteral("language")).toString();
    if (code.isEmpty())
        code = (languages_ ? *languages_ : LanguageManager::sharedManager()).currentLanguageCode();
    if (code.isEmpty())
        return;
    std::weak_ptr<bool> alive = alive_;
    DispatchQueue::main().async([this, alive, code] {
        const auto stillAlive = alive.lock();
        if (!stillAlive || !*stillAlive)
            return;
        const QVariantMap args { { QStringLiteral("language"), code } };
        int pushed = 0;
        for (const auto& [type, engine] : engines_) {
            if (!engine->messenger())
                continue;
            veneer::MethodChannel(engine->messenger(), QString::fromLatin1(kLanguageChannel))
                .invokeMethod(QStringLiteral("onLanguageChanged"), args);
            ++pushed;
        }
        Log::info(kTag + QStringLiteral("语言变更已推送到 %1 个引擎: %2").arg(pushed).arg(code));
    });
}
