#pragma once
// How the screen hosts give out the product tokens held by the e-mail login
// client. Tokens are logged by their length only. Main thread only.
#include <QString>
#include <QVariant>
#include <functional>

class ProductTokens {
public:
    // The in-memory token unless it is null, empty or "N/A", else the stored
    // token under the same rule, else null.
    static QString authToken(const QString& logTag);
    // Whether authToken would give one, unlogged: a login of the host's own
    // IM login alone holds none, so no screen can reach the product account.
    static bool held();
    // The client's current refresh token (null when none).
    static QString refreshToken();
    // Refreshes on a global queue and answers on the main queue with the new
    // token, or null when there is no refresh token or the refresh failed.
    static void refresh(const QString& logTag, std::function<void(const QString& token)> done);
    // "updateTokens" {"token", "refreshToken"}: stores a non-empty token with the
    // given refresh token, or the current one when none is given.
    static bool update(const QVariantMap& args, const QString& logTag);
    // The token as a channel value: the text, or null.
    static QVariant asValue(const QString& token) { return token.isEmpty() ? QVariant() : QVariant(token); }
};
