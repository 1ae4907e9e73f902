#pragma once
// The remembered login of the legacy native login. Its two password fields are
// secrets: UserDefaultsToolKits keeps them in the Keychain, never in user defaults.
#include "im/base/RecordField.h"

#include <memory>

class LoginInfoToSave {
    TOLVANA_RECORD_PROPERTY(QString, loginName, setLoginName);
    TOLVANA_RECORD_PROPERTY(QString, loginPsw, setLoginPsw);
    TOLVANA_RECORD_PROPERTY(QString, loginPswCrypt, setLoginPswCrypt);

public:
    bool autoLogin() const { return autoLogin_; }
    void setAutoLogin(bool on) { autoLogin_ = on; }

    static std::shared_ptr<LoginInfoToSave> initWith(
        const QString& loginName, const QString& psw, const QString& pswCrypt);
    // The record's JSON text (all fields); a null text for nullptr.
    static QString toJSON(const std::shared_ptr<LoginInfoToSave>& info);
    // nullptr for a null text or one that is not a JSON object.
    static std::shared_ptr<LoginInfoToSave> fromJSON(const QString& json);

    static const QList<RecordField<LoginInfoToSave>>& recordFields();

private:
    bool autoLogin_ = true;
};
