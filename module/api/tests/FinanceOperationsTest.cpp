#include "ApiRun.h"

#include <QFile>
#include <QJsonArray>

using apitest::ApiRun;
using Op = std::function<QCoro::Task<ApiReply>(TolvanaApiService&)>;

namespace {

using Query = QList<std::pair<QString, QString>>;

struct Shape {
    const char* what;
    Op op;
    QByteArray method;
    QByteArray path; // as sent, still percent-encoded
    Query query; // every key sent, with its value
    QJsonObject body; // empty: no JSON body checked
};

Query sorted(Query q)
{
    std::sort(q.begin(), q.end());
    return q;
}

Query queryOf(const fakehttp::Request& request)
{
    Query out;
    for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded))
        out.append({ key, value });
    return sorted(out);
}

QByteArray pathOf(const fakehttp::Request& request)
{
    const int q = request.target.indexOf('?');
    return q < 0 ? request.target : request.target.left(q);
}

} // namespace

// Each operation's request exactly as the finance API expects it: method,
// path, the query keys sent (optional ones only when given), the JSON body.
TEST(FinanceOperations, RequestShapes)
{
    ApiRun run;
    run.authTokens = { run.valid() };
    Config::instance().set(QStringLiteral("finance.webAppHost"), QStringLiteral("https://web.example/"));
    QHash<QString, QString> kyc;
    for (const QString& key : TolvanaApiService::kycFormKeys())
        kyc.insert(key, key + QStringLiteral("-value"));
    QJsonObject kycBody;
    for (const QString& key : TolvanaApiService::kycFormKeys())
        kycBody.insert(key, key + QStringLiteral("-value"));
    kycBody.insert("return_url", "https://web.example/#/card/Kyc?ifFromKyc=1");

    const QList<Shape> shapes {
        { "user info", [](auto& a) { return a.getUserInfo(); }, "GET", "/api/user/usertoken", {}, {} },
        { "login without invite", [](auto& a) { return a.loginWithEmailCode("1", "x@y.co", QString()); }, "POST",
            "/api/user/register/login", {}, { { "email", "x@y.co" }, { "captcha", "1" }, { "device", "iOS" } } },
        { "card list", [](auto& a) { return a.getUserCardList(); }, "GET", "/api/user/card/list", {}, {} },
        { "card types", [](auto& a) { return a.getCardTypes(); }, "POST", "/api/card/type", {}, {} },
        { "card detail", [](auto& a) { return a.getCardDetail("7"); }, "GET", "/api/user/card/detail",
            { { "id", "7" } }, {} },
        { "create card", [](auto& a) { return a.createCard({ { "card_type_id", 1 }, { "kwo_amount", "0" } }); }, "POST",
            "/api/card/create", {}, { { "card_type_id", 1 }, { "kwo_amount", "0" } } },
        { "recharge", [](auto& a) { return a.cardRecharge({ { "card_id", 1 }, { "amount", "10.00" } }); }, "POST",
            "/api/card/recharge", {}, { { "card_id", 1 }, { "amount", "10.00" } } },
        { "withdraw", [](auto& a) { return a.cardWithdraw({ { "card_id", 1 }, { "amount", "1" } }); }, "POST",
            "/api/card/withdraw", {}, { { "card_id", 1 }, { "amount", "1" } } },
        { "cvv", [](auto& a) { return a.queryCardCvv("3", "999"); }, "GET", "/api/card/cvv/query",
            { { "card_id", "3" }, { "captcha", "999" } }, {} },
        { "remark", [](auto& a) { return a.updateCardRemark({ { "id", 3 }, { "remark", "r" } }); }, "POST",
            "/api/user/card/remark", {}, { { "id", 3 }, { "remark", "r" } } },
        { "card history always page 1 of 50", [](auto& a) { return a.getCardTransactionHistory("3"); }, "GET",
            "/api/user/card/transaction/history", { { "page", "1" }, { "size", "50" }, { "id", "3" } }, {} },
        { "card history with dates",
            [](auto& a) { return a.getCardTransactionHistory("3", "2025-03-01", "2025-03-10"); }, "GET",
            "/api/user/card/transaction/history",
            { { "page", "1" }, { "size", "50" }, { "id", "3" }, { "begin_time", "2025-03-01" },
                { "end_time", "2025-03-10" } },
            {} },
        { "cash history without filters", [](auto& a) { return a.getCashHistory(2); }, "GET", "/api/user/cash/history",
            { { "page", "2" }, { "size", "20" } }, {} },
        { "cash history filtered", [](auto& a) { return a.getCashHistory(1, "3", "2025-03-14", "2025-03-14"); }, "GET",
            "/api/user/cash/history",
            { { "page", "1" }, { "size", "20" }, { "channel", "3" }, { "begin_time", "2025-03-14" },
                { "end_time", "2025-03-14" } },
            {} },
        { "cash channels", [](auto& a) { return a.getCashHistoryChannels(); }, "GET", "/api/user/cash/history/channel",
            {}, {} },
        { "kwo history", [](auto& a) { return a.getKwoHistory(1, 5); }, "GET", "/api/user/kwo/history",
            { { "page", "1" }, { "size", "5" } }, {} },
        { "kwo history by kind", [](auto& a) { return a.getKwoHistory(3, 20, "2", "", "2025-01-31"); }, "GET",
            "/api/user/kwo/history",
            { { "page", "3" }, { "size", "20" }, { "operate", "2" }, { "end_time", "2025-01-31" } }, {} },
        { "kwo channels", [](auto& a) { return a.getKwoHistoryChannels(); }, "GET", "/api/user/kwo/history/channel", {},
            {} },
        { "deposit addresses", [](auto& a) { return a.getWalletImportInfo(); }, "GET", "/api/user/wallet/import", {},
            {} },
        { "convert quote", [](auto& a) { return a.convertCoin("USDT", "KWO", "12.34", true); }, "POST",
            "/api/coin/convert", {},
            { { "from_currency", "USDT" }, { "to_currency", "KWO" }, { "amount", "12.34" },
                { "pre_transfer", true } } },
        { "transfer", [](auto& a) { return a.coinTransfer("b@c.co", "USDT", "0.10", "req-1"); }, "POST",
            "/api/coin/transfer", {},
            { { "to_email", "b@c.co" }, { "currency", "USDT" }, { "amount", "0.10" },
                { "client_request_id", "req-1" } } },
        { "withdrawal", [](auto& a) { return a.walletWithdrawal("5", "TAddr", "TRC20", "123"); }, "POST",
            "/api/user/wallet/withdrawal", {},
            { { "amount", "5" }, { "to_address", "TAddr" }, { "chain", "TRC20" }, { "captcha", "123" } } },
        { "payout currencies", [](auto& a) { return a.getAvailableCurrencies(); }, "GET",
            "/api/template/availablecurrencies/query", {}, {} },
        { "transfer fields", [](auto& a) { return a.getTransferFields("PHP", "1", "2", "en"); }, "GET",
            "/api/transfer/fields/query",
            { { "payout_currency", "PHP" }, { "transfer_type", "1" }, { "payout_method", "2" }, { "language", "en" } },
            {} },
        { "parties", [](auto& a) { return a.getTransactionPartiesHistory("PHP", "1", "2", "1"); }, "GET",
            "/api/transaction/parties/history",
            { { "payout_currency", "PHP" }, { "transfer_type_id", "1" }, { "payout_method_id", "2" },
                { "sender_reciver", "1" } },
            {} },
        { "remittance rate", [](auto& a) { return a.getExchangeRate("PHP", "1", "2"); }, "GET",
            "/api/transaction/exchangerate/query",
            { { "payout_currency", "PHP" }, { "transfer_type_id", "1" }, { "payout_method_id", "2" } }, {} },
        { "create remittance",
            [](auto& a) { return a.createTransaction({ { "request_id", "r1" }, { "transfer_amount", "1" } }); }, "POST",
            "/api/transaction/create", {}, { { "request_id", "r1" }, { "transfer_amount", "1" } } },
        { "remittances", [](auto& a) { return a.getTransactionList(2); }, "GET", "/api/transaction/list",
            { { "page", "2" }, { "size", "20" } }, {} },
        { "remittance detail: the number is one path segment",
            [](auto& a) { return a.getTransactionDetail("GT/1?x=..#"); }, "GET",
            "/api/transaction/GT%2F1%3Fx%3D..%23/detail", {}, {} },
        { "compliance", [](auto& a) { return a.checkTransactionCompliance("GT1"); }, "GET",
            "/api/transaction/checkCompliance", { { "order_no", "GT1" } }, {} },
        { "rfi answers", [](auto& a) { return a.submitComplianceRfi("GT1", { { "r1", "v1" }, { "r2", "v2" } }); },
            "POST", "/api/transaction/submitRfi", {},
            { { "orderNo", "GT1" },
                { "rfiInfos",
                    QJsonArray { QJsonObject { { "rfiId", "r1" }, { "rfiValue", "v1" } },
                        QJsonObject { { "rfiId", "r2" }, { "rfiValue", "v2" } } } } } },
        { "regions", [](auto& a) { return a.getKycRegionList(); }, "GET", "/api/system/region/country/param/query", {},
            {} },
        { "cities", [](auto& a) { return a.getCityData("HK"); }, "GET", "/api/system/region/city/param/query",
            { { "regionCode", "HK" } }, {} },
        { "occupations", [](auto& a) { return a.getOccupationList("zh-hans"); }, "GET",
            "/api/system/region/occupation/param/query", { { "language", "zh-hans" } }, {} },
        { "occupations without a language send no query", [](auto& a) { return a.getOccupationList(""); }, "GET",
            "/api/system/region/occupation/param/query", {}, {} },
        { "kyc detail", [](auto& a) { return a.getKycDetail(); }, "GET", "/api/user/didit/kyc/detail/query", {}, {} },
        { "kyc free count", [](auto& a) { return a.getKycFreeCount(); }, "GET", "/api/card/didit/free/query", {}, {} },
        { "kyc status", [](auto& a) { return a.getKycStatus(); }, "GET", "/api/card/didit/query", {}, {} },
        { "kyc submit", [kyc](auto& a) { return a.submitKycVerification(kyc); }, "POST", "/api/card/didit/create", {},
            kycBody },
        { "announcements", [](auto& a) { return a.getAnnouncementList(); }, "GET", "/api/announcement/list",
            { { "page", "1" }, { "size", "5" } }, {} },
        { "announcement", [](auto& a) { return a.getAnnouncementDetail("12"); }, "GET", "/api/announcement/detail",
            { { "id", "12" } }, {} },
    };
    for (const Shape& shape : shapes) {
        run.server.clearRequests();
        const auto reply = run.call(shape.op);
        ASSERT_TRUE(reply.has_value()) << shape.what;
        EXPECT_TRUE(reply->ok) << shape.what << ": " << reply->error.toStdString();
        ASSERT_EQ(run.server.requests().size(), 1) << shape.what;
        const fakehttp::Request sent = run.server.requests().first();
        EXPECT_EQ(sent.method, shape.method) << shape.what;
        EXPECT_EQ(pathOf(sent), shape.path) << shape.what;
        EXPECT_EQ(queryOf(sent), sorted(shape.query)) << shape.what;
        if (!shape.body.isEmpty()) {
            EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(), shape.body) << shape.what;
        } else if (shape.method == "POST") {
            EXPECT_TRUE(sent.body.isEmpty()) << shape.what;
        }
        EXPECT_TRUE(sent.header("Authorization").startsWith("Bearer ")) << shape.what;
    }
    Config::instance().reload();
}

// The identity provider reads the create body in its own member order, which
// a JSON object would sort away: the bytes sent are pinned.
TEST(FinanceOperations, KycCreateBodyKeepsItsMemberOrder)
{
    ApiRun run;
    run.authTokens = { run.valid() };
    Config::instance().set(QStringLiteral("finance.webAppHost"), QStringLiteral("https://web.example"));
    QHash<QString, QString> form;
    for (const QString& key : TolvanaApiService::kycFormKeys())
        form.insert(key, key.left(1));
    form.insert("first_en_name", "Ann \"Q\"");
    const auto reply = run.call([form](auto& a) { return a.submitKycVerification(form); });
    ASSERT_TRUE(reply && reply->ok);
    ASSERT_EQ(run.server.requests().size(), 1);
    EXPECT_EQ(run.server.requests().first().body,
        QByteArray(
            R"({"bill_country_code":"b","first_en_name":"Ann \"Q\"","last_en_name":"l","phone":"p",)"
            R"("address":"a","state":"s","city":"c","post_code":"p","area_code":"a",)"
            R"("return_url":"https://web.example/#/card/Kyc?ifFromKyc=1","occupation":"o","annual_salary":"a",)"
            R"("account_purpose":"a","expected_monthly_volume":"e","issue_date":"i","id_expiry_date":"i","gender":"g"})"));
    Config::instance().reload();
}

TEST(FinanceOperations, UploadSendsTheFileAsAFormAndFailsWithoutOne)
{
    ApiRun run;
    run.authTokens = { run.valid() };
    const QString path = testsupport::home() + QStringLiteral("/proof \"1\".pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(70'000, 'p'));
    file.close();

    const auto reply = run.call([path](auto& a) { return a.uploadGlobalTransferFile(path); });
    ASSERT_TRUE(reply && reply->ok);
    EXPECT_EQ(reply->body.value("code").toInt(), 200) << QJsonDocument(reply->body).toJson().toStdString();
    ASSERT_EQ(run.finance.uploads().size(), 1);
    EXPECT_EQ(run.finance.uploads().first().value("category").toString(), "globalTransfer");
    EXPECT_EQ(run.finance.uploads().first().value("size").toInt(), 70'000);
    EXPECT_TRUE(run.server.requests().last().header("Content-Type").startsWith("multipart/form-data"));

    run.server.clearRequests();
    const auto missing = run.call([](auto& a) { return a.uploadGlobalTransferFile(QStringLiteral("/no/such/file")); });
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->ok);
    EXPECT_TRUE(run.server.requests().isEmpty());
}

// Replies reach the caller untouched whatever their "code"; a body that is not
// an object, an error status or a late answer reaches it as a failure.
TEST(FinanceOperations, FailureSwitchesOfTheFake)
{
    ApiRun run;
    run.authTokens = { run.valid() };
    const QString path = QStringLiteral("/api/user/usertoken");
    const auto userInfo = [&run] { return run.call([](auto& a) { return a.getUserInfo(); }); };

    run.finance.failNextWithCode(path, 500, QStringLiteral("系统繁忙"));
    auto reply = userInfo();
    ASSERT_TRUE(reply && reply->ok);
    EXPECT_EQ(reply->body.value("code").toInt(), 500);
    EXPECT_EQ(reply->body.value("msg").toString(), QStringLiteral("系统繁忙"));

    run.finance.failNext(path, 200, "<html>gateway</html>");
    reply = userInfo();
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->status, 200);

    run.finance.failNext(path, 502, "{}");
    reply = userInfo();
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->status, 502);

    Config::instance().set(QStringLiteral("finance.timeoutMs"), 300);
    ApiRun slow;
    slow.authTokens = { slow.valid() };
    slow.finance.setDelayMs(path, 3000);
    reply = slow.call([](auto& a) { return a.getUserInfo(); });
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok) << "a reply later than the time-out is a failure";
    Config::instance().reload();

    reply = userInfo();
    ASSERT_TRUE(reply && reply->ok);
    EXPECT_EQ(reply->body.value("code").toInt(), 200) << "the switches apply once";
}
