#pragma once
// The IM server's REST endpoint for loopback tests: one POST path, calls picked
// by (processor, job, action), the caller found from the IM token in the body.
// Holds a small world (users, rosters, groups, offline messages and friend
// requests, red packets) so that the client's calls get believable answers;
// any call can be scripted with on(). Writes whose acting uid in the data is
// not the token's owner are refused, as the real server must do.
//
// A test in another process steers it over the same port:
//   POST /control/hold    {"call": "1008/1/8"}  that call's work is done when
//                         it comes, its answer waits (a slow way back)
//   POST /control/release {"call": ...}         the waiting answers go out, and
//                         the call answers at once again
//   GET  /control/held?call=...                 {"held": answers waiting}
//   POST /control/user    {"mail", "set": {...}} fields of the account's record
//                         changed as the server keeps it ({"uid"}; 404 unknown)
//   POST /control/revoke-im-tokens {"uid"}      the user's IM tokens stop being
//                         valid ({"revoked": how many})
#include "FakeRedPackets.h"
#include "HttpServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QSet>
#include <QUrl>
#include <optional>

namespace fakehttp {

struct RestCall {
    int processor = 0;
    int job = 0;
    int action = 0;
    QJsonObject envelope; // the request body as sent
    QJsonValue newData; // "newData" parsed when it is JSON text, else the text itself
    QString actorUid; // owner of the envelope's token; empty when unknown
};

struct RestReply {
    std::optional<bool> success = true; // absent: the key is left out
    QJsonValue returnValue; // Undefined: the key is left out
    std::optional<int> code;
    std::optional<QByteArray> raw; // sent as the body instead of the fields above
    bool later = false; // answered once the call's work is done (a red packet's payment)

    static RestReply ok(const QJsonValue& value);
    static RestReply refused(const QJsonValue& value = QJsonValue::Null, int code = 0);
    static RestReply tokenExpired();
    static RestReply body(const QByteArray& raw);
    QByteArray toBody() const;
};

class FakeImRest {
public:
    static inline const QString kPath = QStringLiteral("/sparrowtalk-pro/rest_post");
    using Handler = std::function<RestReply(const RestCall&)>;

    explicit FakeImRest(HttpServer& server);

    // A user record (keys as the client's records: user_uid, user_mail, nickname, ...).
    // imToken: the IM token the user already holds (may be empty); productToken:
    // the product token the login call must carry as loginPsw (any when empty).
    void addUser(const QJsonObject& user, const QString& imToken = {}, const QString& productToken = {});
    // The file name of the avatar the user uploaded, from then on in the
    // user's record (roster, user information, group members).
    void setAvatarFileName(const QString& uid, const QString& fileName);
    // An account as the registration call makes it: it logs in with the
    // password (by uid, mail, or by the "user_phone" of the record with an SMS code).
    void addAccount(const QJsonObject& user, const QString& password);
    // New addresses sign up at their first login (off: refused).
    void setSignUpOnFirstLogin(bool on) { signUp_ = on; }
    // The product account service (the finance API) that the e-mail login
    // asks whether its product token is a live one of that address; without
    // one, any product token is taken (or the one addUser gave).
    void setProductAccounts(const QUrl& baseUrl) { productAccounts_ = baseUrl; }
    void addFriends(const QString& uid, const QString& otherUid);
    void addGroup(const QJsonObject& group, const QStringList& memberUids);
    void addOfflineMessage(const QString& toUid, const QJsonObject& message);
    // A chat packet (typeu 3, 43 or 45, as the IM server relays it) kept for
    // toUid, who had no connection: a row of toUid's next offline pull.
    void keepOfflinePacket(const QString& toUid, const QJsonObject& packet);
    void addFriendRequest(const QString& toUid, const QString& fromUid, qint64 timeMs, const QString& greeting = {});
    // The answer of toUid to a pending request of fromUid: an acceptance makes
    // them friends. False (nothing changes) when no such request is pending.
    bool answerFriendRequest(const QString& toUid, const QString& fromUid, bool accept);
    QStringList roster(const QString& uid) const { return rosters_.value(uid); }
    // The record others see of a user (no tokens); empty for an unknown uid.
    // The user's record as others see it, with "liveStatus" 1 while the IM
    // server has the user connected, else 0.
    QJsonObject publicUser(const QString& uid) const;
    void setOnline(const QString& uid, bool online)
    {
        if (online)
            online_.insert(uid);
        else
            online_.remove(uid);
    }
    QStringList groupMembers(const QString& gid) const { return members_.value(gid); }
    QStringList groupIds() const { return groups_.keys(); }
    // The group's record as uid is given it (member count, whether uid is in it).
    QJsonObject groupFor(const QString& gid, const QString& uid) const;
    // A user's record with the remark askerUid keeps about that user.
    QJsonObject withRemark(QJsonObject user, const QString& askerUid) const;
    // Told after a call changed a group (made, renamed, members in or out,
    // dismissed), with the members it invited and who invited them.
    using GroupChange = std::function<void(const QString& gid, const QStringList& invited, const QString& byUid)>;
    void setGroupChanged(GroupChange changed) { groupChanged_ = std::move(changed); }
    QString groupOwner(const QString& gid) const;
    // Told, for each member a change of the group concerns, what the IM
    // server sends that member (typeu 51 renamed, 48 dismissed, 49 removed,
    // 50 someone else removed) and its content.
    using GroupNotice = std::function<void(const QString& toUid, int typeu, const QString& content)>;
    void setGroupNotice(GroupNotice notice) { groupNotice_ = std::move(notice); }
    void setRemark(const QString& uid, const QString& friendUid, const QString& remark, const QString& mobileNum = {},
        const QString& moreDesc = {})
    {
        remarks_.insert(uid + u'/' + friendUid,
            QJsonObject { { "remark", remark }, { "mobile_num", mobileNum }, { "more_desc", moreDesc } });
    }
    // The remark record uid keeps about friendUid (remark, mobile_num, more_desc).
    QJsonObject remarkOf(const QString& uid, const QString& friendUid) const
    {
        return remarks_.value(uid + u'/' + friendUid);
    }
    // [count, resType] pairs of the count call; rows of the list call per type.
    void setProfileMediaCounts(const QString& uid, const QJsonArray& countPairs);
    void setProfileMediaRows(const QString& uid, int resType, const QJsonArray& rows);
    // One more row of a freshly uploaded file (as the upload servlets add it).
    void addProfileMediaRow(const QString& uid, int resType, const QString& fileName, qint64 size);
    QJsonArray profileMediaRows(const QString& uid, int resType) const
    {
        return mediaRows_.value(uid + u'/' + QString::number(resType));
    }
    void invalidateToken(const QString& imToken);
    // Invalidates every IM token issued to the user; how many there were.
    int invalidateTokensOf(const QString& uid);
    // The code every SMS request of this server sends (it is kept per number
    // until that number registers or logs in with it).
    void setSmsCode(const QString& code) { smsCode_ = code; }
    // The code last sent to the number; empty when none.
    QString smsCodeSentTo(const QString& phone) const { return smsSent_.value(phone); }
    // The uid of the account registered under the mail (any case); empty when none.
    QString uidForMail(const QString& mail) const;

    // The world and its sessions as JSON, for a later run to start from
    // (scripted answers are not part of it); restoring replaces them.
    QJsonObject saveState() const;
    void restoreState(const QJsonObject& state);

    // Replaces the answer of one call.
    void on(int processor, int job, int action, Handler handler);
    // Gives the call its own answer back.
    void off(int processor, int job, int action);

    // The answers of a call ("processor/job/action") wait from now on until
    // released; its work is still done when the call comes.
    void holdAnswers(const QString& call) { held_.insert(call); }
    // Sends the waiting answers of the call; it answers at once again.
    void releaseAnswers(const QString& call);
    int heldAnswers(const QString& call) const { return int(waiting_.value(call).size()); }

    // Bends every answer from now on, to see how clients take odd replies.
    enum class OddReply {
        None,
        NoSuccess, // the "success" key is left out
        NullReturnValue, // "returnValue" is the text "null"
    };
    void setOddReply(OddReply odd) { odd_ = odd; }

    // The red-packet service behind the 1018/27 calls.
    FakeRedPackets& redPackets() { return redPackets_; }

    QList<RestCall> calls() const { return calls_; }
    std::optional<RestCall> lastCall(int processor, int job, int action) const;
    int callCount(int processor, int job, int action) const;
    // The owner of a valid IM token; empty when the token is unknown or invalidated.
    QString uidForToken(const QString& imToken) const { return tokens_.value(imToken); }

private:
    // Whether the login's product token is the live one of its address, told
    // to done once the account service answered.
    void checkProductToken(const QJsonObject& login, std::function<void(bool)> done);
    bool needsProductToken(const QJsonObject& login) const;
    void handle(const Request& request, const HttpServer::Answer& answer);
    // Answers now, or keeps the answer while the call's answers are held.
    void send(const RestCall& call, const HttpServer::Answer& answer, const Response& response);
    void routeControls(HttpServer& server);
    Response respond(RestReply reply) const;
    RestReply answer(const RestCall& call);

    QHash<QString, Handler> scripted_;
    QSet<QString> held_;
    QHash<QString, QList<std::function<void()>>> waiting_;
    QList<RestCall> calls_;
    // With this on, a login under an e-mail address nobody here has signs
    // that address up; without it, such a login is refused.
    void signUpOnFirstLogin(const QString& loginName);
    bool signUp_ = false;

    QHash<QString, QJsonObject> users_; // uid -> record
    QHash<QString, QString> tokens_; // IM token -> uid
    QHash<QString, QString> productTokens_; // uid -> product token
    QHash<QString, QStringList> rosters_;
    QSet<QString> online_;
    QHash<QString, QJsonObject> groups_;
    QHash<QString, QStringList> members_; // gid -> uids
    QHash<QString, QJsonArray> offline_; // uid -> messages
    QHash<QString, QJsonArray> friendRequests_; // uid -> requesters, newest first
    QHash<QString, QJsonObject> remarks_; // "uid/friend" -> remark record
    QHash<QString, QJsonArray> mediaCounts_;
    QHash<QString, QJsonArray> mediaRows_; // "uid/type" -> rows
    // Accounts made by the registration call log in with their password: its
    // salted hash, which the login answers as the account's encrypted password.
    QHash<QString, QString> passwords_; // uid -> hash
    QHash<QString, QString> smsSent_; // phone -> code
    QString smsCode_ = QStringLiteral("1234");
    RestReply answerSms(const QJsonObject& data);
    RestReply answerJoinByInvitation(const QJsonObject& data, const QString& actor);
    RestReply answerRegister(const QJsonObject& data);
    // The native login of a registered account (by uid, mail or phone);
    // nullopt when the login is not one of theirs.
    std::optional<RestReply> answerAccountLogin(const QJsonObject& data);
    RestReply authed(const QString& uid);
    QString uidForPhone(const QString& phone) const;
    int nextId_ = 1;
    GroupChange groupChanged_;
    GroupNotice groupNotice_;
    // Tells the members (but the actor) what was done to the group; changed
    // names those who joined or were removed.
    void noticeMembers(const QString& key, const QString& gid, const QString& actor, const QStringList& before,
        const QStringList& changed, const QJsonObject& data);
    OddReply odd_ = OddReply::None;
    FakeRedPackets redPackets_;
    QUrl productAccounts_;
    QNetworkAccessManager accountsNetwork_;
};

} // namespace fakehttp
