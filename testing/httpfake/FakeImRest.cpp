#include "FakeImRest.h"

#include "FakeState.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <algorithm>

namespace fakehttp {

namespace {
// Inside a group's record: uid -> that member's nickname in the group.
const QString kNicknamesInGroup = QStringLiteral("_nicknames_ingroup");

QString tripleKey(int p, int j, int a)
{
    return QStringLiteral("%1/%2/%3").arg(p).arg(j).arg(a);
}

QString text(const QJsonValue& v)
{
    return v.isString() ? v.toString() : QString();
}

// Times in the records the server hands out, as its own tables print them.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString compact(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toString();
}

// Calls that are made before the caller holds an IM token.
bool needsNoToken(const QString& key)
{
    static const QStringList open { "1017/-1/-1", "1008/1/27", "1008/1/7", "1008/3/9" };
    return open.contains(key);
}

// The key of each call's data that names the acting user: it must be the token's owner.
QString actorKey(const QString& key)
{
    static const QHash<QString, QString> keys {
        { "1008/1/8", "uid" },
        { "1008/1/9", "uid" },
        { "1008/1/22", "uid" },
        { "1008/1/24", "uid" },
        { "1008/2/8", "user_uid" },
        { "1008/4/8", "user_uid" },
        { "1008/5/7", "local_uid" },
        { "1008/3/23", "local_uid" },
        { "1008/3/8", "my_uid" },
        { "1008/3/7", "local_uid" },
        { "1016/24/7", "owner_uid" },
        { "1016/24/8", "modify_by_uid" },
        { "1016/24/9", "user_uid" },
        { "1016/24/22", "g_notice_updateuid" },
        { "1016/24/23", "del_opr_uid" },
        { "1016/24/24", "invite_uid" },
        { "1016/24/25", "old_owner_uid" },
        { "1016/24/26", "owner_uid" },
        { "1016/24/27", "owner_uid" },
        { "1018/27/0", "im_uid" },
        { "1018/27/7", "im_uid" },
    };
    return keys.value(key);
}

QString passwordHash(const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("tolvana-fake:") + password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool mainlandMobile(const QString& phone)
{
    static const QRegularExpression mobile(QStringLiteral("^1[2-9][0-9]{9}$"));
    return mobile.match(phone).hasMatch();
}

// Calls whose data is the caller's own uid as plain text.
bool dataIsOwnUid(const QString& key)
{
    return key == "1008/2/7" || key == "1008/4/7" || key == "1016/25/7";
}
}

RestReply RestReply::ok(const QJsonValue& value)
{
    RestReply r;
    r.returnValue = value;
    r.code = 0;
    return r;
}

RestReply RestReply::refused(const QJsonValue& value, int code)
{
    RestReply r;
    r.success = false;
    r.returnValue = value;
    r.code = code;
    return r;
}

RestReply RestReply::tokenExpired()
{
    return refused(QJsonValue::Null, 1);
}

RestReply RestReply::body(const QByteArray& raw)
{
    RestReply r;
    r.raw = raw;
    return r;
}

QByteArray RestReply::toBody() const
{
    if (raw)
        return *raw;
    QJsonObject o;
    if (success)
        o.insert("success", *success);
    if (!returnValue.isUndefined())
        o.insert("returnValue", returnValue);
    if (code)
        o.insert("code", *code);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

FakeImRest::FakeImRest(HttpServer& server)
    : redPackets_([this](const QString& gid) { return members_.value(gid); })
{
    server.routeLater("POST", kPath, [this](const Request& r, const HttpServer::Answer& answer) { handle(r, answer); });
    routeControls(server);
}

void FakeImRest::routeControls(HttpServer& server)
{
    const auto body = [](const Request& r) { return QJsonDocument::fromJson(r.body).object(); };
    const auto reply = [](const QJsonObject& o, int status = 200) {
        return Response::json(QJsonDocument(o).toJson(QJsonDocument::Compact), status);
    };
    static const QRegularExpression callKey(QStringLiteral("^-?\\d+/-?\\d+/-?\\d+$"));
    server.route("POST", QStringLiteral("/control/hold"), [this, body, reply](const Request& r) {
        const QString call = body(r).value("call").toString();
        if (!callKey.match(call).hasMatch())
            return reply({ { "error", "call must be processor/job/action" } }, 400);
        holdAnswers(call);
        return reply({ { "held", heldAnswers(call) } });
    });
    server.route("POST", QStringLiteral("/control/release"), [this, body, reply](const Request& r) {
        const QString call = body(r).value("call").toString();
        const int sent = heldAnswers(call);
        releaseAnswers(call);
        return reply({ { "released", sent } });
    });
    server.route("GET", QStringLiteral("/control/held"), [this, reply](const Request& r) {
        return reply({ { "held", heldAnswers(r.query.queryItemValue(QStringLiteral("call"))) } });
    });
    server.route("POST", QStringLiteral("/control/user"), [this, body, reply](const Request& r) {
        const QJsonObject asked = body(r);
        const QString uid = uidForMail(asked.value("mail").toString());
        if (uid.isEmpty())
            return reply({ { "error", "no account has that mail" } }, 404);
        const QJsonObject set = asked.value("set").toObject();
        for (auto it = set.begin(); it != set.end(); ++it)
            users_[uid].insert(it.key(), it.value());
        return reply({ { "uid", uid } });
    });
    // The IM tokens the user holds stop being valid, as when the operator
    // ends the user's sessions.
    server.route("POST", QStringLiteral("/control/revoke-im-tokens"), [this, body, reply](const Request& r) {
        const QString uid = body(r).value("uid").toString();
        if (uid.isEmpty())
            return reply({ { "error", "wants \"uid\"" } }, 400);
        return reply({ { "revoked", invalidateTokensOf(uid) } });
    });
}

void FakeImRest::releaseAnswers(const QString& call)
{
    held_.remove(call);
    const QList<std::function<void()>> waiting = waiting_.take(call);
    for (const auto& send : waiting)
        send();
}

void FakeImRest::send(const RestCall& call, const HttpServer::Answer& answer, const Response& response)
{
    const QString key = tripleKey(call.processor, call.job, call.action);
    if (held_.contains(key))
        waiting_[key].append([answer, response] { answer(response); });
    else
        answer(response);
}

void FakeImRest::addUser(const QJsonObject& user, const QString& imToken, const QString& productToken)
{
    const QString uid = text(user.value("user_uid"));
    users_.insert(uid, user);
    if (!imToken.isEmpty())
        tokens_.insert(imToken, uid);
    if (!productToken.isEmpty())
        productTokens_.insert(uid, productToken);
}

void FakeImRest::setAvatarFileName(const QString& uid, const QString& fileName)
{
    if (users_.contains(uid) && !fileName.isEmpty())
        users_[uid].insert("userAvatarFileName", fileName);
}

void FakeImRest::signUpOnFirstLogin(const QString& loginName)
{
    // As the operator's server does: an address the account service let in
    // and this server has not seen gets an account of its own, so that a new
    // user can be found by mail and chat at once.
    if (!signUp_)
        return;
    static const QRegularExpression mail(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    if (!mail.match(loginName).hasMatch())
        return;
    qlonglong highest = 10000;
    for (auto it = users_.cbegin(); it != users_.cend(); ++it) {
        if (text(it->value("user_mail")).compare(loginName, Qt::CaseInsensitive) == 0)
            return;
        highest = qMax(highest, it.key().toLongLong());
    }
    const QString uid = QString::number(highest + 1);
    users_.insert(uid,
        QJsonObject { { "user_uid", uid }, { "user_mail", loginName },
            { "nickname", loginName.section(QLatin1Char('@'), 0, 0) }, { "user_sex", "1" } });
}

void FakeImRest::addFriends(const QString& uid, const QString& otherUid)
{
    if (!rosters_[uid].contains(otherUid))
        rosters_[uid].append(otherUid);
    if (!rosters_[otherUid].contains(uid))
        rosters_[otherUid].append(uid);
}

void FakeImRest::addGroup(const QJsonObject& group, const QStringList& memberUids)
{
    const QString gid = text(group.value("g_id"));
    QJsonObject kept = group;
    // A group is made at some time: one given without it was made when given.
    if (text(kept.value("create_time")).isEmpty())
        kept.insert("create_time", now());
    groups_.insert(gid, kept);
    members_.insert(gid, memberUids);
}

void FakeImRest::addOfflineMessage(const QString& toUid, const QJsonObject& message)
{
    offline_[toUid].append(message);
}

void FakeImRest::keepOfflinePacket(const QString& toUid, const QJsonObject& packet)
{
    // The row the offline pull answers for a chat packet: the body's fields
    // under the row's names, the packet's fingerprint, the time it was kept.
    const int typeu = packet.value("typeu").toInt();
    const QJsonObject body = QJsonDocument::fromJson(text(packet.value("dataContent")).toUtf8()).object();
    const QString from = body.contains("f") ? text(body.value("f")) : text(packet.value("from"));
    const bool group = typeu == 45;
    QJsonObject row { { "user_uid", from },
        { "nickName", body.contains("nickName") ? body.value("nickName") : users_.value(from).value("nickname") },
        { "friend_user_uid", toUid }, { "msg_type", body.value("ty").toVariant().toInt() },
        { "msg_content", body.value("m") }, { "history_time2", QString::number(QDateTime::currentMSecsSinceEpoch()) },
        { "chat_type", group ? QStringLiteral("2") : QString::number(body.value("cy").toVariant().toInt()) },
        { "msg_content2", packet.value("fp") } };
    if (group) {
        const QString gid = text(body.value("t"));
        row.insert("group_id", gid);
        row.insert("group_name", groups_.value(gid).value("g_name"));
        row.insert("parent_fp", body.value("parentFp"));
        row.insert("be_at", body.value("at").isArray() ? body.value("at") : QJsonArray());
    }
    for (const char* quote :
        { "quote_fp", "quote_sender_uid", "quote_sender_nick", "quote_status", "quote_content", "quote_type" }) {
        if (body.contains(QLatin1String(quote)))
            row.insert(QLatin1String(quote), body.value(QLatin1String(quote)));
    }
    offline_[toUid].append(row);
}

void FakeImRest::addFriendRequest(const QString& toUid, const QString& fromUid, qint64 timeMs, const QString& greeting)
{
    QJsonArray& pending = friendRequests_[toUid];
    for (int i = 0; i < pending.size(); ++i)
        if (text(pending.at(i).toObject().value("user_uid")) == fromUid)
            pending.removeAt(i--);
    QJsonObject requester = publicUser(fromUid);
    requester.insert("ex10", QString::number(timeMs));
    if (!greeting.isEmpty())
        requester.insert("ex1", greeting);
    pending.prepend(requester);
}

bool FakeImRest::answerFriendRequest(const QString& toUid, const QString& fromUid, bool accept)
{
    QJsonArray& pending = friendRequests_[toUid];
    for (int i = 0; i < pending.size(); ++i) {
        if (text(pending.at(i).toObject().value("user_uid")) != fromUid)
            continue;
        pending.removeAt(i);
        if (accept)
            addFriends(toUid, fromUid);
        return true;
    }
    return false;
}

QString FakeImRest::groupOwner(const QString& gid) const
{
    return text(groups_.value(gid).value("g_owner_user_uid"));
}

void FakeImRest::setProfileMediaCounts(const QString& uid, const QJsonArray& countPairs)
{
    mediaCounts_.insert(uid, countPairs);
}

void FakeImRest::setProfileMediaRows(const QString& uid, int resType, const QJsonArray& rows)
{
    mediaRows_.insert(uid + u'/' + QString::number(resType), rows);
}

void FakeImRest::addProfileMediaRow(const QString& uid, int resType, const QString& fileName, qint64 size)
{
    // The list call's row: resource_id, file name, human size, size, views, time.
    mediaRows_[uid + u'/' + QString::number(resType)].append(QJsonArray { QStringLiteral("res%1").arg(nextId_++),
        fileName, QStringLiteral("%1K").arg(qMax<qint64>(1, size / 1024)), QString::number(size), QStringLiteral("0"),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) });
}

void FakeImRest::invalidateToken(const QString& imToken)
{
    tokens_.remove(imToken);
}

int FakeImRest::invalidateTokensOf(const QString& uid)
{
    int revoked = 0;
    for (auto it = tokens_.begin(); it != tokens_.end();) {
        if (it.value() == uid) {
            it = tokens_.erase(it);
            ++revoked;
        } else {
            ++it;
        }
    }
    return revoked;
}

QJsonObject FakeImRest::saveState() const
{
    return QJsonObject {
        { "users", FakeState::fromHash(users_) },
        { "tokens", FakeState::fromHash(tokens_) },
        { "productTokens", FakeState::fromHash(productTokens_) },
        { "rosters", FakeState::fromHash(rosters_) },
        { "remarks", FakeState::fromHash(remarks_) },
        { "groups", FakeState::fromHash(groups_) },
        { "members", FakeState::fromHash(members_) },
        { "offline", FakeState::fromHash(offline_) },
        { "friendRequests", FakeState::fromHash(friendRequests_) },
        { "mediaCounts", FakeState::fromHash(mediaCounts_) },
        { "mediaRows", FakeState::fromHash(mediaRows_) },
        { "packets", redPackets_.saveState() },
        { "passwords", FakeState::fromHash(passwords_) },
        { "smsSent", FakeState::fromHash(smsSent_) },
        { "nextId", nextId_ },
    };
}

void FakeImRest::restoreState(const QJsonObject& state)
{
    users_ = FakeState::toHash<QJsonObject>(state.value("users"));
    tokens_ = FakeState::toHash<QString>(state.value("tokens"));
    productTokens_ = FakeState::toHash<QString>(state.value("productTokens"));
    rosters_ = FakeState::toHash<QStringList>(state.value("rosters"));
    remarks_ = FakeState::toHash<QJsonObject>(state.value("remarks"));
    groups_ = FakeState::toHash<QJsonObject>(state.value("groups"));
    members_ = FakeState::toHash<QStringList>(state.value("members"));
    offline_ = FakeState::toHash<QJsonArray>(state.value("offline"));
    friendRequests_ = FakeState::toHash<QJsonArray>(state.value("friendRequests"));
    mediaCounts_ = FakeState::toHash<QJsonArray>(state.value("mediaCounts"));
    mediaRows_ = FakeState::toHash<QJsonArray>(state.value("mediaRows"));
    redPackets_.restoreState(state.value("packets").toObject());
    passwords_ = FakeState::toHash<QString>(state.value("passwords"));
    smsSent_ = FakeState::toHash<QString>(state.value("smsSent"));
    // Ids already handed out stay taken.
    nextId_ = std::max(nextId_, state.value("nextId").toInt(1));
}

void FakeImRest::on(int processor, int job, int action, Handler handler)
{
    scripted_.insert(tripleKey(processor, job, action), std::move(handler));
}

void FakeImRest::off(int processor, int job, int action)
{
    scripted_.remove(tripleKey(processor, job, action));
}

std::optional<RestCall> FakeImRest::lastCall(int processor, int job, int action) const
{
    for (auto it = calls_.crbegin(); it != calls_.crend(); ++it)
        if (it->processor == processor && it->job == job && it->action == action)
            return *it;
    return std::nullopt;
}

int FakeImRest::callCount(int processor, int job, int action) const
{
    int n = 0;
    for (const RestCall& c : calls_)
        n += (c.processor == processor && c.job == job && c.action == action) ? 1 : 0;
    return n;
}

void FakeImRest::handle(const Request& request, const HttpServer::Answer& answer)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        answer(Response::text("body is not a JSON object", 400));
        return;
    }

    RestCall call;
    call.envelope = doc.object();
    call.processor = call.envelope.value("processorId").toInt();
    call.job = call.envelope.value("jobDispatchId").toInt();
    call.action = call.envelope.value("actionId").toInt();
    call.actorUid = tokens_.value(call.envelope.value("token").toString());
    const QJsonValue newData = call.envelope.value("newData");
    call.newData = newData;
    if (newData.isString()) {
        const QJsonDocument inner = QJsonDocument::fromJson(newData.toString().toUtf8());
        if (inner.isObject())
            call.newData = inner.object();
        else if (inner.isArray())
            call.newData = inner.array();
    }
    calls_.append(call);
    if (call.processor == 1017 && needsProductToken(call.newData.toObject())) {
        checkProductToken(call.newData.toObject(), [this, call, answer](bool live) {
            const QJsonObject login = call.newData.toObject();
            const QString name = text(login.value("loginName"));
            const QString uid = users_.contains(name) ? name : uidForMail(name);
            const bool withPassword = !uid.isEmpty() && passwords_.contains(uid);
            // An account with a password of its own is also let in by the
            // live product token of its address; otherwise its password's
            // refusal stands.
            if (withPassword)
                send(call, answer, respond(live ? authed(uid) : this->answer(call)));
            else
                send(call, answer,
                    respond(live ? this->answer(call) : RestReply::refused(QStringLiteral("login refused"))));
        });
        return;
    }
    const RestReply reply = this->answer(call);
    if (!reply.later) {
        send(call, answer, respond(reply));
        return;
    }
    redPackets_.create(call.actorUid, call.newData.toObject(),
        [this, call, answer](const QJsonObject& made) { send(call, answer, respond(RestReply::ok(compact(made)))); });
}

bool FakeImRest::needsProductToken(const QJsonObject& login) const
{
    // An account with a password of this server's logs in with it; the
    // e-mail login carries the product token of the account service instead.
    if (productAccounts_.isEmpty() || text(login.value("loginType")) == QLatin1String("1"))
        return false;
    const QString name = text(login.value("loginName"));
    const QString uid = users_.contains(name) ? name : uidForMail(name);
    if (uid.isEmpty() || !passwords_.contains(uid))
        return true;
    const QString crypt = text(login.value("loginPswCrypt"));
    const QString known = passwords_.value(uid);
    return crypt.isEmpty() ? passwordHash(text(login.value("loginPsw"))) != known : crypt != known;
}

void FakeImRest::checkProductToken(const QJsonObject& login, std::function<void(bool)> done)
{
    const QString name = text(login.value("loginName"));
    const QString token = text(login.value("loginPsw"));
    if (token.isEmpty()) {
        done(false);
        return;
    }
    QUrl url = productAccounts_;
    url.setPath(url.path() + QStringLiteral("/api/user/usertoken"));
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = accountsNetwork_.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, name, done = std::move(done)] {
        reply->deleteLater();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString owner = answer.value("data").toObject().value("email").toString();
        done(reply->error() == QNetworkReply::NoError && answer.value("code").toInt() == 200 && !owner.isEmpty()
            && owner.compare(name, Qt::CaseInsensitive) == 0);
    });
}

Response FakeImRest::respond(RestReply reply) const
{
    if (odd_ == OddReply::NoSuccess)
        reply.success.reset();
    else if (odd_ == OddReply::NullReturnValue)
        reply.returnValue = QStringLiteral("null");
    return Response::json(reply.toBody());
}

QJsonObject FakeImRest::publicUser(const QString& uid) const
{
    QJsonObject u = users_.value(uid);
    u.remove("token");
    if (!u.isEmpty())
        u.insert("liveStatus", online_.contains(uid) ? 1 : 0);
    return u;
}

QJsonObject FakeImRest::withRemark(QJsonObject user, const QString& askerUid) const
{
    // What the asker wrote about a friend comes back with the friend's record.
    const QJsonObject remark = remarks_.value(askerUid + u'/' + text(user.value("user_uid")));
    if (!remark.isEmpty()) {
        user.insert("friendRemark", remark.value("remark"));
        user.insert("friendMobileNum", remark.value("mobile_num"));
        user.insert("friendMoreDesc", remark.value("more_desc"));
    }
    return user;
}

QJsonObject FakeImRest::groupFor(const QString& gid, const QString& uid) const
{
    QJsonObject g = groups_.value(gid);
    const QJsonObject nicknames = g.take(kNicknamesInGroup).toObject();
    if (nicknames.contains(uid))
        g.insert("nickname_ingroup", nicknames.value(uid));
    g.insert("g_member_count", QString::number(members_.value(gid).size()));
    g.insert("imIsInGroup", members_.value(gid).contains(uid) ? "1" : "0");
    return g;
}

RestReply FakeImRest::answer(const RestCall& call)
{
    const QString key = tripleKey(call.processor, call.job, call.action);
    if (!needsNoToken(key) && call.actorUid.isEmpty())
        return RestReply::tokenExpired();

    const QJsonObject data = call.newData.toObject();
    const QString actor = call.actorUid;
    if (key == "1016/24/24" && (text(data.value("src_from")) == "1" || text(data.value("src_from")) == "2"))
        return answerJoinByInvitation(data, actor);
    const QString actorField = actorKey(key);
    if (!actorField.isEmpty() && text(data.value(actorField)) != actor)
        return RestReply::refused(QStringLiteral("not allowed for this user"));
    if (dataIsOwnUid(key) && call.newData.toString() != actor)
        return RestReply::refused(QStringLiteral("not allowed for this user"));

    if (auto scripted = scripted_.constFind(key); scripted != scripted_.constEnd())
        return (*scripted)(call);

    if (key == "1008/1/27")
        return answerSms(data);
    if (key == "1008/1/7")
        return answerRegister(data);
    if (key == "1017/-1/-1") {
        if (const std::optional<RestReply> reply = answerAccountLogin(data))
            return *reply;
        const QString loginName = text(data.value("loginName"));
        signUpOnFirstLogin(loginName);
        for (auto it = users_.cbegin(); it != users_.cend(); ++it) {
            // An address is one whatever the letter case it is typed in.
            if (text(it->value("user_mail")).compare(loginName, Qt::CaseInsensitive) != 0 && it.key() != loginName)
                continue;
            const QString expected = productTokens_.value(it.key());
            if (!expected.isEmpty() && text(data.value("loginPsw")) != expected)
                return RestReply::refused(QStringLiteral("login refused"));
            const QString token = QStringLiteral("im-token-%1-%2").arg(it.key()).arg(nextId_++);
            tokens_.insert(token, it.key());
            QJsonObject authed = *it;
            authed.insert("token", token);
            QJsonObject reply;
            reply.insert("authed_info", compact(authed));
            return RestReply::ok(compact(reply));
        }
        return RestReply::refused(QStringLiteral("login refused"));
    }
    if (key == "1008/2/7") {
        QJsonArray list;
        for (const QString& uid : rosters_.value(actor))
            list.append(withRemark(publicUser(uid), actor));
        return RestReply::ok(compact(list));
    }
    if (key == "1008/3/8") {
        const bool byMail = text(data.value("use_mail")) == "1";
        for (auto it = users_.cbegin(); it != users_.cend(); ++it) {
            if (byMail ? !text(data.value("friend_mail")).isEmpty()
                        && text(it->value("user_mail")).compare(text(data.value("friend_mail")), Qt::CaseInsensitive)
                            == 0
                       : it.key() == text(data.value("friend_uid")))
                return RestReply::ok(compact(withRemark(publicUser(it.key()), actor)));
        }
        return RestReply::ok(QJsonValue::Null);
    }
    if (key == "1008/4/8") {
        // Each row once, in the order kept; the fingerprint only when asked for.
        const QString from = text(data.value("from_user_uid"));
        const bool withFp = text(data.value("include_fp")) == QLatin1String("1");
        QJsonArray kept, sent;
        for (const QJsonValue& m : offline_.value(actor)) {
            if (from.isEmpty() || text(m.toObject().value("user_uid")) == from) {
                QJsonObject row = m.toObject();
                if (!withFp)
                    row.remove("msg_content2");
                sent.append(row);
            } else {
                kept.append(m);
            }
        }
        offline_.insert(actor, kept);
        return RestReply::ok(compact(sent));
    }
    if (key == "1008/4/7")
        return RestReply::ok(compact(friendRequests_.value(actor)));
    if (key == "1008/10/8") {
        const QString uid = text(data.value("user_uid"));
        if (mediaCounts_.contains(uid))
            return RestReply::ok(compact(mediaCounts_.value(uid)));
        // Without set counts: what the lists hold.
        return RestReply::ok(
            compact(QJsonArray { QJsonArray { QString::number(mediaRows_.value(uid + "/0").size()), "0" },
                QJsonArray { QString::number(mediaRows_.value(uid + "/1").size()), "1" } }));
    }
    if (key == "1008/10/7") {
        // A user deletes only from his own lists.
        QJsonArray& rows = mediaRows_[actor + u'/' + text(data.value("resType"))];
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).toArray().at(0).toString() == text(data.value("resourceId"))) {
                rows.removeAt(i);
                break;
            }
        return RestReply::ok(QStringLiteral("1"));
    }
    if (key == "1008/10/22") {
        // The previews of a user's photos: a row each, whose first element is the file name.
        QJsonArray previews;
        for (const QJsonValue& row : mediaRows_.value(text(data.value("user_uid")) + u'/' + u'0'))
            previews.append(QJsonArray { row.toArray().at(1) });
        return RestReply::ok(compact(previews));
    }
    if (key == "1008/10/9")
        return RestReply::ok(
            compact(mediaRows_.value(text(data.value("user_uid")) + u'/' + text(data.value("res_type")))));
    if (key == "1016/25/7") {
        QJsonArray list;
        for (auto it = members_.cbegin(); it != members_.cend(); ++it)
            if (it->contains(actor))
                list.append(groupFor(it.key(), actor));
        return RestReply::ok(compact(list));
    }
    if (key == "1016/25/8") {
        const QString gid = text(data.value("gid"));
        if (!groups_.contains(gid))
            return RestReply::ok(QJsonValue::Null);
        return RestReply::ok(compact(groupFor(gid, actor)));
    }
    if (key == "1016/25/9") {
        const QString gid = call.newData.toString();
        if (!members_.value(gid).contains(actor))
            return RestReply::refused(QStringLiteral("not a member"));
        QJsonArray list;
        for (const QString& uid : members_.value(gid)) {
            const QJsonObject u = users_.value(uid);
            list.append(QJsonObject { { "g_id", gid }, { "user_uid", uid }, { "nickname", u.value("nickname") },
                { "nickname_ingroup", groups_.value(gid).value(kNicknamesInGroup).toObject().value(uid) },
                { "userAvatarFileName", u.value("userAvatarFileName") } });
        }
        return RestReply::ok(compact(list));
    }
    if (key == "1016/24/7") {
        const QString gid = QStringLiteral("g%1").arg(nextId_++);
        QStringList uids;
        for (const QJsonValue& m : QJsonDocument::fromJson(text(data.value("members")).toUtf8()).array())
            uids.append(text(m.toObject().value("user_uid")));
        if (!uids.contains(actor))
            uids.prepend(actor);
        addGroup(QJsonObject { { "g_id", gid }, { "g_name", gid }, { "g_owner_user_uid", actor },
                     { "g_owner_name", data.value("owner_nickname") }, { "g_status", "1" }, { "create_time", now() } },
            uids);
        if (groupChanged_) {
            QStringList invited = uids;
            invited.removeAll(actor);
            groupChanged_(gid, invited, actor);
        }
        return RestReply::ok(compact(groupFor(gid, actor)));
    }
    if (key == "1008/2/8") {
        const QString friendUid = text(data.value("friend_user_uid"));
        if (!rosters_.value(actor).contains(friendUid))
            return RestReply::refused(QStringLiteral("not a friend"));
        remarks_.insert(actor + u'/' + friendUid,
            QJsonObject { { "remark", data.value("remark") }, { "mobile_num", data.value("mobile_num") },
                { "more_desc", data.value("more_desc") } });
        return RestReply::ok(QStringLiteral("1"));
    }
    if (key == "1008/5/7") {
        const QString friendUid = text(data.value("friend_uid"));
        rosters_[actor].removeAll(friendUid);
        rosters_[friendUid].removeAll(actor);
        remarks_.remove(actor + u'/' + friendUid);
        return RestReply::ok(QStringLiteral("1"));
    }
    if (key.startsWith("1016/24/")) {
        const QString gid = text(data.value(data.contains("g_id") ? "g_id"
                : data.contains("invite_to_gid")                  ? "invite_to_gid"
                                                                  : "gid"));
        if (!groups_.contains(gid))
            return RestReply::refused(QStringLiteral("no such group"));
        const bool ownerOnly = key == "1016/24/25" || key == "1016/24/26" || key == "1016/24/27";
        if (ownerOnly && text(groups_.value(gid).value("g_owner_user_uid")) != actor)
            return RestReply::refused(QStringLiteral("owner only"));
        if (!members_.value(gid).contains(actor))
            return RestReply::refused(QStringLiteral("not a member"));
        if (key == "1016/24/8") {
            // The name is the owner's: a member is told "2".
            if (text(groups_.value(gid).value("g_owner_user_uid")) != actor)
                return RestReply::ok(QStringLiteral("2"));
            groups_[gid].insert("g_name", data.value("group_name"));
        }
        const QStringList before = members_.value(gid);
        if (key == "1016/24/9") {
            // Each member's nickname in the group, kept with the group so that it is saved with it.
            QJsonObject nicknames = groups_.value(gid).value(kNicknamesInGroup).toObject();
            nicknames.insert(actor, data.value("nickname_ingroup"));
            groups_[gid].insert(kNicknamesInGroup, nicknames);
        }
        if (key == "1016/24/22") {
            // The notice is the owner's: a member is told "2", as the real server does.
            if (text(groups_.value(gid).value("g_owner_user_uid")) != actor)
                return RestReply::ok(QStringLiteral("2"));
            QJsonObject& g = groups_[gid];
            g.insert("g_notice", data.value("g_notice"));
            g.insert("g_notice_updateuid", actor);
            g.insert("g_notice_updatenick", users_.value(actor).value("nickname"));
            g.insert("g_notice_updatetime", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        }
        // Rows of [gid, uid, nickname].
        QStringList named;
        for (const QJsonValue& row : QJsonDocument::fromJson(text(data.value("members")).toUtf8()).array())
            named.append(row.toArray().at(1).toString());
        if (key == "1016/24/23") {
            // Anyone may leave; only the owner removes others.
            const bool others = std::any_of(named.cbegin(), named.cend(), [&](const QString& u) { return u != actor; });
            if (others && text(groups_.value(gid).value("g_owner_user_uid")) != actor)
                return RestReply::refused(QStringLiteral("owner only"));
            for (const QString& uid : named)
                members_[gid].removeAll(uid);
        }
        QStringList invited;
        if (key == "1016/24/24") {
            for (const QString& uid : named) {
                if (users_.contains(uid) && !members_.value(gid).contains(uid)) {
                    members_[gid].append(uid);
                    invited.append(uid);
                }
            }
        }
        if (key == "1016/24/25") {
            const QString newOwner = text(data.value("new_owner_uid"));
            if (!members_.value(gid).contains(newOwner))
                return RestReply::refused(QStringLiteral("not a member"));
            groups_[gid].insert("g_owner_user_uid", newOwner);
            groups_[gid].insert("g_owner_name", data.value("new_owner_nickname"));
        }
        if (key == "1016/24/26") {
            groups_.remove(gid);
            members_.remove(gid);
        }
        if (key == "1016/24/27") {
            const QString flag = text(data.value("no_add_friend"));
            if (flag != QLatin1String("0") && flag != QLatin1String("1"))
                return RestReply::refused(QStringLiteral("no_add_friend is 1 or 0"));
            groups_[gid].insert("g_no_add_friend", flag);
        }
        noticeMembers(key, gid, actor, before,
            key == "1016/24/23"       ? named
                : key == "1016/24/24" ? invited
                                      : QStringList(),
            data);
        if (groupChanged_)
            groupChanged_(gid, invited, actor);
        return RestReply::ok(QStringLiteral("1"));
    }
    if (key == "1018/27/0") {
        RestReply made;
        made.later = true;
        return made;
    }
    if (key == "1018/27/5")
        return RestReply::ok(compact(redPackets_.status(actor, data)));
    if (key == "1018/27/7")
        return RestReply::ok(compact(redPackets_.claim(actor, data)));
    if (key == "1018/27/8")
        return RestReply::ok(compact(redPackets_.records(data)));
    if (key == "1008/3/23") {
        // A random batch: everybody else of the asked sex ("-1": any).
        const QString sex = text(data.value("sex_condition"));
        QJsonArray list;
        for (auto it = users_.cbegin(); it != users_.cend(); ++it)
            if (it.key() != actor && (sex == QLatin1String("-1") || text(it->value("user_sex")) == sex))
                list.append(publicUser(it.key()));
        return RestReply::ok(compact(list));
    }
    if (key == "1008/1/9") {
        // "2": the old password is not the account's. An account that logs
        // in with the product token alone has none to check: it gets one.
        const auto known = passwords_.constFind(actor);
        if (known != passwords_.constEnd() && *known != passwordHash(text(data.value("old_psw"))))
            return RestReply::ok(QStringLiteral("2"));
        if (text(data.value("psw")).isEmpty())
            return RestReply::ok(QStringLiteral("0"));
        passwords_.insert(actor, passwordHash(text(data.value("psw"))));
        return RestReply::ok(QStringLiteral("1"));
    }
    // Profile edits land in the record others get of the user.
    if (key == "1008/1/8") {
        users_[actor].insert("nickname", data.value("nickName"));
        users_[actor].insert("user_sex", data.value("sex"));
    }
    if (key == "1008/1/22")
        users_[actor].insert("whatsUp", data.value("whats_up"));
    if (key == "1008/1/24")
        users_[actor].insert("userDesc", data.value("user_desc"));
    // Registration, codes, profile edits, deletions, invitations, logout: accepted.
    return RestReply::ok(QStringLiteral("1"));
}

void FakeImRest::noticeMembers(const QString& key, const QString& gid, const QString& actor, const QStringList& before,
    const QStringList& changed, const QJsonObject& data)
{
    if (!groupNotice_)
        return;
    const QString actorName = text(users_.value(actor).value("nickname"));
    const auto compactText
        = [](const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    // A group system line as the server writes it into the group's chat.
    const auto systemLine = [&](const QString& line) {
        return compactText(
            QJsonObject { { "f", "0" }, { "t", gid }, { "m", line }, { "cy", 2 }, { "ty", 90 }, { "nickName", "" } });
    };
    const QStringList& removed = changed;
    QStringList joined;
    for (const QString& uid : changed)
        joined.append(QStringLiteral("\"%1\"").arg(text(users_.value(uid).value("nickname"))));
    for (const QString& uid : before) {
        if (uid == actor)
            continue;
        if (key == "1016/24/8") {
            const QString name = text(data.value("group_name"));
            groupNotice_(uid, 51,
                compactText(QJsonObject { { "changedByUid", actor }, { "nnewGroupName", name },
                    { "notificationContent", QStringLiteral("\"%1\"修改群名为\"%2\"").arg(actorName, name) },
                    { "gid", gid } }));
        } else if (key == "1016/24/24" && !joined.isEmpty()) {
            // An invitation or a join by a shared card: the members already in are told.
            groupNotice_(uid, 47, systemLine(QStringLiteral("%1加入了群聊").arg(joined.join(QStringLiteral("、")))));
        } else if (key == "1016/24/26") {
            groupNotice_(uid, 48, systemLine(QStringLiteral("群主已解散本群")));
        } else if (key == "1016/24/23" && removed.contains(uid) && removed != QStringList { actor }) {
            groupNotice_(uid, 49, systemLine(QStringLiteral("你已被群主移出本群")));
        } else if (key == "1016/24/23" && !removed.isEmpty() && removed != QStringList { actor }) {
            groupNotice_(uid, 50, systemLine(QStringLiteral("有成员被群主移出本群")));
        } else if (key == "1016/24/23" && removed == QStringList { actor }) {
            groupNotice_(uid, 50, systemLine(QStringLiteral("\"%1\"已退出本群").arg(actorName)));
        } else if (key == "1016/24/27") {
            groupNotice_(uid, 47,
                systemLine(text(data.value("no_add_friend")) == QLatin1String("1")
                        ? QStringLiteral("群主已禁止群内添加好友")
                        : QStringLiteral("群主已允许群内添加好友")));
        } else if (key == "1016/24/25") {
            groupNotice_(
                uid, 47, systemLine(QStringLiteral("\"%1\"已成为新群主").arg(text(data.value("new_owner_nickname")))));
        }
    }
}

RestReply FakeImRest::answerJoinByInvitation(const QJsonObject& data, const QString& actor)
{
    // The joining user alone, invited by a member who shared the group.
    const QString gid = text(data.value("invite_to_gid"));
    const QJsonArray rows = QJsonDocument::fromJson(text(data.value("members")).toUtf8()).array();
    if (rows.size() != 1 || rows.at(0).toArray().at(1).toString() != actor)
        return RestReply::refused(QStringLiteral("only oneself joins by an invitation"));
    if (!groups_.contains(gid))
        return RestReply::refused(QStringLiteral("no such group"));
    if (!members_.value(gid).contains(text(data.value("invite_uid"))))
        return RestReply::refused(QStringLiteral("the sharer is not a member"));
    const QStringList before = members_.value(gid);
    if (!before.contains(actor)) {
        members_[gid].append(actor);
        noticeMembers(QStringLiteral("1016/24/24"), gid, actor, before, { actor }, data);
    }
    if (groupChanged_)
        groupChanged_(gid, { actor }, text(data.value("invite_uid")));
    return RestReply::ok(QStringLiteral("1"));
}

void FakeImRest::addAccount(const QJsonObject& user, const QString& password)
{
    addUser(user);
    passwords_.insert(text(user.value("user_uid")), passwordHash(password));
}

QString FakeImRest::uidForMail(const QString& mail) const
{
    for (auto it = users_.cbegin(); it != users_.cend(); ++it)
        if (!mail.isEmpty() && text(it->value("user_mail")).compare(mail, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

QString FakeImRest::uidForPhone(const QString& phone) const
{
    for (auto it = users_.cbegin(); it != users_.cend(); ++it)
        if (!phone.isEmpty() && text(it->value("user_phone")) == phone)
            return it.key();
    return {};
}

RestReply FakeImRest::answerSms(const QJsonObject& data)
{
    const QString phone = text(data.value("phone_num"));
    const QString bizType = text(data.value("biz_type"));
    const auto answer = [](const char* code) {
        return RestReply::ok(compact(QJsonObject { { "code", QLatin1String(code) }, { "desc", "" } }));
    };
    if (!mainlandMobile(phone))
        return answer("-3");
    const bool registered = !uidForPhone(phone).isEmpty();
    if (bizType == "0" && !registered)
        return answer("-2");
    if (bizType == "1" && registered)
        return answer("-1");
    smsSent_.insert(phone, smsCode_);
    return answer("1");
}

RestReply FakeImRest::answerRegister(const QJsonObject& data)
{
    const auto answer
        = [](const QString& newUid) { return RestReply::ok(compact(QJsonObject { { "new_uid", newUid } })); };
    const QString phone = text(data.value("phoneNum"));
    if (data.value("neadPhone").toBool()) {
        if (!mainlandMobile(phone))
            return answer("-4");
        if (!uidForPhone(phone).isEmpty())
            return answer("-3");
        if (smsSent_.value(phone).isEmpty() || smsSent_.value(phone) != text(data.value("phoneSms")))
            return answer("-2");
    }
    const QString mail = text(data.value("user_mail")).trimmed();
    if (!mail.contains(QLatin1Char('@')))
        return answer("-1");
    if (!uidForMail(mail).isEmpty())
        return answer("0");
    qlonglong highest = 10000;
    for (auto it = users_.cbegin(); it != users_.cend(); ++it)
        highest = qMax(highest, it.key().toLongLong());
    const QString uid = QString::number(highest + 1);
    QJsonObject user { { "user_uid", uid }, { "user_mail", mail }, { "nickname", data.value("nickname") },
        { "user_sex", data.value("user_sex") }, { "maxFriend", "100" } };
    if (!phone.isEmpty()) {
        user.insert("user_phone", phone);
        smsSent_.remove(phone);
    }
    users_.insert(uid, user);
    passwords_.insert(uid, passwordHash(text(data.value("user_psw"))));
    return answer(uid);
}

RestReply FakeImRest::authed(const QString& uid)
{
    const QString token = QStringLiteral("im-token-%1-%2").arg(uid).arg(nextId_++);
    tokens_.insert(token, uid);
    QJsonObject user = users_.value(uid);
    user.insert("token", token);
    if (passwords_.contains(uid))
        user.insert("userPsw", passwords_.value(uid));
    return RestReply::ok(compact(QJsonObject { { "authed_info", compact(user) } }));
}

std::optional<RestReply> FakeImRest::answerAccountLogin(const QJsonObject& data)
{
    const auto refusal = [](const char* code) {
        return RestReply::ok(compact(QJsonObject { { "authed_code", QLatin1String(code) } }));
    };
    const QString name = text(data.value("loginName"));
    if (text(data.value("loginType")) == "1") {
        if (!mainlandMobile(name))
            return refusal("-2");
        const QString uid = uidForPhone(name);
        if (uid.isEmpty())
            return refusal("-4");
        if (smsSent_.value(name).isEmpty() || smsSent_.value(name) != text(data.value("loginPsw")))
            return refusal("-3");
        smsSent_.remove(name);
        return authed(uid);
    }
    const QString uid = users_.contains(name) ? name : uidForMail(name);
    if (uid.isEmpty() || !passwords_.contains(uid))
        return std::nullopt;
    const QString crypt = text(data.value("loginPswCrypt"));
    const bool matches = crypt.isEmpty() ? passwordHash(text(data.value("loginPsw"))) == passwords_.value(uid)
                                         : crypt == passwords_.value(uid);
    if (!matches)
        return refusal("-6");
    return authed(uid);
}

} // namespace fakehttp
