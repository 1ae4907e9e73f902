#pragma once
// The wallet's per-engine core: the column key and codec, the wallet
// database, the back-end client, the static tables and the engine-wide
// services (chainService, rpcService, balanceService, staticTableService).
// Each is made on first use inside its engine and lives as long as the
// engine. Main thread only.
#include "wallet/service/ChainService.h"

#include <functional>
#include <memory>

class BalanceService;
class DaoManager;
class Keychain;
class RpcService;
class SecureKeyManager;
class SensitiveDataCodec;
class ServiceAPi;
class StaticTableService;

class WalletEngine {
public:
    WalletEngine();
    ~WalletEngine();

    // The current engine's core (made on first use there).
    static WalletEngine& current();

    SecureKeyManager& secureKeyManager();
    SensitiveDataCodec& codec();
    DaoManager& daoManager();
    ServiceAPi& api();
    RpcService& rpcService();
    ChainService& chainService();
    BalanceService& balanceService();
    StaticTableService& staticTableService();

    // Before the wallet database is first opened (once per engine): a damaged
    // or emptied file is kept aside and the start fails with
    // WalletDatabase::kKeptAsideMarker, where it went and why; the next start
    // finds a fresh file. No file where the keyring still holds its key fails
    // the start with WalletDatabase::kGoneMarker, once a process: the wallets
    // in it were deleted with it, and a fresh file would show none without a
    // word.
    void keepAsideDamagedStore();
    // After a start that found the wallet keys gone (the keyring was lost):
    // the database whose values no key opens any more is kept aside, unchanged,
    // so that the next start makes a new key and the wallet can be imported
    // again. Where it went; empty when there was no file or the database is
    // already open.
    QString keepAsideUnreadableStore();

    // What services show to the user: a toast over the engine's view. Tests
    // replace it to see the texts.
    void setToast(ChainService::Toast toast) { toast_ = std::move(toast); }
    ChainService::Toast toast() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    ChainService::Toast toast_;
};

// The engine-wide singletons by their names.
ChainService& chainService();
BalanceService& balanceService();
StaticTableService& staticTableService();
DaoManager& daoManager();
