#pragma once
// The decisions of the launch screen, apart from its widgets: asks the host
// "isFirstLaunch" and "checkAutoLogin" on "com.oru.chat/launch", moves between
// the stages, stores the end of onboarding and tells the host where to go
// ("navigateToLogin" or "navigateToMain"). Owns the launch channel's handler
// from start() on: "onAutoLoginResult" with a boolean ends the flow, and every
// call is answered with null. The flow leaves once; later results are ignored.
// Main thread; made inside the launch engine.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace veneer {
class EngineContext;
}

namespace shell {

enum class LaunchStage { splash, onboarding, permission };
QString toString(LaunchStage stage); // "LaunchStage.splash", ...

class LaunchFlow : public QObject {
public:
    // How long the end of the splash waits for a late "isFirstLaunch" answer,
    // and for "onAutoLoginResult" after "checking" (config "shell.launch.*").
    struct Limits {
        qint64 firstLaunchAnswerMs = 3000;
        qint64 autoLoginResultMs = 60000;
        static Limits fromConfig();
    };

    explicit LaunchFlow(std::function<void(LaunchStage)> onStageChanged, QObject* parent = nullptr);

    void start();
    LaunchStage stage() const { return stage_; }
    bool isFirstLaunch() const { return firstLaunch_; }
    bool hasLeft() const { return !leftTowards_.isEmpty(); }
    QString leftTowards() const { return leftTowards_; } // "login", "main" or empty

    QCoro::Task<void> onSplashComplete();
    QCoro::Task<void> onOnboardingComplete();
    QCoro::Task<void> onPermissionAgree() { return onOnboardingComplete(); }
    void onPermissionDisagree() { onPermissionAgree(); }

private:
    QCoro::Task<void> checkFirstLaunch();
    QCoro::Task<void> watchAutoLogin(quint64 round);
    void setStage(LaunchStage stage);
    void navigateToLogin();
    void navigateToMain();
    void leave(const QString& method, const QString& towards, const QString& failureLog);

    std::weak_ptr<veneer::EngineContext> engine_;
    std::function<void(LaunchStage)> onStageChanged_;
    Limits limits_;
    LaunchStage stage_ = LaunchStage::splash;
    bool firstLaunch_ = true;
    bool firstLaunchAnswered_ = false;
    bool awaitingAutoLogin_ = false;
    bool endingOnboarding_ = false; // the end sequence runs once, however often it is asked for
    quint64 autoLoginRound_ = 0;
    QString leftTowards_;
};

} // namespace shell
