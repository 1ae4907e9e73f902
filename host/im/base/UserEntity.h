#pragma once
// A user: the logged-in user, a friend, a stranger, a group member looked up by
// uid, a search result or a friend-request sender. Shared by reference
// (std::shared_ptr) between providers, indexes and screens.
#include "im/base/RecordField.h"

#include <memory>

class UserEntity {
    TOLVANA_RECORD_PROPERTY(QString, user_uid, setUser_uid);
    TOLVANA_RECORD_PROPERTY(QString, user_mail, setUser_mail);
    TOLVANA_RECORD_PROPERTY(QString, nickname, setNickname);
    TOLVANA_RECORD_PROPERTY(QString, user_sex, setUser_sex);
    TOLVANA_RECORD_PROPERTY(QString, userAvatarFileName, setUserAvatarFileName);
    TOLVANA_RECORD_PROPERTY(QString, whatsUp, setWhatsUp);
    TOLVANA_RECORD_PROPERTY(QString, userDesc, setUserDesc);
    TOLVANA_RECORD_PROPERTY(QString, maxFriend, setMaxFriend);
    TOLVANA_RECORD_PROPERTY(QString, userType, setUserType);
    TOLVANA_RECORD_PROPERTY(QString, register_time, setRegister_time);
    TOLVANA_RECORD_PROPERTY(QString, latest_login_time, setLatest_login_time);
    TOLVANA_RECORD_PROPERTY(QString, token, setToken);
    TOLVANA_RECORD_PROPERTY(QString, friendRemark, setFriendRemark);
    TOLVANA_RECORD_PROPERTY(QString, friendMobileNum, setFriendMobileNum);
    TOLVANA_RECORD_PROPERTY(QString, friendMoreDesc, setFriendMoreDesc);
    TOLVANA_RECORD_PROPERTY(QString, friendPicFileName, setFriendPicFileName);
    TOLVANA_RECORD_PROPERTY(QString, userPsw, setUserPsw);
    TOLVANA_RECORD_PROPERTY(QString, phoneNum, setPhoneNum);
    TOLVANA_RECORD_PROPERTY(QString, ex1, setEx1);
    TOLVANA_RECORD_PROPERTY(QString, ex10, setEx10);
    TOLVANA_RECORD_PROPERTY(QString, ex11, setEx11);
    TOLVANA_RECORD_PROPERTY(QString, ex12, setEx12);
    TOLVANA_RECORD_PROPERTY(QString, ex13, setEx13);
    TOLVANA_RECORD_PROPERTY(QString, ex14, setEx14);
    TOLVANA_RECORD_PROPERTY(QString, ex15, setEx15);

public:
    // 0 offline, 1 online. The plain setter does not notify (the mapping and
    // clone use it); updateLiveStatus does.
    int liveStatus() const { return liveStatus_; }
    void setLiveStatus(int status) { liveStatus_ = status; }

    void online() { updateLiveStatus(1); }
    void offline() { updateLiveStatus(0); }
    // Stores the state and, when the IM client manager has a live-status
    // observer, calls it at once on this thread with (null, [nickname, state, uid]).
    void updateLiveStatus(int status);
    bool isOnline() const { return liveStatus_ == 1; }
    bool isMan() const { return user_sex_ == QLatin1String("1"); }
    // The remark (untrimmed) when it is not blank, else the nickname.
    QString getNickNameWithRemark() const;
    std::shared_ptr<UserEntity> clone() const;
    // "yyyy-MM-dd HH:mm" in local time, or null when there is no timestamp.
    QString getLatestLoginTimeStr() const;

    static const QList<RecordField<UserEntity>>& recordFields();

private:
    int liveStatus_ = 0;
};
