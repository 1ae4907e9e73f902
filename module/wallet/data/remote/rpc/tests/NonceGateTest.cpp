// A send waiting at the nonce gate ends when the gate goes with its chain
// service, instead of keeping the gate and itself alive for ever.
#include "wallet/data/remote/rpc/NonceGate.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

struct FrameMark {
    bool* freed;
    ~FrameMark() { *freed = true; }
};

QCoro::Task<void> holdGate(std::shared_ptr<NonceGate> gate, std::optional<NonceGate::Hold>* out)
{
    out->emplace(co_await NonceGate::enter(std::move(gate), QStringLiteral("0xAbC")));
}

QCoro::Task<void> waitAtGate(std::shared_ptr<NonceGate> gate, std::optional<QString>* outcome, bool* freed)
{
    FrameMark mark { freed };
    try {
        co_await NonceGate::enter(std::move(gate), QStringLiteral("0xabc"));
        *outcome = QStringLiteral("entered");
    } catch (const std::exception& e) {
        *outcome = QString::fromUtf8(e.what());
    }
}

} // namespace

TEST(NonceGate, AWaitingSendEndsWhenTheGateGoesWithItsService)
{
    auto gate = std::make_shared<NonceGate>();
    std::optional<NonceGate::Hold> first;
    holdGate(gate, &first);
    ASSERT_TRUE(first.has_value());
    std::optional<QString> second;
    bool freed = false;
    waitAtGate(gate, &second, &freed);
    EXPECT_FALSE(second.has_value()) << "the same account, any letter case, waits";

    gate.reset(); // the chain service goes
    EXPECT_FALSE(second.has_value()) << "the first send still holds the gate";
    first.reset(); // and its send ends
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, QStringLiteral("entered"));
    EXPECT_TRUE(freed);
}
