#include "harness/TestSupport.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"
#include "wallet/service/feature/StateRecord.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>
#include <variant>

namespace {

// A small feature in the shape of the wallet's: a record, its actions, a pure reducer, a handler.
struct Counter {
    std::optional<QString> step = QStringLiteral("select");
    int count = 0;
    QString secret;
    bool operator==(const Counter&) const = default;
    void check() const { brindle::requireField(step, "Counter", "step"); }
};
struct CounterInit {
    QString step;
};
struct Add {
    int by;
};
struct ClearStep { };
struct Unhandled { };
using CounterAction = std::variant<CounterInit, Add, ClearStep, Unhandled>;

int reductions = 0;
Counter reducer(const Counter& state, const CounterAction& action)
{
    ++reductions;
    if (auto* init = std::get_if<CounterInit>(&action))
        return brindle::rebuild(Counter {}, [&](Counter& c) { c.step = init->step; });
    if (auto* add = std::get_if<Add>(&action))
        return brindle::rebuild(state, [&](Counter& c) { c.count += add->by; });
    if (std::holds_alternative<ClearStep>(action))
        return brindle::rebuild(state, [](Counter& c) { c.step.reset(); });
    return state;
}

struct CounterHandler {
    explicit CounterHandler(brindle::RebuildScheduler* scheduler)
        : store(reducer, Counter {}, CounterInit { QStringLiteral("transfer") }, scheduler)
    {
    }
    const Counter& state() { return store.state(); }
    brindle::ReducerStore<Counter, CounterAction> store;
};

const brindle::HandlerProvider<CounterHandler> counterHandlerProvider(QStringLiteral("counterHandlerProvider"));

using Provider = brindle::BrindleHandlerProviderWidget<CounterHandler>;

std::unique_ptr<Provider> makeProvider(std::shared_ptr<const brindle::ProviderScope> parent, QStringList* shown)
{
    return std::make_unique<Provider>(
        std::move(parent), counterHandlerProvider,
        [](brindle::RebuildScheduler* s) { return std::make_shared<CounterHandler>(s); },
        [shown](const std::shared_ptr<const brindle::ProviderScope>& scope, CounterHandler&) {
            // A screen below reads the handler through the hook, not from its argument.
            CounterHandler& handler = brindle::readHandler(scope.get(), counterHandlerProvider);
            *shown << QString::number(handler.state().count);
            return new QLabel(QString::number(handler.state().count));
        });
}

} // namespace

TEST(FeatureState, StoreStartsFromTheInitActionAndRebuildsOnlyOnChange)
{
    QStringList shown;
    auto provider = makeProvider(nullptr, &shown);
    CounterHandler& handler = provider->handler();
    EXPECT_EQ(handler.state().step, QStringLiteral("transfer")); // not the record default "select"
    EXPECT_EQ(shown, QStringList { QStringLiteral("0") });

    reductions = 0;
    handler.store.dispatch(Unhandled {});
    handler.store.dispatch(Add { 0 });
    EXPECT_EQ(reductions, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(provider->builds(), 1) << "an equal state rebuilds nothing";

    handler.store.dispatch(Add { 1 });
    EXPECT_EQ(handler.state().count, 1); // readable at once
    handler.store.dispatch(Add { 2 });
    ASSERT_TRUE(testsupport::runUntil([&] { return provider->builds() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(provider->builds(), 2) << "two dispatches, one rebuild";
    EXPECT_EQ(shown.last(), QStringLiteral("3"));

    // A parent's rebuild keeps the handler and its state.
    CounterHandler* before = &provider->handler();
    provider->build();
    EXPECT_EQ(&provider->handler(), before);
    EXPECT_EQ(shown.last(), QStringLiteral("3"));
}

TEST(FeatureState, ReadingOutsideAProviderAndNearestProviderWins)
{
    try {
        brindle::readHandler(nullptr, counterHandlerProvider);
        FAIL() << "no provider";
    } catch (const WalletCoreError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("counterHandlerProvider is not initialized."));
    }
    QStringList shown;
    auto outer = makeProvider(nullptr, &shown);
    auto inner = makeProvider(outer->scope(), &shown);
    inner->handler().store.dispatch(Add { 5 });
    EXPECT_EQ(&brindle::readHandler(inner->scope().get(), counterHandlerProvider), &inner->handler());
    EXPECT_EQ(&brindle::readHandler(outer->scope().get(), counterHandlerProvider), &outer->handler());
    EXPECT_EQ(outer->handler().state().count, 0);
}

TEST(FeatureState, RecordWithoutARequiredFieldFailsToBuild)
{
    Counter c;
    try {
        reducer(c, ClearStep {});
        FAIL() << "a required field was cleared";
    } catch (const WalletCoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Counter\""))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"step\"")));
    }
}
