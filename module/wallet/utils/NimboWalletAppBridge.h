#pragma once
// Reads and stores the wallet's language and fiat unit, and shows their two
// pickers. The engine's bridge is reached through appBridge(); code that needs
// it where it is unset fails with "AppBridge has not been initialized".
#include "wallet/core/ServiceLife.h"
#include "wallet/utils/AppLanguage.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class SpUtil;

class NimboWalletAppBridge {
public:
    // One synchronised currency row as the unit picker reads it.
    struct CurrencyRow {
        std::optional<QString> abbreviate;
        std::optional<QString> name; // localised
        std::optional<QString> unitName; // localised
        std::optional<QString> orderBy;
    };
    using CurrencySource = std::function<QList<CurrencyRow>()>;

    explicit NimboWalletAppBridge(CurrencySource currencies = {})
        : currencies_(std::move(currencies))
    {
    }

    static QCoro::Task<std::optional<AppLanguage>> loadPersistedLanguage();
    // The wallet's current language (the bridge keeps none of its own).
    AppLanguage currentLanguage() const;
    // The stored unit as stored, "USD" when empty.
    QString readUnit() const;
    QList<CurrencyEntry> _getCurrenciesFromStaticTable() const;
    // The currency list from rows: the fixed list without rows; otherwise
    // non-empty codes sorted by order (999 when unreadable).
    static QList<CurrencyEntry> currenciesFrom(const QList<CurrencyRow>& rows);

    // The pickers; onChanged gets the picked language or code.
    QCoro::Task<void> languageChange(std::function<void(AppLanguage)> onChanged);
    QCoro::Task<void> unitChange(std::function<void(QString)> onChanged);
    // What the pickers preselect: the position in their lists, -1 (language)
    // or 0 (unit) when absent.
    static int languageIndex(AppLanguage currentLanguage);
    static int unitIndex(const QList<CurrencyEntry>& list, const QString& unit);

    static QCoro::Task<void> _persistAppLanguage(AppLanguage language);
    static QCoro::Task<void> _persistUnit(QString code);
    // Makes the language current, stores it and moves the notifier to its locale.
    static QCoro::Task<void> applyLanguage(AppLanguage language);

    // The language of the app's own texts in the current engine, as a wallet
    // language: the wallet shows itself in the app's language.
    static AppLanguage appLanguage();
    // From now on the current engine's wallet takes every change of the app's
    // language as its own (current, stored, notifier moved). Once per engine;
    // later calls do nothing.
    static void followAppLanguage();

private:
    static void setLanguage(SpUtil& store, AppLanguage language);

    CurrencySource currencies_;
    ServiceLife life_; // last: it ends first
};

// The current engine's bridge.
NimboWalletAppBridge* appBridge();
void setAppBridge(std::shared_ptr<NimboWalletAppBridge> bridge);
NimboWalletAppBridge& requireAppBridge();
