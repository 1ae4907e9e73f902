#pragma once
// Where the providers find each other: the IM client manager installs the
// stores it owns when the IM side starts and clears them when it is released.
// Every getter returns nullptr while nothing is installed. Safe from any thread.
#include <memory>

class AlarmsProvider;
class FriendsListProvider;
class FriendsReqProvider;
class GroupsMessagesProvider;
class GroupsProvider;
class MessagesProvider;

class IMProviders {
public:
    struct Set {
        std::shared_ptr<MessagesProvider> messages;
        std::shared_ptr<GroupsMessagesProvider> groupsMessages;
        std::shared_ptr<AlarmsProvider> alarms;
        std::shared_ptr<FriendsListProvider> friends;
        std::shared_ptr<GroupsProvider> groups;
        std::shared_ptr<FriendsReqProvider> friendRequests;
    };
    static void install(const Set& set);
    static void clear();
    static std::shared_ptr<MessagesProvider> messages();
    static std::shared_ptr<GroupsMessagesProvider> groupsMessages();
    static std::shared_ptr<AlarmsProvider> alarms();
    static std::shared_ptr<FriendsListProvider> friends();
    static std::shared_ptr<GroupsProvider> groups();
    static std::shared_ptr<FriendsReqProvider> friendRequests();
};
