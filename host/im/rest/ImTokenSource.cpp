#include "im/rest/ImTokenSource.h"

#include "im/base/IMClientHooks.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "os/Keychain.h"
#include "os/UserDefaults.h"

#include <QMutex>

namespace {
QMutex mutex;
ImTokenSource::Provider& provider()
{
    static ImTokenSource::Provider p;
    return p;
}

ImCredentials defaultCredentials()
{
    ImCredentials c;
    if (const std::shared_ptr<UserEntity> user = IMClientHooks::localUser()) {
        c.hasUser = true;
        c.uid = user->user_uid();
        c.token = user->token();
    } else {
        c.uid = UserDefaults::standard().stringForKey(QStringLiteral("im_user_uid"));
        c.hasUser = !c.uid.isEmpty();
    }
    if (c.token.isEmpty()) {
        // An earlier installation may have left the token in user defaults.
        UserDefaultsToolKits::moveCredentialToKeychain(QStringLiteral("im_user_token"));
        c.token = Keychain::standard().get(QStringLiteral("im_user_token")).value_or(QString());
    }
    return c;
}
}

ImCredentials ImTokenSource::current()
{
    Provider p;
    {
        QMutexLocker lock(&mutex);
        p = provider();
    }
    return p ? p() : defaultCredentials();
}

void ImTokenSource::setProvider(Provider p)
{
    QMutexLocker lock(&mutex);
    provider() = std::move(p);
}
