#include "im/base/IMClientHooks.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Hooks {
    QMutex mutex;
    IMClientHooks::LocalUserProvider localUser;
    ObserverCallback liveStatus;
};
Hooks& hooks()
{
    static Hooks h;
    return h;
}
}

void IMClientHooks::setLocalUserProvider(LocalUserProvider provider)
{
    QMutexLocker lock(&hooks().mutex);
    hooks().localUser = std::move(provider);
}

std::shared_ptr<UserEntity> IMClientHooks::localUser()
{
    LocalUserProvider provider;
    {
        QMutexLocker lock(&hooks().mutex);
        provider = hooks().localUser;
    }
    return provider ? provider() : nullptr;
}

void IMClientHooks::setLiveStatusObserver(ObserverCallback observer)
{
    QMutexLocker lock(&hooks().mutex);
    hooks().liveStatus = std::move(observer);
}

ObserverCallback IMClientHooks::liveStatusObserver()
{
    QMutexLocker lock(&hooks().mutex);
    return hooks().liveStatus;
}
