#include "BiometricUtil.h"

#include "kit/Localization.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"

#include <exception>

namespace kit {
namespace {

class NoBiometrics : public LocalAuthentication {
public:
    bool isDeviceSupported() override { return false; }
    bool canCheckBiometrics() override { return false; }
    QStringList availableBiometrics() override { return {}; }
    bool authenticate(const QString&, const QString&, const QString&) override { return false; }
};

struct ServiceSlot {
    std::shared_ptr<LocalAuthentication> service = std::make_shared<NoBiometrics>();
};

// The current engine's slot; outside engines a fresh one that reports no biometrics.
ServiceSlot& slot()
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        return engine->singleton<ServiceSlot>("kit.localAuthentication");
    static ServiceSlot outsideEngines;
    outsideEngines = ServiceSlot {};
    return outsideEngines;
}

} // namespace

QString toString(BiometricsType type)
{
    switch (type) {
    case BiometricsType::FaceID:
        return QStringLiteral("BiometricsType.FaceID");
    case BiometricsType::TouchID:
        return QStringLiteral("BiometricsType.TouchID");
    case BiometricsType::NONE:
        break;
    }
    return QStringLiteral("BiometricsType.NONE");
}

LocalAuthentication& BiometricUtil::service()
{
    return *slot().service;
}

void BiometricUtil::setService(std::shared_ptr<LocalAuthentication> service)
{
    slot().service = std::move(service);
}

QCoro::Task<BiometricsType> BiometricUtil::getBiometric()
{
    const std::shared_ptr<LocalAuthentication> auth = slot().service;
    if (!auth->isDeviceSupported()) // a failure here reaches the caller
        co_return BiometricsType::NONE;
    QStringList kinds;
    try {
        kinds = auth->availableBiometrics();
    } catch (const std::exception&) {
        co_return BiometricsType::NONE;
    }
    Log::debug(QStringLiteral("availableBiometrics:[") + kinds.join(QStringLiteral(", ")) + QLatin1Char(']'));
    if (kinds.contains(QStringLiteral("face")))
        co_return BiometricsType::FaceID;
    if (kinds.contains(QStringLiteral("fingerprint")))
        co_return BiometricsType::TouchID;
    co_return BiometricsType::NONE;
}

QCoro::Task<bool> BiometricUtil::authBiometricNew()
{
    const std::shared_ptr<LocalAuthentication> auth = slot().service;
    if (!auth->canCheckBiometrics()) // a failure here reaches the caller
        co_return false;
    const Localization& hook = localization();
    try {
        co_return auth->authenticate(
            hook.i18n(QStringLiteral("本次授权用于安全加密授权，使用私钥对你的钱包密码进行加密解密")),
            hook.i18n(QStringLiteral("授权认证")), hook.i18n(QStringLiteral("取消")));
    } catch (const std::exception&) {
        co_return false;
    }
}

} // namespace kit
