#include "im/rest/HttpRestHelper.h"

#include "im/base/BasicTool.h"
#include "im/rest/HttpRestParsing.h"
#include "im/rest/HttpServiceFactory.h"
#include "im/rest/ImTokenSource.h"
#include "im/rest/RestCallCatalogue.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

using namespace restparsing;

HttpRestHelper& HttpRestHelper::sharedInstance()
{
    // Made once; its constructor registers the default service.
    static HttpRestHelper* instance = new HttpRestHelper;
    return *instance;
}

HttpRestHelper::HttpRestHelper()
{
    HttpServiceFactory::addServices(restUrl());
}

QString HttpRestHelper::restUrl()
{
    QString base = Config::instance().string(QStringLiteral("imrest.baseUrl"));
    if (base.isEmpty())
        base = QStringLiteral("https://") + Config::instance().string(QStringLiteral("im.host"));
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/sparrowtalk-pro/rest_post");
}

bool HttpRestHelper::isValidNumericUid(const QString& uid)
{
    return BasicTool::isValidNumericUid(uid);
}

void HttpRestHelper::send(const QString& method, const QVariant& newData, QWidget* hudParentView,
    HttpService::Complete complete, bool callerAlert, LocalError completeForLocalError)
{
    const RestCallSpec& spec = RestCallCatalogue::call(method);
    const std::shared_ptr<HttpService> service = HttpServiceFactory::getDefaultService();
    if (!service) {
        // No endpoint to send to: the caller still hears that the call failed.
        DispatchQueue::runOnMain([complete] {
            if (complete)
                complete(false, QString(), RestOutcome::Transport);
        });
        return;
    }
    if (!spec.fullForm) {
        service->sendObjToServer(
            spec.processorId, spec.jobDispatchId, spec.actionId, newData, std::move(complete), hudParentView);
        return;
    }
    service->sendObjToServer(spec.processorId, spec.jobDispatchId, spec.actionId, newData, QVariant(), nullptr,
        std::move(complete), hudParentView, spec.alert.value_or(callerAlert), std::move(completeForLocalError));
}

bool HttpRestHelper::passesGuard(const QString& method, const QString& uid, const std::function<void()>& fail)
{
    if (isValidNumericUid(uid))
        return true;
    Log::warn(QString(RestCallCatalogue::call(method).guardLog).replace(QStringLiteral("%@"), Log::id(uid)));
    DispatchQueue::runOnMain(fail);
    return false;
}

void HttpRestHelper::sendValue(
    const QString& method, const QVariant& newData, TextDone complete, QWidget* hudParentView)
{
    send(method, newData, hudParentView, [complete](bool ok, const QString& value, RestOutcome outcome) {
        if (complete)
            complete(ok, ok ? value : QString(), outcome);
    });
}

void HttpRestHelper::sendPass(const QString& method, const QVariant& newData, TextDone complete, QWidget* hudParentView)
{
    send(method, newData, hudParentView, [complete](bool ok, const QString& value, RestOutcome outcome) {
        if (complete)
            complete(ok, value, outcome);
    });
}

void HttpRestHelper::sendUsers(
    const QString& method, const QVariant& newData, UsersDone complete, QWidget* hudParentView)
{
    send(method, newData, hudParentView, recordsReply<UserEntity>(std::move(complete)));
}

// ---- Login, registration and own account -----------------------------------

void HttpRestHelper::submitLoginToServerV2(const QVariant& loginInfo, JsonDone complete, QWidget* hudParentView,
    bool showLocalErrorAlert, LocalError completeForLocalError)
{
    send(
        QStringLiteral("submitLoginToServerV2"), loginInfo, hudParentView,
        [complete](bool ok, const QString& value, RestOutcome outcome) {
            if (!complete)
                return;
            if (ok)
                complete(true, value.isNull() ? QVariant() : parseObject(value), outcome);
            else
                complete(false, QVariant(), outcome);
        },
        showLocalErrorAlert, std::move(completeForLocalError));
}

void HttpRestHelper::submitLogoutToServer(const QVariant& logoutInfo)
{
    send(QStringLiteral("submitLogoutToServer"), logoutInfo, nullptr, nullptr);
}

void HttpRestHelper::submitGetSMS(const QString& phoneNum, const QString& bizType, TextDone complete,
    QWidget* hudParentView, bool showLocalErrorAlert, LocalError completeForLocalError)
{
    const QVariantMap data { { "phone_num", text(phoneNum) }, { "biz_type", text(bizType) } };
    send(
        QStringLiteral("submitGetSMS"), data, hudParentView,
        [complete](bool ok, const QString& value, RestOutcome outcome) {
            if (complete)
                complete(ok, ok ? value : QString(), outcome);
        },
        showLocalErrorAlert, std::move(completeForLocalError));
}

void HttpRestHelper::submitRegisterToServer(const QVariant& registerInfo, JsonDone complete, QWidget* hudParentView)
{
    send(QStringLiteral("submitRegisterToServer"), registerInfo, hudParentView,
        [complete](bool ok, const QString& value, RestOutcome outcome) {
            if (!complete)
                return;
            if (ok && !value.isNull())
                complete(true, parseObject(value), outcome);
            else
                complete(false, QVariant(), outcome);
        });
}

void HttpRestHelper::submitForgotPasswordToServer(const QString& mail, TextDone complete, QWidget* hudParentView)
{
    sendPass(QStringLiteral("submitForgotPasswordToServer"), text(mail), std::move(complete), hudParentView);
}

void HttpRestHelper::submitUserBaseInfoModifiyToServer(
    const QString& uid, const QString& nick, const QString& sex, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitUserBaseInfoModifiyToServer"),
        QVariantMap { { "nickName", text(nick) }, { "sex", text(sex) }, { "uid", text(uid) } }, std::move(complete),
        hudParentView);
}

void HttpRestHelper::submitUserPasswordModifiyToServer(
    const QString& uid, const QString& oldPsw, const QString& newPsw, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitUserPasswordModifiyToServer"),
        QVariantMap { { "uid", text(uid) }, { "old_psw", text(oldPsw) }, { "psw", text(newPsw) } }, std::move(complete),
        hudParentView);
}

void HttpRestHelper::submitUserWhatsUpModifiyToServer(
    const QString& uid, const QString& whatsUp, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitUserWhatsUpModifiyToServer"),
        QVariantMap { { "whats_up", text(whatsUp) }, { "uid", text(uid) } }, std::move(complete), hudParentView);
}

void HttpRestHelper::submitUserOtherCaptionModifiyToServer(
    const QString& uid, const QString& otherCaption, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitUserOtherCaptionModifiyToServer"),
        QVariantMap { { "user_desc", text(otherCaption) }, { "uid", text(uid) } }, std::move(complete), hudParentView);
}

// ---- Friends, roster and offline data ----------------------------------------

void HttpRestHelper::submitGetRosterToServer(const QString& uid, UsersDone complete, QWidget* hudParentView)
{
    const QString method = QStringLiteral("submitGetRosterToServer");
    if (!passesGuard(method, uid, [complete] {
            if (complete)
                complete(false, {}, RestOutcome::Refused);
        }))
        return;
    Log::info(QStringLiteral("【好友列表HTTP】开始请求好友列表，uid=%1").arg(Log::id(uid)));
    send(method, uid, hudParentView, [complete](bool ok, const QString& value, RestOutcome outcome) {
        Log::info(QStringLiteral("【好友列表HTTP】请求返回：success=%1，返回值长度=%2")
                .arg(ok ? QStringLiteral("YES") : QStringLiteral("NO"))
                .arg(value.size()));
        if (ok && !value.isEmpty() && isJsonArray(value)) {
            const QList<std::shared_ptr<UserEntity>> friends = parseRecords<UserEntity>(value);
            Log::info(QStringLiteral("【好友列表HTTP】好友数量：%1").arg(friends.size()));
            for (const auto& f : friends)
                Log::info(QStringLiteral("【好友列表HTTP】好友 uid=%1，昵称=%2")
                        .arg(f->user_uid(), Log::redact(f->nickname())));
            if (complete)
                complete(true, friends, outcome);
            return;
        }
        Log::warn(ok ? QStringLiteral("【好友列表HTTP】返回值为空") : QStringLiteral("【好友列表HTTP】请求失败"));
        // A roster that could not be read must not stand for an empty one.
        if (complete)
            complete(false, {}, ok && !value.isEmpty() ? RestOutcome::Refused : outcome);
    });
}

void HttpRestHelper::submitRosterRemarkModifiyToServer(const QString& remark, const QString& mobileNum,
    const QString& moreDesc, const QString& localUid, const QString& friendUid, TextDone complete,
    QWidget* hudParentView)
{
    const QString method = QStringLiteral("submitRosterRemarkModifiyToServer");
    if (!passesGuard(method, localUid, [complete] {
            if (complete)
                complete(false, QString(), RestOutcome::Refused);
        }))
        return;
    sendValue(method,
        QVariantMap { { "remark", text(remark) }, { "mobile_num", text(mobileNum) }, { "more_desc", text(moreDesc) },
            { "user_uid", text(localUid) }, { "friend_user_uid", text(friendUid) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitGetOfflineChatMessagesTextToServer(
    const QString& userUid, const QString& friendUid, TextDone complete, QWidget* hudParentView)
{
    const QString method = QStringLiteral("submitGetOfflineChatMessagesToServer");
    if (!passesGuard(method, userUid, [complete] {
            if (complete)
                complete(false, QString(), RestOutcome::Refused);
        }))
        return;
    QVariantMap data { { "user_uid", userUid }, { "include_fp", QStringLiteral("1") } };
    if (!friendUid.isEmpty())
        data.insert(QStringLiteral("from_user_uid"), friendUid);
    send(method, data, hudParentView, [complete](bool ok, const QString& value, RestOutcome outcome) {
        if (complete)
            complete(ok, value, outcome);
    });
}

void HttpRestHelper::submitGetOfflineAddFriendsReqToServer(
    const QString& uid, UsersDone complete, QWidget* hudParentView)
{
    sendUsers(QStringLiteral("submitGetOfflineAddFriendsReqToServer"), text(uid), std::move(complete), hudParentView);
}

void HttpRestHelper::submitDeleteFriendToServer(
    const QString& localUid, const QString& friendUid, TextDone complete, QWidget* hudParentView)
{
    sendPass(QStringLiteral("submitDeleteFriendToServer"),
        QVariantMap { { "local_uid", text(localUid) }, { "friend_uid", text(friendUid) } }, std::move(complete),
        hudParentView);
}

void HttpRestHelper::submitGetRandomFindFriendsToServer(
    const QString& localUid, const QString& sex, const QString& online, UsersDone complete, QWidget* hudParentView)
{
    sendUsers(QStringLiteral("submitGetRandomFindFriendsToServer"),
        QVariantMap {
            { "local_uid", text(localUid) }, { "sex_condition", text(sex) }, { "online_condition", text(online) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitGetFriendInfoToServer(
    bool useMail, const QString& mail, const QString& uid, UserDone complete, QWidget* hudParentView)
{
    const QString method = QStringLiteral("submitGetFriendInfoToServer");
    const QString myUid = ImTokenSource::current().uid;
    if (!passesGuard(method, myUid, [complete] {
            if (complete)
                complete(false, nullptr, RestOutcome::Refused);
        }))
        return;
    const QVariantMap data { { "use_mail", useMail ? QStringLiteral("1") : QStringLiteral("0") },
        { "friend_mail", text(mail) }, { "friend_uid", text(uid) }, { "my_uid", myUid } };
    send(method, data, hudParentView, recordReply<UserEntity>(std::move(complete)));
}

void HttpRestHelper::submitInviteFriendToServer(const QString& receiverMail, const QString& localNick,
    const QString& localMail, const QString& localUid, TextDone complete, QWidget* hudParentView)
{
    sendPass(QStringLiteral("submitInviteFriendToServer"),
        QVariantMap { { "receiver_mail", text(receiverMail) }, { "local_nickname", text(localNick) },
            { "local_mail", text(localMail) }, { "local_uid", text(localUid) } },
        std::move(complete), hudParentView);
}
