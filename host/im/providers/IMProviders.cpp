#include "im/providers/IMProviders.h"

#include <QMutex>

namespace {
QMutex& lock()
{
    static QMutex m;
    return m;
}
IMProviders::Set& current()
{
    static IMProviders::Set s;
    return s;
}
}

void IMProviders::install(const Set& set)
{
    QMutexLocker l(&lock());
    current() = set;
}

void IMProviders::clear()
{
    QMutexLocker l(&lock());
    current() = Set {};
}

#define TOLVANA_PROVIDER_GETTER(Type, name)                                                                            \
    std::shared_ptr<Type> IMProviders::name()                                                                          \
    {                                                                                                                  \
        QMutexLocker l(&lock());                                                                                       \
        return current().name;                                                                                         \
    }

TOLVANA_PROVIDER_GETTER(MessagesProvider, messages)
TOLVANA_PROVIDER_GETTER(GroupsMessagesProvider, groupsMessages)
TOLVANA_PROVIDER_GETTER(AlarmsProvider, alarms)
TOLVANA_PROVIDER_GETTER(FriendsListProvider, friends)
TOLVANA_PROVIDER_GETTER(GroupsProvider, groups)
TOLVANA_PROVIDER_GETTER(FriendsReqProvider, friendRequests)
