#include "account/AccountRules.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/ORUToolKits.h"
#include "im/base/UserEntity.h"
#include "os/JsonRead.h"

#include <QJsonDocument>

namespace {
QString text(const QString& key)
{
    return LanguageManager::sharedManager().localizedString(key);
}

QString text(const char* key)
{
    return text(QString::fromLatin1(key));
}

// The phone rows shared by the SMS login, the code button and the registration.
QString checkPhone(const QString& phone)
{
    if (BasicTool::isStringEmpty(phone))
        return text("account_phone_empty");
    if (!BasicTool::verifyChineseMainlandPhone(phone))
        return text("account_phone_invalid");
    return {};
}

QJsonObject objectOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return QJsonDocument::fromJson(value.toString().toUtf8()).object();
    return QJsonObject::fromVariantMap(value.toMap());
}
} // namespace

QString LoginRules::checkSmsLogin(const QString& phone, const QString& code)
{
    if (const QString refusal = checkPhone(phone); !refusal.isEmpty())
        return refusal;
    if (BasicTool::isStringEmpty(code))
        return text("account_sms_empty");
    return {};
}

QString LoginRules::checkPasswordLogin(
    const QString& loginName, const QString& psw, bool automatic, const QString& pswCrypt)
{
    // Only an empty name is refused here: white space goes on to the account check.
    if (loginName.isEmpty())
        return text("login_native_name_empty");
    if (BasicTool::isStringEmpty(automatic ? pswCrypt : psw))
        return text("login_native_psw_empty");
    if (!BasicTool::isFullNumber(loginName) && !BasicTool::isValidEmail(loginName))
        return text("login_native_account_invalid");
    return {};
}

QString LoginRules::authedCodeText(const QString& authedCode, const QString& loginName)
{
    static const QStringList known { "-1", "-2", "-3", "-4", "-5", "-6" };
    if (!known.contains(authedCode))
        return text("login_native_authed_unknown").arg(authedCode);
    const QString message = text(QStringLiteral("login_native_authed") + authedCode);
    return authedCode == QLatin1String("-4") ? message.arg(loginName) : message;
}

LoginRules::Reply LoginRules::readReply(bool success, const QVariant& value, const QString& loginName)
{
    Reply reply;
    if (!success) {
        reply.alert = text("general_http_reponse_exception");
        return reply;
    }
    if (!value.isValid() || value.isNull()) {
        reply.alert = text("login_native_no_return");
        return reply;
    }
    const QJsonObject returned = objectOf(value);
    if (returned.contains(QLatin1String("authed_info"))) {
        // "authed_info" comes as a JSON object or as its text.
        const QJsonObject authed = objectOf(returned.value(QLatin1String("authed_info")).toVariant());
        reply.user
            = authed.isEmpty() ? nullptr : ORUToolKits::fromDictionaryToObject<UserEntity>(authed.toVariantMap());
        if (!reply.user || reply.user->user_uid().isEmpty()) {
            reply.user = nullptr;
            reply.alert = text("login_form_error_psw_message");
        }
        return reply;
    }
    reply.errorAlert = false;
    reply.alert
        = authedCodeText(JsonRead::text(returned, QStringLiteral("authed_code")).value_or(QString()), loginName);
    return reply;
}

QString SmsCodeRules::checkRequest(bool waiting, const QString& bizType, const QString& phone)
{
    if (waiting)
        return text("sms_waiting");
    if (bizType.isEmpty())
        return text("sms_biz_missing");
    return checkPhone(phone);
}

SmsCodeRules::Reply SmsCodeRules::readReply(
    bool success, const QString& returnText, const QString& bizType, const QString& phone)
{
    Reply reply;
    if (!success || returnText.isEmpty()) {
        reply.alert = text("sms_request_failed");
        return reply;
    }
    const QJsonObject returned = QJsonDocument::fromJson(returnText.toUtf8()).object();
    const QString code = JsonRead::text(returned, QStringLiteral("code")).value_or(QString());
    const QString desc = JsonRead::text(returned, QStringLiteral("desc")).value_or(QString());
    const bool login = bizType == QLatin1String("0");
    const bool registering = bizType == QLatin1String("1");
    if (code == QLatin1String("1"))
        reply.counting = true;
    else if (code == QLatin1String("-3"))
        reply.alert = text("sms_phone_invalid_retry");
    else if (code == QLatin1String("-2"))
        reply.offerRegister = login;
    else if (code == QLatin1String("-1") && registering)
        reply.alert = text("sms_already_registered").arg(phone);
    else if (code == QLatin1String("0"))
        reply.alert = desc == QLatin1String("isv.BUSINESS_LIMIT_CONTROL") ? text("sms_limit")
                                                                          : text("sms_send_failed").arg(desc);
    return reply;
}

int SmsCodeRules::remainingSeconds(qint64 sentMs, qint64 nowMs)
{
    const qint64 elapsed = qMax<qint64>(0, (nowMs - sentMs) / 1000);
    return elapsed > kCountdownSeconds - 1 ? 0 : int(kCountdownSeconds - elapsed);
}

QString SmsCodeRules::countdownTitle(int remaining)
{
    return text("sms_countdown").arg(remaining);
}

QString RegisterRules::check(const Form& f)
{
    if (f.needSMS) {
        if (const QString refusal = checkPhone(f.phone); !refusal.isEmpty())
            return refusal;
        if (BasicTool::isStringEmpty(f.sms))
            return text("account_sms_empty");
    }
    if (BasicTool::isStringEmpty(f.nickname))
        return text("register_nickname_empty");
    if (BasicTool::isStringEmpty(f.mail))
        return text("register_mail_empty");
    if (!BasicTool::isValidEmail(BasicTool::trim(f.mail)))
        return text("register_mail_invalid");
    if (BasicTool::isStringEmpty(f.psw))
        return text("register_psw_empty");
    if (f.psw.size() <= 5)
        return text("register_psw_short");
    if (f.psw.size() >= 17)
        return text("register_psw_long");
    if (!f.needSMS && f.psw != f.confirmPsw)
        return text("register_psw_mismatch");
    if (!f.hasReadTerms)
        return text("register_terms_unread");
    return {};
}

UserRegisterDTO RegisterRules::formData(const Form& f, bool man)
{
    UserRegisterDTO dto;
    dto.setNeadPhone(f.needSMS);
    dto.setPhoneNum(f.phone);
    dto.setPhoneSms(f.sms);
    dto.setNickname(f.nickname);
    dto.setUser_mail(f.mail.toLower());
    dto.setUser_psw(f.psw);
    dto.setUser_sex(man ? QStringLiteral("1") : QStringLiteral("0"));
    return dto;
}

RegisterRules::Reply RegisterRules::readReply(const QVariant& value, const UserRegisterDTO& sent)
{
    Reply reply;
    if (value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QString) {
        reply.message = text("register_failed_unknown");
        return reply;
    }
    const QJsonObject returned = objectOf(value);
    if (returned.isEmpty()) {
        reply.message = text("register_failed_unknown");
        return reply;
    }
    const QString newUid = JsonRead::text(returned, QStringLiteral("new_uid")).value_or(QString());
    if (BasicTool::getIntValue(newUid) >= 1) {
        reply.newUid = QString::number(BasicTool::getIntValue(newUid));
        return reply;
    }
    if (newUid == QLatin1String("-4"))
        reply.message = text("register_phone_invalid").arg(sent.phoneNum());
    else if (newUid == QLatin1String("-3"))
        reply.message = text("register_phone_taken").arg(sent.phoneNum());
    else if (newUid == QLatin1String("-2"))
        reply.message = text("register_sms_invalid").arg(sent.phoneSms());
    else if (newUid == QLatin1String("-1"))
        reply.message = text("register_mail_invalid_server").arg(sent.user_mail());
    else if (newUid == QLatin1String("0"))
        reply.message = text("register_mail_taken").arg(sent.user_mail());
    return reply;
}

QString MailRules::cleaned(const QString& typed)
{
    return BasicTool::trim(typed);
}

QString MailRules::check(const QString& mail, const QString& emptyKey, const QString& invalidKey)
{
    if (BasicTool::isStringEmpty(mail))
        return text(emptyKey);
    if (!BasicTool::isValidEmail(mail))
        return text(invalidKey);
    return {};
}
