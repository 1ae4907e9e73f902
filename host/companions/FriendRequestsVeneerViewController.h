#pragma once
// The friend-requests screen's host ("com.oru.chat/friendrequests", entry
// type 18): fetches the requests received (which marks them all read) and
// sends the acceptance or refusal of one. Only a requester of the last
// successful fetch can be answered; any other uid is answered 0, unsent. An
// unreachable server answers an empty list and marks nothing read.
#include "companions/CompanionHost.h"
#include "im/base/UserEntity.h"

#include <QDateTime>

class FriendRequestsVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 18;
    static constexpr const char* kChannel = "com.oru.chat/friendrequests";

    static FriendRequestsVeneerViewController* create();

    // "HH:mm" today, "昨天" yesterday, "MM-dd" otherwise, "" for no time.
    static QString formatTimestamp(qint64 ms, const QDateTime& now);

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewWillAppear(bool animated) override;

private:
    using CompanionHost::CompanionHost;
    void getRequests(veneer::MethodReply reply);
    void answerRequest(const QVariantMap& args, veneer::MethodReply reply, bool accept);

    QList<std::shared_ptr<UserEntity>> cachedRequests_;
};
