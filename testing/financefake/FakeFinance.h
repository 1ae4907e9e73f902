#pragma once
// The finance API on loopback, for tests and scripts/run: e-mail codes, the
// code login (registering a new address on its first login) and the token
// refresh, and every account operation over a ledger whose balances, cards
// and statements change as money moves (FakeLedger). Requests act for the
// user of their bearer token ("account" claim), or for defaultEmail() without
// one. Also serves the shop's two payment routes, paid from the same ledger
// once the user "pays in the wallet" (payOrder, or a POST to the order's
// payment link, "/pay/<order id>", as the payer's wallet does). Issues JWT-shaped tokens with
// "exp", "iat", "user_id" and "account". Can require a valid bearer token and
// answer chosen statuses, codes, bodies or delays on any route.
#include "FakeLedger.h"
#include "httpfake/HttpServer.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <functional>
#include <optional>

namespace fakefinance {

class FakeFinance {
public:
    static inline const QString kEmailCode = QStringLiteral("/api/email/code");
    static inline const QString kLogin = QStringLiteral("/api/user/register/login");
    static inline const QString kRefresh = QStringLiteral("/api/token/refresh");

    static inline const QString kShopCreate = QStringLiteral("/payment/tolvana/create");
    static inline const QString kShopQuery = QStringLiteral("/payment/tolvana/query");
    static inline const QString kTransactionDetailPrefix = QStringLiteral("/api/transaction/");

    explicit FakeFinance(fakehttp::HttpServer& server);

    FakeLedger& ledger() { return ledger_; }
    // The user of requests without a token.
    static QString defaultEmail() { return QStringLiteral("user@tolvana.test"); }
    // The user a request acts for: the account of its valid token, else
    // defaultEmail(); allowed says whether the request may go on.
    QString userOf(const fakehttp::Request& request, bool* allowed) const;
    // The next `times` requests on path answer HTTP 200 with this "code" and "msg".
    void failNextWithCode(const QString& path, int code, const QString& msg = {}, int times = 1);
    // The next `times` requests on path are carried out (money moves as they
    // ask), and then answered with this status and no body, as when the
    // answer is lost on its way back; `then` runs once each is carried out.
    void loseNextReply(const QString& path, int status = 504, int times = 1, std::function<void()> then = {})
    {
        lost_.insert(path, { status, {}, times, std::move(then) });
    }
    // Holds every answer on path back by ms of real time (0: none).
    void setDelayMs(const QString& path, int ms) { server_.setDelayMs(path, ms); }

    // Announcements, newest first; the list answers the first `size` of them.
    void setAnnouncements(const QJsonArray& items) { announcements_ = items; }
    QJsonArray announcements() const { return announcements_; }
    // The compliance requests still open for a remittance order.
    void setOpenRfis(const QString& orderNo, const QJsonArray& rfis) { rfis_.insert(orderNo, rfis); }
    QJsonObject remittance(const QString& orderNo) const { return remittances_.value(orderNo); }
    QList<QJsonObject> uploads() const { return uploads_; }
    // The order's review state ("pending", "submitted", ...) as a test sets
    // it; without one it is "pending" while requests are open, else as the
    // remittance clock has it (below). A submission keeps the answers.
    void setComplianceStatus(const QString& orderNo, const QString& status)
    {
        complianceStatus_.insert(orderNo, status);
    }
    // The remittance clock: with a step above 0 an order moves on by one
    // state a step: under review ("submitted") while "pending", then
    // approved and "processing", "bank_processing" and "completed", counted
    // from its booking, or from its documents' submission while requests
    // were open (with requests open it waits, "pending"). With none (0, the
    // default) an order keeps the state it was booked in, and its review is
    // "approved", or "submitted" once documents came in.
    void setRemittanceStep(qint64 ms) { remittanceStepMs_ = ms; }
    QJsonArray submittedRfis(const QString& orderNo) const { return submittedRfis_.value(orderNo); }
    QStringList remittanceOrders() const { return remittanceOrder_; }
    // Red packets: the IM server pays a packet from the sender's account
    // ("/api/redpacket/pay") and credits each claim from what the packet
    // holds ("/api/redpacket/claim"), each with the user's own valid token;
    // a claimer is credited once per packet and never beyond its total; an
    // expired packet's rest goes back to its payer ("/api/redpacket/refund").
    // What a packet still holds (none for an unknown packet).
    std::optional<QString> packetLeft(const QString& packetId) const;

    // Identity verification. The status query answers the state the last
    // create left (a session not started yet), or what a test sets; the
    // region, province and occupation lists have defaults in the back end's
    // shapes. Each create is kept with the session address it answered.
    void setKycStatus(const QJsonObject& data) { kycStatus_ = data; }
    void setKycFreeCount(const QJsonValue& count) { kycFree_ = count; }
    void setKycDetail(const QJsonObject& detail) { kycDetail_ = detail; }
    void setKycCountries(const QJsonArray& countries) { kycCountries_ = countries; }
    void setKycProvinces(const QString& regionCode, const QJsonArray& provinces)
    {
        kycProvinces_.insert(regionCode, provinces);
    }
    void setKycOccupations(const QJsonArray& occupations) { kycOccupations_ = occupations; }
    QList<QJsonObject> kycCreates() const { return kycCreates_; }

    // Shop orders: an order to pay, the user paying it in the wallet (moves
    // the money; FAILED when the balance is short), and scripted answers of
    // the status query ("PENDING", "success", ...), taken one per query
    // before the order's real state.
    void addShopOrder(const QString& orderId, const QString& amount, const QString& currency = QStringLiteral("USDT"),
        const QString& email = {});
    QString payOrder(const QString& orderId);
    void scriptPaymentStatuses(const QString& orderId, const QStringList& statuses)
    {
        scripted_.insert(orderId, statuses);
    }
    QString paymentStatus(const QString& orderId) const { return orders_.value(orderId).status; }
    int paymentsCreated(const QString& orderId) const { return orders_.value(orderId).created; }

    // Called with (email, code) whenever a code is "mailed".
    void setCodeSink(std::function<void(const QString&, const QString&)> sink) { sink_ = std::move(sink); }
    // The code mailed next (a random six-digit code when empty).
    void setNextCode(const QString& code) { nextCode_ = code; }
    // Where the identity check's verification pages are ("<base>/verify/<order>");
    // this server's own address when empty.
    void setVerificationPageBase(const QString& base) { verificationBase_ = base; }
    // Seconds of validity of the tokens issued from now on.
    void setTokenLifetime(qint64 seconds) { lifetime_ = seconds; }
    // Replies of the login without "refresh_token".
    void setOmitRefreshToken(bool omit) { omitRefresh_ = omit; }
    // The next `times` requests on path get this status with the body given.
    void failNext(const QString& path, int status, const QByteArray& body = {}, int times = 1);
    // Whether the code request needs "Authorization: Bearer <an issued token>".
    void setRequireBearer(bool on) { requireBearer_ = on; }
    // Whether a request acting on an account needs a live token: without one
    // (none, one never issued, revoked, or past its "exp") it gets 401, as the
    // operator's server answers, instead of acting for defaultEmail().
    void setRequireToken(bool on) { requireToken_ = on; }
    // Whether the token was issued here, is not revoked and has not expired.
    bool isLive(const QString& token) const;
    // Issues a token pair as a login of this address would.
    QJsonObject issueTokens(const QString& email);
    // Makes a token unusable (the server then answers 401 to it).
    void revoke(const QString& token) { validTokens_.remove(token); }

    // Registered addresses, live tokens and the money (the ledger, shop
    // payments, red packets, remittances and transfers) as JSON, for a later
    // run to start from; restoring replaces them.
    QJsonObject saveState() const;
    void restoreState(const QJsonObject& state);

    QString lastCodeFor(const QString& email) const { return codes_.value(email.toLower()); }
    QJsonObject lastLoginBody() const { return lastLoginBody_; }
    QStringList registeredEmails() const { return users_.keys(); }
    QList<QByteArray> authorizationsSeen() const { return authorizations_; }

    static QString makeToken(const QJsonObject& payload);
    // The card types the catalogue offers.
    static QJsonArray cardTypes();

private:
    using Handler = std::function<fakehttp::Response(const fakehttp::Request&, const QString& email)>;
    // A route with the failure switches, the bearer check and the request's user.
    void serve(const QByteArray& method, const QString& path, Handler handler);
    void addAccountRoutes();
    void addCardRoutes();
    // The card moves and remarks (addCardRoutes), the catalogue, card opening,
    // card list, security data and statements (FakeFinanceCards.cpp).
    void addCardCatalogueRoutes();
    void addMoveRoutes();
    void addRemittanceRoutes();
    void addKycRoutes();
    void addShopRoutes();
    void addRedPacketRoutes();
    void servePayLink(const QString& orderId);
    // Serves the link that reports the check `orderNo` of `email` finished; its address.
    QString serveKycDone(const QString& orderNo, const QString& email);
    fakehttp::Response transactionDetail(const fakehttp::Request& request);
    // The review state and the order state of a remittance now; settling
    // writes the order's state into it.
    QString complianceOf(const QString& orderNo) const;
    void settle(const QString& orderNo);
    fakehttp::Response emailCode(const fakehttp::Request& request);
    fakehttp::Response login(const fakehttp::Request& request);
    fakehttp::Response refresh(const fakehttp::Request& request);
    bool takeFailure(const QString& path, fakehttp::Response* response);

    struct FailureRule {
        int status = 0;
        QByteArray body;
        int times = 0;
        std::function<void()> then;
    };

    std::function<void(const QString&, const QString&)> sink_;
    QString nextCode_;
    qint64 lifetime_ = 7 * 24 * 3600;
    bool omitRefresh_ = false;
    bool requireBearer_ = false;
    bool requireToken_ = false;
    QHash<QString, FailureRule> failures_;
    QHash<QString, FailureRule> lost_;
    QHash<QString, QString> codes_; // email (lower case) -> code
    QHash<QString, int> users_; // email (lower case) -> user id
    QHash<QString, QString> refreshTokens_; // refresh token -> email
    QSet<QString> validTokens_;
    QJsonObject lastLoginBody_;
    QList<QByteArray> authorizations_;
    int serial_ = 0;

    struct ShopOrder {
        QString email;
        qint64 amount = 0;
        QString currency;
        QString status = QStringLiteral("PENDING");
        QString tradeNo;
        int created = 0;
    };
    fakehttp::HttpServer& server_;
    FakeLedger ledger_;
    QJsonArray announcements_;
    QHash<QString, QJsonArray> rfis_;
    QHash<QString, QString> complianceStatus_;
    QHash<QString, QJsonArray> submittedRfis_;
    QHash<QString, QString> reviewFrom_; // order number -> when its documents came in (ISO)
    qint64 remittanceStepMs_ = 0;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTimeUtc(); };
    QHash<QString, QJsonObject> remittances_; // order number -> order
    QStringList remittanceOrder_; // order numbers, oldest first
    QHash<QString, QString> remittanceRequests_; // request_id -> order number
    QHash<QString, QJsonObject> transfers_; // client_request_id -> reply data
    // Money of paid red packets, held until claimed.
    struct PacketEscrow {
        QString payer;
        QString currency;
        qint64 left = 0;
        QSet<QString> claimers; // e-mail addresses (lower case)
    };
    QHash<QString, PacketEscrow> packets_; // packet id -> escrow
    QList<QJsonObject> uploads_;
    QJsonObject kycStatus_;
    QJsonValue kycFree_ = 1;
    QJsonObject kycDetail_;
    QJsonArray kycCountries_;
    QHash<QString, QJsonArray> kycProvinces_;
    QJsonArray kycOccupations_;
    QList<QJsonObject> kycCreates_;
    QHash<QString, ShopOrder> orders_;
    QHash<QString, QStringList> scripted_;
    int moveSerial_ = 0;
    QString verificationBase_;
};

} // namespace fakefinance
