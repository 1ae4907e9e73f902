#pragma once
// Which accounts the finance home adds into its total, and whether amounts are
// shown at all: booleans the host stores through the finance channel's
// preference methods, so they survive restarts and every engine shares them.
// The account flags are cached per engine until setAccountVisible or
// clearCache drops them; "balance_visible" is read anew every time. A failed
// read means "visible"; a failed store is logged only. One per engine.
#include "AccountVisibilitySettings.h"
#include "veneer/MethodChannel.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace finance {

class BalanceVisibilityService {
public:
    // Made by the engine context on first use; use instance().
    BalanceVisibilityService();
    ~BalanceVisibilityService();
    static BalanceVisibilityService& instance();

    QCoro::Task<AccountVisibilitySettings> getAllSettings();
    QCoro::Task<AccountVisibilitySettings> getSettings() { return getAllSettings(); }
    QCoro::Task<bool> isBalanceVisible();
    QCoro::Task<void> setBalanceVisible(bool visible);
    // kind "card", "fiat", "usdt" or "kwo"; any other kind stores nothing. The cache goes in every case.
    QCoro::Task<void> setAccountVisible(QString kind, bool visible);
    void clearCache() { cached_.reset(); }
    bool hasCache() const { return cached_.has_value(); }

    // The preference key of an account kind; empty for an unknown kind.
    static QString keyOf(const QString& kind);

private:
    QCoro::Task<bool> _getBool(QString key);
    QCoro::Task<bool> _saveBool(QString key, bool value);

    veneer::MethodChannel channel_;
    std::optional<AccountVisibilitySettings> cached_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace finance
