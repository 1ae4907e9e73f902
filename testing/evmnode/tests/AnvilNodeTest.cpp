// The node fixture itself: it comes up funded, deploys the token, serves the
// batch reader at its fixed address.
#include "AnvilNode.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using evmnode::abiAddress;
using evmnode::AnvilNode;

TEST(AnvilNode, DeploysTheTokenAndServesBatchedReads)
{
    AnvilNode node;
    ASSERT_TRUE(node.start()) << node.error().toStdString();
    ASSERT_GE(node.accounts().size(), 2);
    const QString owner = node.accounts().at(0);
    const QString token
        = node.deployToken(owner, QStringLiteral("Test Dollar"), QStringLiteral("TUSD"), 6, QStringLiteral("f4240"));
    ASSERT_TRUE(token.startsWith(QLatin1String("0x"))) << token.toStdString();

    const QString balance
        = node.rpc(QStringLiteral("eth_call"),
                  { QJsonObject { { QStringLiteral("to"), token },
                        { QStringLiteral("data"), QStringLiteral("0x70a08231") + abiAddress(owner) } },
                      QStringLiteral("latest") })
              .toString();
    EXPECT_EQ(balance, QStringLiteral("0x") + evmnode::abiWord(QStringLiteral("f4240")));

    node.installBatchReader();
    const QString code = node.rpc(QStringLiteral("eth_getCode"),
                                 { QString::fromLatin1(AnvilNode::kBatchReaderAddress), QStringLiteral("latest") })
                             .toString();
    EXPECT_GT(code.size(), 100);
}
