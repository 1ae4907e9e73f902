#include "wallet/core/WalletCoreSymbols.h"

#include "harness/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

// A function the process lacks sends the loader to the bundle folder; one
// without the wallet core's file gives an error that names both.
TEST(WalletCoreSymbols, AFunctionOutsideTheProcessAndAMissingFileSayWhich)
{
    const testsupport::EmptyBundle emptyBundle;
    QString message;
    try {
        walletcore_symbols::resolve<void (*)()>("tvwc_not_a_function");
    } catch (const WalletCoreError& e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.startsWith(QLatin1String("Wallet core function tvwc_not_a_function is not available: ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QDir(emptyBundle.path()).filePath(QStringLiteral("libwalletcore.so"))))
        << message.toStdString();
}
