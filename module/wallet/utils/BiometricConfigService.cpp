#include "wallet/utils/BiometricConfigService.h"

#include "os/Log.h"
#include "wallet/utils/SpUtil.h"

namespace {

const QString kKey = QStringLiteral("biometric_enabled");

QCoro::Task<bool> write(bool on)
{
    try {
        SpUtil* store = co_await SpUtil::getInstance();
        co_return store->putBool(kKey, on);
    } catch (const std::exception& e) {
        Log::error((on ? QStringLiteral("启用生物识别失败: ") : QStringLiteral("禁用生物识别失败: "))
            + QString::fromUtf8(e.what()));
        co_return false;
    }
}

} // namespace

QCoro::Task<bool> BiometricConfigService::isBiometricEnabled()
{
    try {
        SpUtil* store = co_await SpUtil::getInstance();
        co_return store->getBool(kKey).value_or(false);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("检查生物识别启用状态失败: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<bool> BiometricConfigService::enableBiometric()
{
    co_return co_await write(true);
}

QCoro::Task<bool> BiometricConfigService::disableBiometric()
{
    co_return co_await write(false);
}
