#pragma once
// The chain tests' node: one anvil per test program, with the test token
// deployed and the batch reader installed, a fault proxy in front of it, and
// the keys of its funded accounts derived by our own wallet core.
#include "AnvilNode.h"
#include "FaultProxy.h"
#include "harness/TestSupport.h"
#include "walletcore/WalletCore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotask.h>

namespace evmtest {

// Runs a task to its end on the event loop; its exception is rethrown.
template <class T> T await(QCoro::Task<T>&& task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
    [](QCoro::Task<T> t, auto* value, std::exception_ptr* error, bool* done) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                value->emplace(true);
            } else {
                value->emplace(co_await std::move(t));
            }
        } catch (...) {
            *error = std::current_exception();
        }
        *done = true;
    }(std::move(task), &value, &error, &done);
    if (!testsupport::runUntil([&] { return done; }, 20000))
        throw std::runtime_error("task did not finish");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

// The message a task fails with; empty when it succeeded.
template <class T> QString failureOf(QCoro::Task<T>&& task)
{
    try {
        await(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

inline QString keyHex(int index)
{
    TvwcHDWallet* wallet = nullptr;
    TvwcStatus status {};
    tvwc_hdwallet_create(evmnode::AnvilNode::kMnemonic, nullptr, &wallet, &status);
    TvwcData key { nullptr, 0 };
    const QByteArray path = QStringLiteral("m/44'/60'/0'/0/%1").arg(index).toLatin1();
    tvwc_hdwallet_key_for_path(wallet, 60, path.constData(), &key, &status);
    char* hex = nullptr;
    tvwc_private_key_to_hex(key.bytes, key.size, &hex, &status);
    const QString out = QString::fromLatin1(hex);
    tvwc_string_free(hex);
    tvwc_data_free(&key);
    tvwc_hdwallet_delete(wallet);
    return out;
}

// A fresh address nobody has used, so balances start at 0 in any test order.
inline QString freshAddress()
{
    static int counter = 0;
    const QByteArray seed = QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + QByteArray::number(++counter);
    return QStringLiteral("0x")
        + QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(40));
}

class EvmNodeTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        node_ = std::make_unique<evmnode::AnvilNode>();
        if (!node_->start()) {
            startError_ = node_->error();
            return;
        }
        owner_ = node_->accounts().at(0);
        token_ = node_->deployToken(owner_, QStringLiteral("Test Dollar"), QStringLiteral("TUSD"), 6,
            QStringLiteral("0xc9f2c9cd04674edea40000000")); // 10^30
        node_->installBatchReader();
    }
    static void TearDownTestSuite() { node_.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(startError_.isEmpty()) << startError_.toStdString();
        proxy_ = std::make_unique<evmnode::FaultProxy>(*node_);
        ASSERT_TRUE(proxy_->listen());
    }

    evmnode::AnvilNode& node() { return *node_; }
    evmnode::FaultProxy& proxy() { return *proxy_; }
    QString owner() const { return owner_; }
    QString token() const { return token_; }
    QString nodeBalance(const QString& address)
    {
        return node_->rpc(QStringLiteral("eth_getBalance"), { address, QStringLiteral("latest") }).toString();
    }

    static inline std::unique_ptr<evmnode::AnvilNode> node_;
    static inline QString startError_;
    static inline QString owner_;
    static inline QString token_;
    std::unique_ptr<evmnode::FaultProxy> proxy_;
};

} // namespace evmtest
