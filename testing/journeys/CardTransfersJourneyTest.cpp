// Money moving through the real program: a transfer by e-mail to another user
// and a withdrawal to a chain address (a wrong address first), with the
// balances read back from the finance back end of the local world.
#include "FinanceBackEnd.h"

#include <gtest/gtest.h>

using journeys::amountOf;
using journeys::FinanceBackEnd;
using journeys::JourneyApp;

namespace {

const QString kDemo = journeys::kDemoEmail;
const QString kPayee = QStringLiteral("payee.cards@tolvana.app");
const QString kWorldCode = journeys::kCode;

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
