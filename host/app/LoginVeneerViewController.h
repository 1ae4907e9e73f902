#pragma once
// The e-mail login screen of the module in an engine of its own,
// "login_engine" at "loginMain", without plug-ins. It serves
// "com.oru.chat/login", stores a new login's tokens (in the keychain, through
// the e-mail login client), the e-mail and a provisional IM user, and hands
// the login to onLoginSuccess. A login whose tokens the keychain refuses is a
// failed login: the screen stays, with an alert that says why. A locked
// keyring is said as locked, and the alert's "try again" stores the login
// once the user has unlocked it. Main thread only.
#include "app/VeneerMethodTable.h"
#include "app/VeneerViewController.h"
#include "veneer/MethodChannel.h"

#include <functional>
#include <optional>

class LoginVeneerViewController : public VeneerViewController {
    Q_OBJECT
public:
    static constexpr const char* kChannel = "com.oru.chat/login";
    static constexpr const char* kEngineName = "login_engine";
    static constexpr const char* kEntryPoint = "loginMain";
    static constexpr const char* kSavedEmailKey = "veneer_prefs_saved_email";
    static constexpr const char* kSecureStoreFailedCode = "SECURE_STORE_WRITE_FAILED";
    static constexpr const char* kKeyringLockedCode = "KEYRING_LOCKED";

    static LoginVeneerViewController* create();

    std::function<void(const QString& email, const QString& token, const QString& refreshToken)> onLoginSuccess;

    // False, with the alert shown, when the tokens could not be stored.
    bool handleLoginSuccess(const QString& email, const QString& token, const QString& refreshToken);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    explicit LoginVeneerViewController(std::shared_ptr<veneer::Engine> engine);
    void buildMethodTable();
    void handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply reply);

    VeneerMethodTable methods_;
    bool keyringLocked_ = false; // the last login's tokens met a locked keyring
    std::optional<veneer::MethodChannel> methodChannel_;
};
