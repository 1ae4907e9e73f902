#pragma once
// The first screen: the module's launch flow (splash, onboarding, automatic
// login check) in an engine of its own, "launch_engine" at "launchMain",
// without plug-ins. It serves "com.oru.chat/launch": the stored product tokens,
// the automatic-login answer and the flow's end, which it hands to
// onLaunchComplete. Main thread only.
#include "app/VeneerMethodTable.h"
#include "app/VeneerViewController.h"
#include "veneer/MethodChannel.h"

#include <functional>
#include <optional>

class LaunchVeneerViewController : public VeneerViewController {
    Q_OBJECT
public:
    static constexpr const char* kChannel = "com.oru.chat/launch";
    static constexpr const char* kEngineName = "launch_engine";
    static constexpr const char* kEntryPoint = "launchMain";
    // The wait before a valid (or refresh-less expired) token is answered.
    static constexpr qint64 kAutoLoginAnswerDelayMs = 100;
    // A token with this little validity left counts as expired.
    static constexpr qint64 kExpiryMarginSeconds = 60;

    static LaunchVeneerViewController* create();

    // Set by the application delegate; gets show-login.
    std::function<void(bool showLogin)> onLaunchComplete;

    void handleLaunchComplete(bool showLogin);
    // Expired when not three dot-separated parts, or when now is at least
    // "exp" minus 60 s; a payload that cannot be read counts as not expired.
    static bool isJwtExpired(const QString& token);
    // Whether a non-empty product token is stored.
    static bool checkLoginStatus();

protected:
    void viewDidLoad() override;

private:
    explicit LaunchVeneerViewController(std::shared_ptr<veneer::Engine> engine);
    void buildMethodTable();
    void handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply reply);
    void checkAutoLogin(veneer::MethodReply reply);
    void sendAutoLoginResult(bool loggedIn);
    // Answers after a "checking": at once, after the refresh, or after the short wait.
    void answerAutoLogin(const QString& token, const QString& refresh);
    // Tells the user the keyring is locked; "try again" looks again.
    void waitForKeyring();

    VeneerMethodTable methods_;
    std::optional<veneer::MethodChannel> methodChannel_;
};
