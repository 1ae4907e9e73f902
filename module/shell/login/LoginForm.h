#pragma once
// The e-mail login's rules, apart from its widgets: the address check, the
// two field validators, and the token-expiry lines written to the log after a
// login (expiry and remaining time only: no account data, never the token).
#include <QString>
#include <QStringList>

namespace shell {

struct LoginForm {
    static constexpr int kCountdownSeconds = 60;
    static constexpr int kMaxCodeLength = 6;

    static bool isValidEmail(const QString& email);
    // Empty when the field passes; the message to show under it otherwise.
    static QString validateEmail(const QString& typed);
    static QString validateCode(const QString& typed);
    // The send-code button's label for a countdown value.
    static QString sendCodeLabel(int countdown);
    // The log lines about a token's expiry at `nowMs`.
    static QStringList tokenExpiryLines(const QString& token, qint64 nowMs);
};

} // namespace shell
