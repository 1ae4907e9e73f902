// The signer choice, the threshold-key stubs and the multi-signature rows.
#include "WalletServiceFixture.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/model/MultiSignAddressBean.h"
#include "wallet/model/MultiSignTxDisplayTag.h"
#include "wallet/service/MultiSignTransactionService.h"
#include "wallet/service/signer/MpcApiException.h"
#include "wallet/service/signer/WalletSignerFactory.h"

#include <gtest/gtest.h>

using evmtest::await;
using evmtest::failureOf;

namespace {

class SignerTest : public wallettest::WalletServiceTest { };

} // namespace

TEST_F(SignerTest, EveryWalletSignsWithItsOwnKeyAndThresholdSigningFails)
{
    RpcService rpc;
    WalletSignerFactory factory(rpc, QStringLiteral("https://backend.test//"));
    SignContext eoa { PrivateKey::fromHex(evmtest::keyHex(0)), 60 };
    SignContext other { PrivateKey(), 501 };
    EXPECT_EQ(&factory.forContext(eoa), &factory.eoaSigner);
    EXPECT_EQ(&factory.forContext(other), &factory.forContext(eoa)) << "the same key signer for every wallet";

    // The threshold signer keeps where it would talk and fails every transaction.
    EXPECT_EQ(factory.mpcSigner.api().baseUrl(), QStringLiteral("https://backend.test"));
    EXPECT_EQ(factory.mpcSigner.api().headers(),
        (HttpHeaders { { "__channel", "1003" }, { "content-type", "application/json" } }));
    SignContext mpc { PrivateKey(), 1, QStringLiteral("mpc") };
    EXPECT_EQ(&factory.forContext(mpc), &factory.eoaSigner)
        << "a context naming the threshold type still gets the key signer";
    for (bool raw : { true, false }) {
        try {
            await(
                raw ? factory.mpcSigner.signRawTransaction(1, mpc, {}) : factory.mpcSigner.signTransaction(1, mpc, {}));
            ADD_FAILURE() << "an MPC transaction was signed";
        } catch (const MpcApiException& e) {
            EXPECT_EQ(e.code(), QStringLiteral("MPC_BAD_RESPONSE"));
            EXPECT_EQ(e.message(), QStringLiteral("MPC sign requires mpcKeyId"));
            EXPECT_FALSE(e.recoverable());
            EXPECT_EQ(e.toString(),
                QStringLiteral("MpcApiException(code: MPC_BAD_RESPONSE, statusCode: null, recoverable: false, message: "
                               "MPC sign requires mpcKeyId)"));
        }
    }
    EXPECT_EQ(MpcApiException(QStringLiteral("X"), QStringLiteral("m"), 502, true).toString(),
        QStringLiteral("MpcApiException(code: X, statusCode: 502, recoverable: true, message: m)"));
}

TEST_F(SignerTest, PendingMultiSignatureRowsWaitForSignatures)
{
    DaoManager& daos = core().daoManager();
    MultiSignTransactionService service(daos.multiSignTransactionDao(), [] { return qint64(1700000000); });
    const qint64 id = await(in([&] {
        return service.createPendingTransaction(QStringLiteral("0xacc"), QStringLiteral("5"), 3, QString(),
            QStringLiteral("21000"), QStringLiteral("7"), QStringLiteral("0xfrom"), QStringLiteral("0xto"));
    }));
    EXPECT_GT(id, 0);
    const auto row = await(in([&] {
        return daos.multiSignTransactionDao().getMultiSignTransactionByNonce(
            QStringLiteral("7"), QStringLiteral("0xacc"));
    }));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status(), -2);
    EXPECT_EQ(row->ps(), QStringLiteral("[]"));
    EXPECT_EQ(row->time(), 1700000000);
    EXPECT_EQ(row->toAddress(), QStringLiteral("0xto"));

    MultiSignAddressBean address;
    address.address = QStringLiteral("0xabc");
    address.cId = 3;
    const AddressBean& asAddress = address;
    EXPECT_EQ(asAddress.toString(), QStringLiteral("MultiSignAddressBean{cId: 3, address: 0xabc}"));
    EXPECT_EQ(
        toString(MultiSignTxDisplayTag::pendingSignatures), QStringLiteral("MultiSignTxDisplayTag.pendingSignatures"));
}
