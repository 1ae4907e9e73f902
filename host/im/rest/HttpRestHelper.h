#pragma once
// The IM server's REST calls, one method per call. Every method sends through
// the default service (registered when the singleton is first made) and calls
// its completion exactly once, on the main thread, with the success flag, the
// shaped result and how the call ended (RestOutcome): also after a transport
// failure and after the re-login alert of a refused IM token, where the
// result is empty. Methods may be called from any thread; the singleton keeps
// no state between calls.
//
// Records the IM base does not define (the login and logout forms, the
// registration form, profile photo rows) travel as maps whose keys are the
// record's field names; any record with recordFields() can be passed where a
// form is expected.
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/ORUToolKits.h"
#include "im/base/UserEntity.h"
#include "im/rest/HttpService.h"
#include "im/rest/RestOutcome.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

class HttpRestHelper {
public:
    template <typename T> using Done = std::function<void(bool success, T value, RestOutcome outcome)>;
    using TextDone = Done<QString>; // null text: no value
    using JsonDone = Done<QVariant>; // parsed JSON (map or list); invalid: no value
    using MapsDone = Done<QList<QVariantMap>>;
    using UserDone = Done<std::shared_ptr<UserEntity>>;
    using UsersDone = Done<QList<std::shared_ptr<UserEntity>>>;
    using GroupDone = Done<std::shared_ptr<GroupEntity>>;
    using GroupsDone = Done<QList<std::shared_ptr<GroupEntity>>>;
    using MembersDone = Done<QList<std::shared_ptr<GroupMemberEntity>>>;
    using CountsDone = std::function<void(bool success, int photoCount, int voiceCount, RestOutcome outcome)>;
    using BigFileDone = std::function<void(bool success, const QString& retCode, int chunkCount, RestOutcome outcome)>;
    using LocalError = HttpService::LocalError;

    static HttpRestHelper& sharedInstance();
    // "https://<im.host>/sparrowtalk-pro/rest_post", or the configured "imrest.baseUrl" with that path.
    static QString restUrl();
    // A non-empty run of decimal digits (an e-mail is not a uid yet).
    static bool isValidNumericUid(const QString& uid);

    // Login, registration and own account.
    void submitLoginToServerV2(const QVariant& loginInfo, JsonDone complete, QWidget* hudParentView,
        bool showLocalErrorAlert, LocalError completeForLocalError);
    template <MappedRecord T>
    void submitLoginToServerV2(const T& loginInfo, JsonDone complete, QWidget* hudParentView, bool showLocalErrorAlert,
        LocalError completeForLocalError)
    {
        submitLoginToServerV2(QVariant(ORUToolKits::toMutableDictionary(loginInfo)), std::move(complete), hudParentView,
            showLocalErrorAlert, std::move(completeForLocalError));
    }
    void submitLogoutToServer(const QVariant& logoutInfo);
    template <MappedRecord T> void submitLogoutToServer(const T& logoutInfo)
    {
        submitLogoutToServer(QVariant(ORUToolKits::toMutableDictionary(logoutInfo)));
    }
    void submitGetSMS(const QString& phoneNum, const QString& bizType, TextDone complete, QWidget* hudParentView,
        bool showLocalErrorAlert, LocalError completeForLocalError);
    void submitRegisterToServer(const QVariant& registerInfo, JsonDone complete, QWidget* hudParentView);
    template <MappedRecord T>
    void submitRegisterToServer(const T& registerInfo, JsonDone complete, QWidget* hudParentView)
    {
        submitRegisterToServer(
            QVariant(ORUToolKits::toMutableDictionary(registerInfo)), std::move(complete), hudParentView);
    }
    void submitForgotPasswordToServer(const QString& mail, TextDone complete, QWidget* hudParentView);
    void submitUserBaseInfoModifiyToServer(
        const QString& uid, const QString& nick, const QString& sex, TextDone complete, QWidget* hudParentView);
    void submitUserPasswordModifiyToServer(
        const QString& uid, const QString& oldPsw, const QString& newPsw, TextDone complete, QWidget* hudParentView);
    void submitUserWhatsUpModifiyToServer(
        const QString& uid, const QString& whatsUp, TextDone complete, QWidget* hudParentView);
    void submitUserOtherCaptionModifiyToServer(
        const QString& uid, const QString& otherCaption, TextDone complete, QWidget* hudParentView);

    // Friends, roster and offline data.
    void submitGetRosterToServer(const QString& uid, UsersDone complete, QWidget* hudParentView);
    void submitRosterRemarkModifiyToServer(const QString& remark, const QString& mobileNum, const QString& moreDesc,
        const QString& localUid, const QString& friendUid, TextDone complete, QWidget* hudParentView);
    // The offline messages as the JSON text of their list (fields user_uid,
    // msg_content2, history_time2, ...), on the main thread, for a caller that
    // reads the rows into records of its own.
    void submitGetOfflineChatMessagesTextToServer(
        const QString& userUid, const QString& friendUid, TextDone complete, QWidget* hudParentView);
    void submitGetOfflineAddFriendsReqToServer(const QString& uid, UsersDone complete, QWidget* hudParentView);
    void submitDeleteFriendToServer(
        const QString& localUid, const QString& friendUid, TextDone complete, QWidget* hudParentView);
    void submitGetRandomFindFriendsToServer(
        const QString& localUid, const QString& sex, const QString& online, UsersDone complete, QWidget* hudParentView);
    void submitGetFriendInfoToServer(
        bool useMail, const QString& mail, const QString& uid, UserDone complete, QWidget* hudParentView);
    void submitInviteFriendToServer(const QString& receiverMail, const QString& localNick, const QString& localMail,
        const QString& localUid, TextDone complete, QWidget* hudParentView);

    // Profile photos and voices.
    void submitDeleteProfileBinaryToServer(const QString& resourceId, const QString& fileName, const QString& resType,
        TextDone complete, QWidget* hudParentView);
    void queryPhotosOrVoicesCountFromServer(const QString& userUid, CountsDone complete, QWidget* hudParentView);
    // Maps with resource_id, user_uid, res_type, res_file_name, res_human_size, res_size, view_count, create_time.
    void queryPhotosOrVoicesListFromServer(
        const QString& userUid, int resourceType, MapsDone complete, QWidget* hudParentView);
    void queryPhotosPreviewListFromServer(const QString& userUid, JsonDone complete, QWidget* hudParentView);

    // Big files.
    void queryBigFileInfoFromServer(const QString& fileMd5, const QString& userUid, int fileType, BigFileDone complete,
        QWidget* hudParentView, LocalError completeForLocalError);

    // Groups.
    void submitGetGroupsListFromServer(const QString& uid, GroupsDone complete, QWidget* hudParentView);
    void submitGetGroupInfoToServer(
        const QString& gid, const QString& myUserId, GroupDone complete, QWidget* hudParentView);
    void submitGetGroupMembersListFromServer(const QString& gid, MembersDone complete, QWidget* hudParentView);
    void submitCreateGroupToServer(const QString& localUid, const QString& localUserNickname,
        const QList<std::shared_ptr<GroupMemberEntity>>& members, GroupDone complete, QWidget* hudParentView);
    void submitGroupNameModifiyToServer(const QString& groupName, const QString& gid, const QString& modifyByUid,
        const QString& modifyByNickname, TextDone complete, QWidget* hudParentView);
    void submitGroupNickNameModifiyToServer(const QString& nicknameInGroup, const QString& gid, const QString& userUid,
        TextDone complete, QWidget* hudParentView);
    void submitGroupNoticeModifiyToServer(const QString& notice, const QString& noticeUpdateUid, const QString& gid,
        TextDone complete, QWidget* hudParentView);
    // membersBeDelete and members: lists of [gid, uid, nickname].
    void submitDeleteOrQuitGroupToServer(const QString& delOprUid, const QString& delOprNickname, const QString& gid,
        const QVariantList& membersBeDelete, TextDone complete, QWidget* hudParentView);
    void submitInviteToGroupToServer(const QString& inviteUid, const QString& inviteNickname,
        const QString& inviteToGid, const QVariantList& members, TextDone complete, QWidget* hudParentView);
    // A join through a shared invitation: srcFrom "1" a scanned QR code, "2" a
    // group card; inviteUid is the sharer and members the joining user alone.
    void submitInviteToGroupToServer(const QString& srcFrom, const QString& inviteUid, const QString& inviteNickname,
        const QString& inviteToGid, const QVariantList& members, TextDone complete, QWidget* hudParentView);
    void submitTransferGroupToServer(const QString& oldOwnerUid, const QString& newOwnerUid,
        const QString& newOwnerNickname, const QString& gid, TextDone complete, QWidget* hudParentView);
    void submitDismissGroupToServer(const QString& ownerUid, const QString& ownerNickname, const QString& gid,
        TextDone complete, QWidget* hudParentView);
    void submitSetNoAddFriendToServer(
        const QString& ownerUid, const QString& gid, int noAddFriend, TextDone complete, QWidget* hudParentView);

    // Red packets; tolvanaToken is the product token of the account client.
    void createRedPacket(const QString& receiverUid, const QString& amount, const QString& currency, int count,
        int type, const QString& message, const QString& paymentMethod, const QString& imUid,
        const QString& tolvanaToken, TextDone complete, QWidget* hudParentView);
    void createGroupRedPacket(const QString& groupId, const QString& amount, const QString& currency, int count,
        int type, const QString& exclusiveUid, const QString& message, const QString& paymentMethod,
        const QString& imUid, const QString& tolvanaToken, TextDone complete, QWidget* hudParentView);
    void queryRedPacketStatus(
        const QString& packetId, const QString& tolvanaToken, TextDone complete, QWidget* hudParentView);
    void claimRedPacket(const QString& packetId, const QString& imUid, const QString& tolvanaToken, TextDone complete,
        QWidget* hudParentView);
    void queryRedPacketRecords(const QString& packetId, TextDone complete, QWidget* hudParentView);

private:
    HttpRestHelper();

    // Sends the named call with newData as its data, by the call's form.
    void send(const QString& method, const QVariant& newData, QWidget* hudParentView, HttpService::Complete complete,
        bool callerAlert = true, LocalError completeForLocalError = nullptr);
    // The uid guard: false (after the log line and an immediate failed completion) when uid is not numeric.
    bool passesGuard(const QString& method, const QString& uid, const std::function<void()>& fail);

    void sendValue(const QString& method, const QVariant& newData, TextDone complete, QWidget* hudParentView);
    void sendPass(const QString& method, const QVariant& newData, TextDone complete, QWidget* hudParentView);
    void sendUsers(const QString& method, const QVariant& newData, UsersDone complete, QWidget* hudParentView);
    void sendRedPacket(const QString& method, const QVariantMap& newData, TextDone complete, QWidget* hudParentView);
};
