#pragma once
// The e-mail login's rules, apart from its widgets: the address check, the
// two field validators, and the token-expiry lines written to the log after a
// login (expiry and remaining time only: no account data, never the token).
// Messages come from the app string table of the page's engine.
#include "shell/AppStrings.h"

#include <QString>
#include <QStringList>

namespace shell {

struct LoginForm {
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kMaxCodeLength = 6;
    static constexpr int kMaxLocalPart = 64;
    static constexpr int kMaxAddress = 254;

    enum class Problem { none, emptyEmail, invalidEmail, emptyCode, badCode };

    // The address as every step uses it: typed blanks around it do not count.
    static QString normalizedEmail(const QString& typed);
    // A standard address: a dot-atom local part of at most 64 characters
    // ("+" and the other atom characters allowed), "@", a host name of dotted
    // labels (letters, digits, inner hyphens; at most 63 each) whose last label
    // is 2 or more letters, and at most 254 characters in all.
    static bool isValidEmail(const QString& email);
    static Problem checkEmail(const QString& typed);
    static Problem checkCode(const QString& typed);
    static QString message(Problem problem, const AppStrings& strings);
    // Empty when the field passes; the message to show under it otherwise.
    static QString validateEmail(const QString& typed, const AppStrings& strings = S());
    static QString validateCode(const QString& typed, const AppStrings& strings = S());
    // The send-code button's label for a countdown value.
    static QString sendCodeLabel(int countdown, const AppStrings& strings = S());
    // The log lines about a token's expiry at `nowMs`.
    static QStringList tokenExpiryLines(const QString& token, qint64 nowMs);
};

} // namespace shell
