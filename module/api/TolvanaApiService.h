#pragma once
// The module's client of the finance API: one per engine (instance()), holding
// a copy of the host's access token, sending it as a bearer token, refreshing
// it through the host ahead of its expiry and once after an HTTP 401 (single
// flight per engine), and asking the host for its login when the token cannot
// be renewed. Tokens are logged only by length and remaining time; bodies and
// query values are never logged. Main thread only.
#include "ApiReply.h"
#include "OrderedJson.h"
#include "os/Network.h"
#include "veneer/MethodChannel.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace veneer {
class EngineContext;
}

namespace shellapi {

class TolvanaApiService {
public:
    // Made by the engine context on first use; use instance().
    TolvanaApiService();
    ~TolvanaApiService();
    TolvanaApiService(const TolvanaApiService&) = delete;
    TolvanaApiService& operator=(const TolvanaApiService&) = delete;

    // The client of the current engine.
    static TolvanaApiService& instance();

    // Loads the token from the host and arms the proactive refresh.
    QCoro::Task<void> initTokenFromNative();

    // The operations. Each sends one request and hands back the whole reply
    // object, whatever its "code"; methods and paths come from
    // data/finance-operations.json. An optional value left as nullopt (or,
    // for the history filters, empty) is not sent at all.
    // User and login.
    QCoro::Task<ApiReply> getUserInfo();
    QCoro::Task<ApiReply> getEmailCode(QString email, QString event);
    QCoro::Task<ApiReply> loginWithEmailCode(
        QString code, QString email, std::optional<QString> inviteCode = std::nullopt);

    // Cards. The bodies of create, recharge, withdraw and remark are the caller's.
    QCoro::Task<ApiReply> getUserCardList();
    QCoro::Task<ApiReply> getCardTypes();
    QCoro::Task<ApiReply> getCardDetail(QString id);
    QCoro::Task<ApiReply> createCard(QJsonObject body);
    QCoro::Task<ApiReply> cardRecharge(QJsonObject body);
    QCoro::Task<ApiReply> cardWithdraw(QJsonObject body);
    QCoro::Task<ApiReply> queryCardCvv(QString cardId, QString captcha);
    QCoro::Task<ApiReply> updateCardRemark(QJsonObject body);
    QCoro::Task<ApiReply> getCardTransactionHistory(QString id, QString beginTime = {}, QString endTime = {});

    // Accounts and statements.
    QCoro::Task<ApiReply> getCashHistory(int page, QString channel = {}, QString beginTime = {}, QString endTime = {});
    QCoro::Task<ApiReply> getCashHistoryChannels();
    QCoro::Task<ApiReply> getKwoHistory(
        int page, int size, QString operate = {}, QString beginTime = {}, QString endTime = {});
    QCoro::Task<ApiReply> getKwoHistoryChannels();
    QCoro::Task<ApiReply> getWalletImportInfo();

    // Transfers and exchange; amounts travel as exact decimal texts.
    QCoro::Task<ApiReply> convertCoin(QString fromCurrency, QString toCurrency, QString amount, bool preTransfer);
    QCoro::Task<ApiReply> coinTransfer(QString toEmail, QString currency, QString amount, QString clientRequestId);
    QCoro::Task<ApiReply> walletWithdrawal(QString amount, QString toAddress, QString chain, QString captcha);

    // Global remittance.
    struct RfiInfo {
        QString rfiId;
        QString rfiValue;
    };
    QCoro::Task<ApiReply> getAvailableCurrencies();
    QCoro::Task<ApiReply> getTransferFields(
        QString payoutCurrency, QString transferType, QString payoutMethod, QString language);
    QCoro::Task<ApiReply> getTransactionPartiesHistory(
        QString payoutCurrency, QString transferTypeId, QString payoutMethodId, QString senderReciver);
    QCoro::Task<ApiReply> getExchangeRate(QString payoutCurrency, QString transferTypeId, QString payoutMethodId);
    QCoro::Task<ApiReply> createTransaction(JsonMembers body);
    QCoro::Task<ApiReply> getTransactionList(int page);
    // The order number is one path segment, percent-encoded.
    QCoro::Task<ApiReply> getTransactionDetail(QString orderNo);
    QCoro::Task<ApiReply> checkTransactionCompliance(QString orderNo);
    QCoro::Task<ApiReply> submitComplianceRfi(QString orderNo, QList<RfiInfo> rfiInfos);
    // Multipart upload of a local file; a file that cannot be read fails
    // without a request.
    QCoro::Task<ApiReply> uploadGlobalTransferFile(QString filePath);

    // Identity verification.
    QCoro::Task<ApiReply> getKycRegionList();
    QCoro::Task<ApiReply> getCityData(QString regionCode);
    QCoro::Task<ApiReply> getOccupationList(QString language);
    QCoro::Task<ApiReply> getKycDetail();
    QCoro::Task<ApiReply> getKycFreeCount();
    QCoro::Task<ApiReply> getKycStatus();
    // The form's texts under their keys ("bill_country_code" ... "gender");
    // "return_url" is always the web app's identity page.
    QCoro::Task<ApiReply> submitKycVerification(QHash<QString, QString> form);
    static QStringList kycFormKeys();

    // Announcements.
    QCoro::Task<ApiReply> getAnnouncementList();
    QCoro::Task<ApiReply> getAnnouncementDetail(QString id);

    QString token() const { return token_; }
    bool isRefreshing() const { return isRefreshing_; }
    bool hasProactiveRefresh() const { return proactiveArmed_; }
    // Delay of the armed proactive refresh (ms), for tests and logs.
    qint64 proactiveDelayMs() const { return proactiveDelayMs_; }

    // The lead before expiry at which the proactive refresh runs; nothing when
    // under 30 s remain (no refresh is armed then).
    static std::optional<qint64> proactiveDelayFor(qint64 remainingMs);

private:
    struct Request {
        QByteArray method;
        QString path;
        QList<std::pair<QString, QString>> query; // values as given, encoded when sent
        std::optional<QByteArray> body; // the JSON body as sent
        bool isRetry = false;
        QString uploadPath; // a multipart upload of this file instead of a JSON body
        QList<std::pair<QString, QString>> formFields;
    };

    // A request of the named operation, with its method and path from the table.
    static Request op(const char* name, QList<std::pair<QString, QString>> query = {},
        std::optional<QJsonObject> body = std::nullopt);
    static void addOptional(Request& request, const QString& key, const QString& value);

    QCoro::Task<ApiReply> send(Request request);
    QCoro::Task<ApiReply> attempt(const Request& request);
    QCoro::Task<void> ensureTokenLoaded();
    QCoro::Task<bool> tryRefreshToken();
    QCoro::Task<bool> tryRefreshTokenSteps(QString oldToken);
    QCoro::Task<void> doProactiveRefresh();
    QCoro::Task<void> navigateToLogin();
    QCoro::Task<QString> hostToken(const QString& method, bool* failed = nullptr);
    void scheduleProactiveRefresh(const QString& token);
    void cancelProactiveRefresh();
    static void logTokenExpiry(const QString& token, const QString& tag);

    veneer::EngineContext* context_ = nullptr;
    veneer::MethodChannel channel_;
    std::unique_ptr<net::AccessManager> http_;
    QString baseUrl_;
    int timeoutMs_ = 30000;
    QString token_;
    bool isRefreshing_ = false;
    quint64 proactiveGeneration_ = 0;
    bool proactiveArmed_ = false;
    qint64 proactiveDelayMs_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace shellapi
