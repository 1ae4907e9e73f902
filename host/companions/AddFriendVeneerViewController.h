#pragma once
// The add-friend screen's host ("com.oru.chat/addfriend", entry type 19):
// looks a user up by e-mail address or uid and sends that user a friend
// request with a greeting. Every call is answered: a request answers true
// once the server acknowledged it; a refused one, or one that did not reach
// the server, answers the error "FRIEND_REQUEST_REFUSED" with the refusal's
// text (after its alert); a search the server cannot answer answers a failure
// (not "not found").
// Each opening starts on an empty search: the page's engine is kept, and
// "reloadAddFriend" clears what the last opening left in it. While the host
// exists, every change of the roster is told to the page as "rosterChanged",
// so a request waiting there shows as a friendship once it was accepted, and
// the server's word that a request was declined (its recent-chats row) as
// "friendRequestDeclined" {"userId"}.
#include "companions/CompanionHost.h"
#include "im/base/ObserverCallback.h"

#include <memory>

class AlarmsProvider;
class FriendsListProvider;

class AddFriendVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 19;
    static constexpr const char* kChannel = "com.oru.chat/addfriend";

    static AddFriendVeneerViewController* create();
    ~AddFriendVeneerViewController() override;

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    using CompanionHost::CompanionHost;
    bool appeared_ = false;
    std::weak_ptr<FriendsListProvider> roster_;
    ObserverHandle rosterObserver_;
    std::weak_ptr<AlarmsProvider> alarms_;
    ObserverHandle alarmsObserver_;
};
