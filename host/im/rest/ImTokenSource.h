#pragma once
// Where the IM REST envelope finds the logged-in user's uid and IM token. By
// default: the IM client manager's logged-in user (IMClientHooks); when that
// user has no token, or nobody is logged in yet, the token kept in the
// keychain under "im_user_token" (uid from "im_user_uid"; a plain copy of the
// token in user defaults is moved to the keychain first). Safe from any thread.
#include <QString>
#include <functional>

struct ImCredentials {
    bool hasUser = false; // a logged-in user (or a stored uid) is known
    QString uid;
    QString token; // empty when none
};

class ImTokenSource {
public:
    using Provider = std::function<ImCredentials()>;

    static ImCredentials current();
    // Replaces the default lookup (an empty provider restores it).
    static void setProvider(Provider provider);
};
