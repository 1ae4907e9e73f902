// Money moving through the real program: a transfer by e-mail to another user
// and a withdrawal to a chain address (a wrong address first), with the
// balances read back from the finance back end of the local world.
#include "JourneyFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <gtest/gtest.h>

using journeys::JourneyApp;

namespace {

const QString kDemo = journeys::kDemoEmail;
const QString kPayee = QStringLiteral("payee.cards@tolvana.app");
const QString kWorldCode = journeys::kCode;

// The finance back end as another client of it sees it: a user logs in with
// the world's code and reads the balances.
class FinanceBackEnd {
public:
    explicit FinanceBackEnd(const QString& configPath)
    {
        QFile file(configPath);
        if (file.open(QIODevice::ReadOnly))
            base_ = QJsonDocument::fromJson(file.readAll()).object().value("finance.apiBaseUrl").toString();
    }
    // Registers the address on its first login; the session's token.
    QString logIn(const QString& email)
    {
        QUrl code(base_ + "/api/email/code");
        code.setQuery(QUrlQuery { { "email", email }, { "event", "login" } });
        call("GET", code, {}, {});
        const QJsonObject reply = call("POST", QUrl(base_ + "/api/user/register/login"),
            QJsonObject { { "email", email }, { "captcha", kWorldCode } }, {});
        return reply.value("data").toObject().value("token").toString();
    }
    QString usdt(const QString& token)
    {
        return call("GET", QUrl(base_ + "/api/user/usertoken"), {}, token)
            .value("data")
            .toObject()
            .value("usdt_amount")
            .toString();
    }

private:
    QJsonObject call(const QByteArray& method, const QUrl& url, const QJsonObject& body, const QString& token)
    {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        std::unique_ptr<QNetworkReply> reply(
            http_.sendCustomRequest(request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
        testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QString base_;
    QNetworkAccessManager http_;
};

double amountOf(const QString& text)
{
    return text.toDouble();
}

// The demo user's own world, and a payee who logs in from outside the program.
class CardTransfersJourney : public journeys::Journey { };

} // namespace

TEST_F(CardTransfersJourney, TransferByEmailThenWithdrawToAChainAddress)
{
    FinanceBackEnd backEnd(world().configPath());
    const QString payee = backEnd.logIn(kPayee);
    const QString demo = backEnd.logIn(kDemo);
    ASSERT_FALSE(payee.isEmpty());
    ASSERT_FALSE(demo.isEmpty());
    const double demoBefore = amountOf(backEnd.usdt(demo));
    const double payeeBefore = amountOf(backEnd.usdt(payee));
    ASSERT_GE(demoBefore, 300.0) << "the world gives the demo user money";

    if (!startLoggedIn("cards-money"))
        return;
    JourneyApp& app = *app_;

    // The transfer sheet's last entry: a transfer by e-mail.
    ASSERT_TRUE(app.tap("funcCard.transfer")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("transferSheet.option3")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("idTransfer.balance", [](const QString& t) {
        return t.endsWith(" USDT") && t != "0.00 USDT";
    })) << app.error().toStdString();
    ASSERT_TRUE(app.type("idTransfer.email", kPayee)) << app.error().toStdString();
    ASSERT_TRUE(app.type("idTransfer.amount", "120.5")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("id-transfer-filled"));
    ASSERT_TRUE(app.tap("idTransfer.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("idTransferSheet.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("id-transfer-sheet"));
    ASSERT_TRUE(app.tap("idTransferSheet.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("idTransferResult.amount", [](const QString& t) { return t == "120.5 USDT"; }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("id-transfer-done"));
    ASSERT_TRUE(app.tap("idTransferResult.button0")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("idTransfer.content")) << app.error().toStdString();
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(payee)), payeeBefore + 120.5);
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), demoBefore - 120.5);

    // The chain transfer: a Tron address is refused on BEP-20 before anything is sent.
    ASSERT_TRUE(app.tap("funcCard.transfer")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("transferSheet.option1")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("chainTransfer.email", [](const QString& t) { return t == kDemo; }))
        << app.error().toStdString();
    ASSERT_TRUE(app.type("chainTransfer.address", "TNPeeaaFB7K9cmo4uQpcU32zGK8G1NYqeL")) << app.error().toStdString();
    ASSERT_TRUE(app.type("chainTransfer.amount", "150")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("chainTransfer.getCode")) << app.error().toStdString();
    ASSERT_TRUE(app.type("chainTransfer.code", kWorldCode)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("chainTransfer.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("chainTransfer.addressError", [](const QString& t) { return t.contains("BEP-20"); }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("chain-transfer-wrong-address"));
    EXPECT_FALSE(app.find("chainConfirm").value("found").toBool());

    // A BEP-20 address: confirmed in the dialog, sent, and the page closes.
    ASSERT_TRUE(app.type("chainTransfer.address", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"))
        << app.error().toStdString();
    ASSERT_TRUE(app.tap("chainTransfer.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("chainConfirm.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("chain-transfer-confirm"));
    ASSERT_TRUE(app.tap("chainConfirm.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.waitGone("chainTransfer.confirm")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("back-home"));
    EXPECT_DOUBLE_EQ(amountOf(backEnd.usdt(demo)), demoBefore - 120.5 - 150);

    // The receive side: the demo user's own payment code.
    ASSERT_TRUE(app.tap("funcCard.receive")) << app.error().toStdString();
    ASSERT_TRUE(app.tap("receiveSheet.option2")) << app.error().toStdString();
    ASSERT_TRUE(app.waitForText("receiveQr.email", [](const QString& t) { return t == kDemo; }))
        << app.error().toStdString();
    ASSERT_TRUE(app.shot("receive-qr"));
}
