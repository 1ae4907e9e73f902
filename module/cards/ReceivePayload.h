#pragma once
// The receive payload: the text of a user's payment QR code, and how a
// scanned text names the payee. Written as one compact JSON object with the
// members "type" ("tolvana_receive"), "email", "name", "id" (the e-mail when
// there is no id) and "v" (2), in this order, non-ASCII characters as
// themselves. Pure functions; any thread.
#include <QString>
#include <optional>

namespace cards {

struct ReceivePayload {
    static QString build(const QString& email, const QString& name, const std::optional<QString>& id);
    // The payee of a scanned text: the "email" member of a JSON object (of any
    // "type"), else the whole text when it is a bare e-mail address; none
    // otherwise.
    static std::optional<QString> emailOf(const QString& scanned);
    // The whole text matches ^[\w\-\.]+@([\w\-]+\.)+[\w\-]{2,4}$.
    static bool isEmailAddress(const QString& text);
};

} // namespace cards
