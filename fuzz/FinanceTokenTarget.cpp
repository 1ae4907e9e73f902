// The finance API's tokens as the app reads them to know when they run out:
// the payload decoding both share, the module's reading and the host's.
#include "FuzzTargets.h"
#include "api/Jwt.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/JwtPayload.h"

namespace fuzztargets {

int financeToken(const uint8_t* data, size_t size)
{
    const QString token = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto payload = JwtPayload::decode(token)) {
        for (const QString& key : { QStringLiteral("exp"), QStringLiteral("iat") })
            if (const auto seconds = shellapi::Jwt::secondsField(*payload, key))
                shellapi::Jwt::spanText(*seconds * 1000);
    }
    if (const auto exp = EmailLoginAPIManager::tokenExpiry(token))
        shellapi::Jwt::spanText(*exp * 1000);
    return 0;
}

} // namespace fuzztargets
