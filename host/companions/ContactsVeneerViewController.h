#pragma once
// The contacts screen's host ("com.oru.chat/contacts", entry type 22): the
// roster grouped by index letter, the unread friend-request count, the phone
// book's invitable numbers, and the ways to the other companion screens. In
// selection mode (scoped engine) it picks one friend for a contact card.
//
// Channel details the pages rely on beyond the method table: "getFriends"
// lists the rows letter by letter in display order, each with its
// "firstLetter"; the selection of a one-to-one chat leaves that chat's peer out.
#include "companions/CompanionHost.h"

class ContactsVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 22;
    static constexpr const char* kChannel = "com.oru.chat/contacts";

    static ContactsVeneerViewController* create();
    static ContactsVeneerViewController* createForSelection(int chatType, const QString& toId, OnSelect onSelect);

    // The configured address of the app's download page in the invitation.
    static QString invitationText();

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    using CompanionHost::CompanionHost;
    void getPhoneContacts(veneer::MethodReply reply);
};
