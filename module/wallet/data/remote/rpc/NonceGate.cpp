#include "NonceGate.h"

#include "os/Wakeup.h"
#include "wallet/core/WalletCoreError.h"

NonceGate::Hold::Hold(std::shared_ptr<NonceGate> gate, QString account)
    : gate_(std::move(gate))
    , account_(std::move(account))
{
}

NonceGate::Hold::Hold(Hold&& other) noexcept
    : gate_(std::move(other.gate_))
    , account_(std::move(other.account_))
{
}

NonceGate::Hold& NonceGate::Hold::operator=(Hold&& other) noexcept
{
    std::swap(gate_, other.gate_);
    std::swap(account_, other.account_);
    return *this;
}

NonceGate::Hold::~Hold()
{
    if (!gate_)
        return;
    gate_->held_.remove(account_);
    // Waiters go on from the event loop, not from inside the finishing send.
    QMetaObject::invokeMethod(gate_.get(), &NonceGate::released, Qt::QueuedConnection);
}

QCoro::Task<NonceGate::Hold> NonceGate::enter(std::shared_ptr<NonceGate> gate, QString account)
{
    const QString key = account.toLower();
    // Every waiter wakes on each release and looks again: the gate serves few sends.
    // A waiter holds the gate weakly (the send that holds it keeps it alive
    // meanwhile), so that the gate goes with its service and its end ends the wait.
    while (gate->held_.contains(key)) {
        const std::weak_ptr<NonceGate> weak = gate;
        NonceGate* const raw = std::exchange(gate, nullptr).get();
        const bool released = co_await untilSignal(raw, &NonceGate::released);
        gate = weak.lock();
        if (!released || !gate)
            throw WalletCoreError(QStringLiteral("the nonce gate ended with its chain service"));
    }
    gate->held_.insert(key);
    co_return Hold(gate, key);
}
