#pragma once
// The add-friend screen's host ("com.oru.chat/addfriend", entry type 19):
// looks a user up by e-mail address or uid and sends that user a friend
// request with a greeting. Every call is answered: a refused request answers
// the error "FRIEND_REQUEST_REFUSED" with the refusal's text (after its
// alert), and a search the server cannot answer answers null (not found).
// Each opening starts on an empty search: the page's engine is kept, and
// "reloadAddFriend" clears what the last opening left in it.
#include "companions/CompanionHost.h"

class AddFriendVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 19;
    static constexpr const char* kChannel = "com.oru.chat/addfriend";

    static AddFriendVeneerViewController* create();

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewDidAppear(bool animated) override;

private:
    using CompanionHost::CompanionHost;
    bool appeared_ = false;
};
