#include "BalanceVisibilityService.h"

#include "api/HostCall.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"

#include <QVariantMap>

namespace finance {
namespace {

const QString kTag = QStringLiteral("【VisibilityService】");

veneer::EngineContext* requireContext()
{
    veneer::EngineContext* context = veneer::EngineContext::current();
    Q_ASSERT_X(context, "BalanceVisibilityService", "used outside an engine");
    return context;
}

QVariantMap readArguments(const QString& key)
{
    return { { QStringLiteral("key"), key }, { QStringLiteral("defaultValue"), true },
        { QStringLiteral("type"), QStringLiteral("bool") } };
}

QVariantMap saveArguments(const QString& key, bool value)
{
    return { { QStringLiteral("key"), key }, { QStringLiteral("value"), value },
        { QStringLiteral("type"), QStringLiteral("bool") } };
}

} // namespace

BalanceVisibilityService::BalanceVisibilityService()
    : channel_(requireContext() ? requireContext()->messenger() : nullptr, QStringLiteral("com.oru.chat/finance"))
{
}

BalanceVisibilityService::~BalanceVisibilityService()
{
    *alive_ = false;
}

BalanceVisibilityService& BalanceVisibilityService::instance()
{
    return requireContext()->singleton<BalanceVisibilityService>("finance.BalanceVisibilityService");
}

QString BalanceVisibilityService::keyOf(const QString& kind)
{
    if (kind == QLatin1String("card"))
        return QStringLiteral("card_account_visible");
    if (kind == QLatin1String("fiat"))
        return QStringLiteral("fiat_account_visible");
    if (kind == QLatin1String("usdt"))
        return QStringLiteral("usdt_account_visible");
    if (kind == QLatin1String("kwo"))
        return QStringLiteral("kwo_account_visible");
    return {};
}

QCoro::Task<AccountVisibilitySettings> BalanceVisibilityService::getAllSettings()
{
    if (cached_)
        co_return AccountVisibilitySettings(*cached_);
    auto alive = alive_;
    // One after another, in this order.
    bool flags[4] = { true, true, true, true };
    const char* const kinds[4] = { "card", "fiat", "usdt", "kwo" };
    for (int i = 0; i < 4; ++i) {
        flags[i] = co_await _getBool(keyOf(QLatin1String(kinds[i])));
        if (!*alive)
            co_return AccountVisibilitySettings {};
    }
    const AccountVisibilitySettings settings { flags[0], flags[1], flags[2], flags[3] };
    cached_ = settings;
    co_return settings;
}

QCoro::Task<bool> BalanceVisibilityService::isBalanceVisible()
{
    co_return co_await _getBool(QStringLiteral("balance_visible"));
}

QCoro::Task<void> BalanceVisibilityService::setBalanceVisible(bool visible)
{
    co_await _saveBool(QStringLiteral("balance_visible"), visible);
}

QCoro::Task<void> BalanceVisibilityService::setAccountVisible(QString kind, bool visible)
{
    auto alive = alive_;
    const QString key = keyOf(kind);
    if (!key.isEmpty())
        co_await _saveBool(key, visible);
    if (*alive)
        cached_.reset();
}

QCoro::Task<bool> BalanceVisibilityService::_getBool(QString key)
{
    const veneer::MethodResponse response
        = co_await shellapi::callHost(channel_, QStringLiteral("getPreference"), readArguments(key));
    if (!response.isSuccess()) {
        Log::warn(
            kTag + QStringLiteral("读取 ") + key + QStringLiteral(" 失败: ") + shellapi::describeFailure(response));
        co_return true;
    }
    // Nothing stored reads as visible; so does an answer of another kind.
    if (response.value.typeId() == QMetaType::Bool)
        co_return response.value.toBool();
    co_return true;
}

QCoro::Task<bool> BalanceVisibilityService::_saveBool(QString key, bool value)
{
    const veneer::MethodResponse response
        = co_await shellapi::callHost(channel_, QStringLiteral("savePreference"), saveArguments(key, value));
    if (!response.isSuccess()) {
        Log::warn(
            kTag + QStringLiteral("保存 ") + key + QStringLiteral(" 失败: ") + shellapi::describeFailure(response));
        co_return false;
    }
    co_return response.value.typeId() == QMetaType::Bool&& response.value.toBool();
}

} // namespace finance
