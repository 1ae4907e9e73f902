#include "RetryingVoiceSession.h"

namespace conference::media {

RetryingVoiceSession::RetryingVoiceSession(const VoiceRoute& route, Listener listener, Make make, Broken broken)
    : route_(route)
    , voice_(
          QStringLiteral("voice"), std::move(listener),
          [this, make = std::move(make)](Listener inner) { return make(route_, std::move(inner)); }, std::move(broken))
{
}

void RetryingVoiceSession::setMuted(bool muted)
{
    route_.muted = muted;
    if (voice_.current())
        voice_.current()->setMuted(muted);
}

} // namespace conference::media
