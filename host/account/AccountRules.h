#pragma once
// What the native account screens (login, SMS code button, registration,
// password reset, invitation) decide, apart from their widgets: which input
// may be sent, and what a server's answer means. Each check returns the text
// to show, or an empty text when the input may go out. Texts come from the
// host catalogue. Plain values in, values out.
#include "im/client/UserRegisterDTO.h"

#include <QString>
#include <QVariant>
#include <memory>

class UserEntity;

class LoginRules {
public:
    static QString checkSmsLogin(const QString& phone, const QString& code);
    // automatic: the remembered encrypted password stands in for the typed one.
    static QString checkPasswordLogin(
        const QString& loginName, const QString& psw, bool automatic, const QString& pswCrypt);

    // A login reply read: the user when the server let the login in, else the
    // alert to show (an error alert, or an information alert for the
    // server's refusal codes).
    struct Reply {
        std::shared_ptr<UserEntity> user;
        QString alert;
        bool errorAlert = true;
    };
    static Reply readReply(bool success, const QVariant& value, const QString& loginName);
    static QString authedCodeText(const QString& authedCode, const QString& loginName);
};

class SmsCodeRules {
public:
    static constexpr int kCountdownSeconds = 60;

    // A request for a code: the refusal text, empty when it may go out.
    static QString checkRequest(bool waiting, const QString& bizType, const QString& phone);

    struct Reply {
        bool counting = false; // the code went out: count down
        QString alert; // a warning to show, when any
        bool offerRegister = false; // ask whether to register the number
    };
    static Reply readReply(bool success, const QString& returnText, const QString& bizType, const QString& phone);

    // Seconds left of the count-down started at sentMs (1 at the last tick);
    // 0 once 60 whole seconds have passed.
    static int remainingSeconds(qint64 sentMs, qint64 nowMs);
    static QString countdownTitle(int remaining);
};

class RegisterRules {
public:
    struct Form {
        bool needSMS = true;
        QString phone;
        QString sms;
        QString nickname;
        QString mail;
        QString psw;
        QString confirmPsw;
        bool hasReadTerms = false;
    };
    static QString check(const Form& form);
    // The form as sent: the e-mail in lower case, the sex as "1" or "0".
    static UserRegisterDTO formData(const Form& form, bool man);

    // The reply read: the new uid on success, else the message (empty when
    // the server's answer calls for none).
    struct Reply {
        QString newUid;
        QString message;
    };
    static Reply readReply(const QVariant& value, const UserRegisterDTO& sent);
};

class MailRules {
public:
    // The address typed, without white space at its ends.
    static QString cleaned(const QString& typed);
    // The refusal of an address (already cleaned) by the two catalogue
    // texts of the screen, empty when it may be sent.
    static QString check(const QString& mail, const QString& emptyKey, const QString& invalidKey);
};
