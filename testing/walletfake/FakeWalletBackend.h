#pragma once
// The wallet back end on loopback, for tests and scripts/run: the signed form
// POSTs of the wallet (banners, dapp directory, transaction lists, coin
// rates, address registration and the four static tables). It checks each
// request's signature with the shared secret (strict mode answers a bad one
// with code "401" and nothing else) and can answer badly on purpose: HTTP 500,
// code 0, a body that is not JSON, HTTP 429, or late.
#include "httpfake/HttpServer.h"
#include "walletfake/NodeHistory.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QUrlQuery>
#include <map>
#include <memory>
#include <optional>

namespace fakewallet {

// The hosts the sample tables name: the Tron node, the pictures' and the
// explorers' bases. A local world gives its own (loopback only); the
// defaults name hosts that do not exist.
struct SampleHosts {
    QString tronRpc = QStringLiteral("http://127.0.0.1:9");
    QString pictures = QStringLiteral("https://icons.local");
    QString explorer = QStringLiteral("https://scan.local");
    QString tronExplorer = QStringLiteral("https://tronscan.local");
    // The Solana and Sui nodes; their chains are in the tables only when given.
    QString solanaRpc;
    QString suiRpc;
};

class FakeWalletBackend {
public:
    // The sample chain table's EVM network (the world's node).
    static inline const QString kLocalEvmName = QStringLiteral("Local EVM");
    static inline const QString kBanners = QStringLiteral("/api/banner/list");
    static inline const QString kDapps = QStringLiteral("/api/find/list");
    static inline const QString kTxList = QStringLiteral("/api/transaction/list");
    static inline const QString kRates = QStringLiteral("/api/rate/list");
    static inline const QString kSaveAddress = QStringLiteral("/api/transaction/saveUserAddress");
    static inline const QString kStaticTables = QStringLiteral("/api/config/list");

    enum class Answer { Normal, Http500, CodeZero, NotJson, TooManyRequests };

    FakeWalletBackend(fakehttp::HttpServer& server, QString secret);

    // Refuse requests whose signature does not match (on by default).
    void setStrict(bool strict) { strict_ = strict; }
    // The next `times` requests on path answer this way (-1: until changed).
    void setAnswer(const QString& path, Answer answer, int times = -1);
    // Answers on path (every path when empty) come ms late.
    void setSlow(const QString& path, int ms) { server_.setDelayMs(path, ms); }

    // The "data" of the static tables reply ({"1": coins, "2": chains, ...}).
    void setStaticTables(const QJsonObject& data) { staticTables_ = data; }
    void setBanners(const QJsonArray& banners) { banners_ = banners; }
    void setDappData(const QJsonValue& data) { dapps_ = data; }
    // Transaction entries for an address on a back-end chain id.
    void setTransactions(const QString& scnId, const QString& address, const QJsonArray& entries);
    // The transaction lists of a back-end chain id are what this EVM node
    // holds for the address from the asked block on (see NodeHistory), as the
    // real back end indexes its chains; set lists answer for the others.
    void readHistoryFrom(const QString& scnId, const QString& rpcUrl);
    // The same from another chain's node (SolanaHistory, TronHistory, SuiHistory).
    void readHistoryFrom(const QString& scnId, std::unique_ptr<ChainHistory> history);
    // Coin id to rate object; snakeCase serves them under "coin_rate".
    void setRates(const QJsonObject& rates, bool snakeCase = false);

    // The forms of accepted saveUserAddress requests, in order.
    QList<QUrlQuery> savedAddresses() const { return saved_; }
    // Requests refused or noticed for a bad signature.
    int badSignatures() const { return badSignatures_; }
    // The decoded form of the last request on path.
    QUrlQuery lastForm(const QString& path) const { return lastForms_.value(path); }

    // Upper-case hex MD5 of the sorted "k=v" pairs (without "sign") joined by
    // "&", followed by the secret.
    static QString signatureOf(const QUrlQuery& form, const QString& secret);
    // A small set of tables: an EVM chain (scn id "11", network id as given,
    // node rpcUrl), a Tron chain ("12"), the Solana ("13") and Sui ("14")
    // chains when their nodes are given, one coin and its association on the EVM
    // chain (contract as given) and two currencies. Chains use camel-case
    // keys and the rest snake-case keys, as the real back end mixes them.
    // The hosts the tables name: see SampleHosts.
    static QJsonObject sampleTables(const QString& rpcUrl, qint64 networkId, const QString& tokenContract,
        const SampleHosts& hosts = SampleHosts());
    // A small dapp directory whose dapps are the two pages this server shows
    // under "/dapp/" (see serveDappPages): a banner, a popular entry and a
    // "DeFi" group, all on baseUrl.
    static QJsonObject sampleDapps(const QString& baseUrl);
    // Serves "/dapp/demo" and "/dapp/second": small pages with a title. The
    // demo page also links what a browser tab answers for a page: the
    // members' page behind HTTP Basic authentication ("/dapp/members", user
    // kMembersUser, password kMembersPassword), a file the page downloads
    // ("/dapp/files/guide.txt") and a picture ("/dapp/files/logo.svg").
    void serveDappPages();
    // The translation service's element script ("/translate_a/element.js"),
    // for these pages: served with them.
    void serveTranslator();
    static constexpr char kMembersUser[] = "demo";
    static constexpr char kMembersPassword[] = "members";

private:
    fakehttp::Response handle(const QString& path, const fakehttp::Request& request);
    // The refusal of a request whose signature does not match, in strict mode.
    std::optional<fakehttp::Response> refused(const QString& path, const fakehttp::Request& request);
    void listTransactions(const fakehttp::Request& request, const fakehttp::HttpServer::Answer& reply);
    fakehttp::Response answer(const QString& path, const QJsonValue& data);

    fakehttp::HttpServer& server_;
    QString secret_;
    bool strict_ = true;
    struct Rule {
        Answer answer = Answer::Normal;
        int times = -1;
    };
    QHash<QString, Rule> rules_;
    QJsonObject staticTables_;
    QJsonArray banners_;
    QJsonValue dapps_;
    QHash<QString, QJsonArray> transactions_;
    std::map<QString, std::unique_ptr<ChainHistory>> histories_; // by scn id
    QSet<QString> evmChains_; // scn ids whose lists are of EVM addresses
    QJsonObject rates_;
    bool snakeRates_ = false;
    QList<QUrlQuery> saved_;
    int badSignatures_ = 0;
    QHash<QString, QUrlQuery> lastForms_;
};

} // namespace fakewallet
