#include "LaunchFlow.h"

#include "api/HostCall.h"
#include "os/Config.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QPointer>

namespace shell {
namespace {

const QString kTag = QStringLiteral("【LaunchFlow】");
const QString kChannel = QStringLiteral("com.oru.chat/launch");
constexpr qint64 kPollMs = 50;

} // namespace

QString toString(LaunchStage stage)
{
    switch (stage) {
    case LaunchStage::splash:
        return QStringLiteral("LaunchStage.splash");
    case LaunchStage::onboarding:
        return QStringLiteral("LaunchStage.onboarding");
    case LaunchStage::permission:
        return QStringLiteral("LaunchStage.permission");
    }
    return {};
}

LaunchFlow::Limits LaunchFlow::Limits::fromConfig()
{
    const Config& config = Config::instance();
    Limits limits;
    limits.firstLaunchAnswerMs
        = config.integer(QStringLiteral("shell.launch.firstLaunchAnswerMs"), limits.firstLaunchAnswerMs);
    limits.autoLoginResultMs
        = config.integer(QStringLiteral("shell.launch.autoLoginResultMs"), limits.autoLoginResultMs);
    return limits;
}

LaunchFlow::LaunchFlow(std::function<void(LaunchStage)> onStageChanged, QObject* parent)
    : QObject(parent)
    , onStageChanged_(std::move(onStageChanged))
    , limits_(Limits::fromConfig())
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
}

void LaunchFlow::start()
{
    auto engine = engine_.lock();
    if (!engine)
        return;
    checkFirstLaunch();
    QPointer<LaunchFlow> self(this);
    veneer::MethodChannel(engine->messenger(), kChannel)
        .setMethodCallHandler([self](const veneer::MethodCall& call, veneer::MethodReply reply) {
            if (call.method == QLatin1String("onAutoLoginResult")) {
                if (call.arguments.typeId() != QMetaType::Bool) {
                    reply.error(
                        QStringLiteral("INVALID_ARGUMENTS"), QStringLiteral("onAutoLoginResult expects a boolean"));
                    return;
                }
                const bool ok = call.arguments.toBool();
                Log::info(
                    kTag + QStringLiteral("自动登录结果: ") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
                if (self && !self->hasLeft()) {
                    self->awaitingAutoLogin_ = false;
                    if (ok)
                        self->navigateToMain();
                    else
                        self->navigateToLogin();
                }
            }
            reply.success();
        });
}

QCoro::Task<void> LaunchFlow::checkFirstLaunch()
{
    auto engine = engine_.lock();
    if (!engine)
        co_return;
    QPointer<LaunchFlow> self(this);
    const veneer::MethodChannel channel(engine->messenger(), kChannel);
    engine.reset(); // held weakly across the await: the engine may end meanwhile
    const veneer::MethodResponse response = co_await shellapi::callHost(channel, QStringLiteral("isFirstLaunch"));
    if (!self)
        co_return;
    firstLaunchAnswered_ = true;
    if (response.isSuccess()) {
        firstLaunch_ = response.value.typeId() == QMetaType::Bool && response.value.toBool();
        Log::info(
            kTag + QStringLiteral("首次启动: ") + (firstLaunch_ ? QStringLiteral("true") : QStringLiteral("false")));
    } else {
        Log::warn(kTag + QStringLiteral("检查首次启动失败: ") + shellapi::describeFailure(response));
        firstLaunch_ = true;
    }
}

QCoro::Task<void> LaunchFlow::onSplashComplete()
{
    QPointer<LaunchFlow> self(this);
    // A slow host must not send a returning user through onboarding: wait a
    // bounded time for its answer, then count the question as failed.
    for (qint64 waited = 0; !firstLaunchAnswered_ && waited < limits_.firstLaunchAnswerMs; waited += kPollMs) {
        veneer::EngineContext* engine = engine_.lock().get();
        if (!engine)
            co_return;
        co_await shellapi::waitMs(kPollMs, engine);
        if (!self)
            co_return;
    }
    if (!firstLaunchAnswered_)
        Log::warn(kTag + QStringLiteral("检查首次启动失败: 等待超时"));
    if (hasLeft())
        co_return;
    if (firstLaunch_) {
        setStage(LaunchStage::onboarding);
        co_return;
    }
    auto engine = engine_.lock();
    if (!engine)
        co_return;
    awaitingAutoLogin_ = true;
    const quint64 round = ++autoLoginRound_;
    const veneer::MethodChannel channel(engine->messenger(), kChannel);
    engine.reset();
    const veneer::MethodResponse response = co_await shellapi::callHost(channel, QStringLiteral("checkAutoLogin"));
    if (!self || hasLeft())
        co_return;
    if (!response.isSuccess()) {
        awaitingAutoLogin_ = false;
        Log::warn(kTag + QStringLiteral("检查自动登录失败: ") + shellapi::describeFailure(response));
        navigateToLogin();
        co_return;
    }
    Log::info(kTag + QStringLiteral("checkAutoLogin 返回: ") + response.value.toString());
    if (response.value.typeId() == QMetaType::QString && response.value.toString() == QLatin1String("no_token")) {
        awaitingAutoLogin_ = false;
        navigateToLogin();
        co_return;
    }
    watchAutoLogin(round);
}

QCoro::Task<void> LaunchFlow::watchAutoLogin(quint64 round)
{
    // The host's result normally ends the wait; a host that never sends it
    // must not leave the splash up for ever.
    veneer::EngineContext* engine = engine_.lock().get();
    if (!engine)
        co_return;
    QPointer<LaunchFlow> self(this);
    co_await shellapi::waitMs(limits_.autoLoginResultMs, engine);
    if (!self || hasLeft() || !awaitingAutoLogin_ || round != autoLoginRound_)
        co_return;
    awaitingAutoLogin_ = false;
    Log::warn(kTag + QStringLiteral("等待自动登录结果超时"));
    navigateToLogin();
}

QCoro::Task<void> LaunchFlow::onOnboardingComplete()
{
    auto engine = engine_.lock();
    if (!engine || hasLeft() || endingOnboarding_)
        co_return;
    // A second tap on the last slide (or skip during the save) must not ask
    // the host for its permissions twice.
    endingOnboarding_ = true;
    QPointer<LaunchFlow> self(this);
    const veneer::MethodChannel channel(engine->messenger(), kChannel);
    engine.reset();
    const veneer::MethodResponse saved = co_await shellapi::callHost(channel, QStringLiteral("savePreference"),
        QVariantMap { { QStringLiteral("key"), QStringLiteral("has_completed_onboarding") },
            { QStringLiteral("value"), true }, { QStringLiteral("type"), QStringLiteral("bool") } });
    if (!self)
        co_return;
    if (!saved.isSuccess())
        Log::warn(kTag + QStringLiteral("保存引导状态失败: ") + shellapi::describeFailure(saved));
    const veneer::MethodResponse permissions
        = co_await shellapi::callHost(channel, QStringLiteral("requestPermissions"));
    if (!self)
        co_return;
    if (!permissions.isSuccess())
        Log::warn(kTag + QStringLiteral("请求权限失败: ") + shellapi::describeFailure(permissions));
    navigateToLogin();
}

void LaunchFlow::setStage(LaunchStage stage)
{
    if (stage_ == stage)
        return;
    stage_ = stage;
    if (onStageChanged_)
        onStageChanged_(stage);
}

void LaunchFlow::navigateToLogin()
{
    // text-check: allow (log text)
    leave(QStringLiteral("navigateToLogin"), QStringLiteral("login"), QStringLiteral("导航到登录失败: "));
}

void LaunchFlow::navigateToMain()
{
    // text-check: allow (log text)
    leave(QStringLiteral("navigateToMain"), QStringLiteral("main"), QStringLiteral("导航到主界面失败: "));
}

void LaunchFlow::leave(const QString& method, const QString& towards, const QString& failureLog)
{
    auto engine = engine_.lock();
    if (!engine || hasLeft())
        return;
    leftTowards_ = towards;
    veneer::MethodChannel(engine->messenger(), kChannel)
        .invokeMethod(method, {}, [failureLog](const veneer::MethodResponse& response) {
            if (!response.isSuccess())
                Log::warn(kTag + failureLog + shellapi::describeFailure(response));
        });
}

} // namespace shell
