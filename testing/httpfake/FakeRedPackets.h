#pragma once
// The IM server's red-packet service for loopback tests: packets made by the
// create call start unpaid (status 0) and are paid from the sender's product
// account; claims are decided here, once per user, and only by who may claim
// (the receiver of a one-to-one packet, a member of the group, the chosen
// member of an exclusive packet). Shares are split on the server: equal for a
// normal packet, random for a lucky one, and they add up to the total exactly
// (fixed point, 10^-8 units). With a finance API set, the payment and every
// claim move money there (the sender pays, the claimer is credited, both
// through the product tokens the calls carry); without one, packets are paid
// at once and no money moves. A creation is answered once its payment is
// decided, as the operator's server does: a debit the account refuses
// ("余额不足") refuses the creation, and the packet's status carries that
// failed debit ("pay_error"). A packet in force expires when its time is up
// (24 hours unless set) with shares left: its status is 3 from then on, and
// what nobody claimed goes back to the sender's account ("/api/redpacket/refund"
// with the sender's product token). Main thread.
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace fakehttp {

class FakeRedPackets {
public:
    // Who may claim: members of a group (the server's group list).
    using MembersOf = std::function<QStringList(const QString& gid)>;
    explicit FakeRedPackets(MembersOf membersOf);

    // The finance API that pays and credits (empty: no money moves).
    void setFinance(const QUrl& baseUrl) { finance_ = baseUrl; }
    QUrl finance() const { return finance_; }
    // Claim and expiry times (the wall clock unless set).
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
    // How long a packet can be claimed after it came in force (24 hours
    // unless set); packets already in force keep the time they had.
    void setLifetimeMs(qint64 ms) { lifetimeMs_ = ms; }
    static constexpr qint64 kDefaultLifetimeMs = 24 * 3600 * 1000;

    // The calls, by action (0 create, 5 status, 7 claim, 8 records): the
    // returnValue object of each; a creation's goes to done once the
    // payment is decided (at once without a finance API).
    void create(const QString& actor, const QJsonObject& data, std::function<void(const QJsonObject&)> done);
    QJsonObject status(const QString& actor, const QJsonObject& data);
    QJsonObject claim(const QString& actor, const QJsonObject& data);
    QJsonObject records(const QJsonObject& data) const;

    // Expires every packet in force whose time is up (the calls do this
    // first, and a timer at each packet's end).
    void expireDue();
    // Test hooks: ends a packet's time (status 3 and the rest back to the
    // sender, unless every share is taken); marks it paid or refused without
    // the finance API.
    void expire(const QString& packetId);
    void setPaid(const QString& packetId, bool paid);
    // The packet as the server keeps it (no tokens); empty when unknown.
    QJsonObject packet(const QString& packetId) const;
    QStringList packetIds() const { return order_; }

    // The packets as JSON, for a later run to start from; restoring replaces them.
    QJsonObject saveState() const;
    void restoreState(const QJsonObject& state);

    // Decimal text <-> 10^-8 units (plain digits, one point, at most 8 decimals).
    static std::optional<qint64> units(const QString& text);
    static QString text(qint64 units);

private:
    struct Packet {
        QJsonObject fields; // as created, without the token
        QString senderToken;
        int status = 0;
        QList<qint64> shares; // still to take, in order
        QJsonArray claims; // [record id, uid, amount, time ms]
        qint64 endsMs = 0; // when it expires, once in force
    };
    // Puts a packet in force from now until its time is up.
    void inForce(const QString& id);
    // Sets the timer for the first packet in force to end (none: stopped).
    void armExpiry();
    void refundRest(const QString& id);
    void pay(const QString& id, std::function<void(const QJsonObject&)> done);
    void credit(const QString& id, const QString& claimerToken, qint64 amount);
    void post(const QString& path, const QString& token, const QJsonObject& body,
        std::function<void(bool ok, const QString& msg)> done);

    MembersOf membersOf_;
    QUrl finance_;
    std::function<qint64()> nowMs_;
    qint64 lifetimeMs_ = kDefaultLifetimeMs;
    QHash<QString, Packet> packets_;
    QStringList order_;
    int serial_ = 0;
    QNetworkAccessManager nam_;
    QTimer expiry_;
};

} // namespace fakehttp
