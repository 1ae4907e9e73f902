#pragma once
// What the address list shows and sends, without widgets: the shown
// addresses and the first-load flag, the replies that change them, the
// fields of "make default", and the texts of its questions and refusals.
#include "Address.h"
#include "api/ApiReply.h"

namespace shop {

class AddressBook {
public:
    QList<Address> shown;
    bool loading = true;
    // The last load could not be read: with nothing shown, the page says the
    // load failed rather than that there are no addresses.
    bool failed = false;

    // A readable list replaces the shown one; anything else leaves it (a
    // failure goes to the debug log) and marks the load failed. The first
    // load ends either way.
    void applyList(const shellapi::ApiReply& reply);
    // Takes every shown entry with that id away at once.
    void remove(const QString& id);

    // The fields of making an address the default: its own values with the
    // flag "default" true; an absent region id is left out rather than sent
    // empty, so it cannot wipe a stored one. No street, no community id.
    static QJsonObject defaultFields(const Address& address);
    // 确认删除"<contact name>"的收货地址？
    static QString deleteQuestion(const Address& address);
    // The reply's "msg" as text, else the fallback.
    static QString refusalText(const QJsonObject& reply, const QString& fallback);
};

} // namespace shop
