#pragma once
// The single owner of the wallet database inside an engine: the database and
// one DAO per table group, each set once. A plain object owned by whoever runs
// the wallet (the engine's context); create() is what callers use, and it
// hands out a manager whose DAOs are all set. Making it does no input or
// output: the file is opened by the first statement. UI thread only.
#include "wallet/core/ServiceLife.h"
#include "wallet/data/db/AccountAddressDao.h"
#include "wallet/data/db/AccountDao.h"
#include "wallet/data/db/AddressBookDao.h"
#include "wallet/data/db/BalanceDao.h"
#include "wallet/data/db/BrowserDao.h"
#include "wallet/data/db/BrowserWindowsDao.h"
#include "wallet/data/db/ChainDao.h"
#include "wallet/data/db/CoingeckoDao.h"
#include "wallet/data/db/MarketDao.h"
#include "wallet/data/db/MultiSignContractDao.h"
#include "wallet/data/db/MultiSignTransactionDao.h"
#include "wallet/data/db/NftDao.h"
#include "wallet/data/db/TokenDao.h"
#include "wallet/data/db/TransactionDao.h"
#include "wallet/data/db/WalletDatabase.h"

#include <memory>

class DaoManager {
public:
    // The database over the file at path (default: "wallet-db.sqlite" in the
    // documents folder), with no DAO set yet. No SQL runs.
    explicit DaoManager(const SensitiveDataCodec& codec, QString path = WalletDatabase::defaultPath());
    // A manager with init() done.
    static std::unique_ptr<DaoManager> create(
        const SensitiveDataCodec& codec, QString path = WalletDatabase::defaultPath());

    // Makes the 14 DAOs. A second call throws DbError(AlreadyInitialised)
    // naming accountDao and changes nothing.
    void init();

    WalletDatabase& database() { return *database_; }
    // Each throws DbError(NotInitialised) naming the field before init().
    AccountDao& accountDao() { return accountDao_.get(); }
    AddressBookDao& addressBookDao() { return addressBookDao_.get(); }
    BalanceDao& balanceDao() { return balanceDao_.get(); }
    ChainDao& chainDao() { return chainDao_.get(); }
    CoingeckoDao& coingeckoDao() { return coingeckoDao_.get(); }
    MarketDao& marketDao() { return marketDao_.get(); }
    MultiSignContractDao& multiSignContractDao() { return multiSignContractDao_.get(); }
    MultiSignTransactionDao& multiSignTransactionDao() { return multiSignTransactionDao_.get(); }
    NftDao& nftDao() { return nftDao_.get(); }
    TokenDao& tokenDao() { return tokenDao_.get(); }
    TransactionDao& transactionDao() { return transactionDao_.get(); }
    AccountAddressDao& accountAddressDao() { return accountAddressDao_.get(); }
    BrowserDao& browserDao() { return browserDao_.get(); }
    BrowserWindowsDao& browserWindowsDao() { return browserWindowsDao_.get(); }

    // For coroutines that hold on to the manager across their waits.
    ServiceLife::Watch watch() const { return life_.watch(); }

private:
    template <class T> class Field {
    public:
        explicit Field(const char* name)
            : name_(name)
        {
        }
        T& get() const
        {
            if (!value_)
                throw DbError(DbError::Kind::NotInitialised,
                    QStringLiteral("Field '%1' has not been initialized.").arg(QLatin1String(name_)));
            return *value_;
        }
        bool isSet() const { return value_ != nullptr; }
        void set(std::unique_ptr<T> value)
        {
            if (value_)
                throw DbError(DbError::Kind::AlreadyInitialised,
                    QStringLiteral("Field '%1' has already been initialized.").arg(QLatin1String(name_)));
            value_ = std::move(value);
        }

    private:
        const char* name_;
        std::unique_ptr<T> value_;
    };

    std::unique_ptr<WalletDatabase> database_;
    Field<AccountDao> accountDao_ { "accountDao" };
    Field<AddressBookDao> addressBookDao_ { "addressBookDao" };
    Field<BalanceDao> balanceDao_ { "balanceDao" };
    Field<ChainDao> chainDao_ { "chainDao" };
    Field<CoingeckoDao> coingeckoDao_ { "coingeckoDao" };
    Field<MarketDao> marketDao_ { "marketDao" };
    Field<MultiSignContractDao> multiSignContractDao_ { "multiSignContractDao" };
    Field<MultiSignTransactionDao> multiSignTransactionDao_ { "multiSignTransactionDao" };
    Field<NftDao> nftDao_ { "nftDao" };
    Field<TokenDao> tokenDao_ { "tokenDao" };
    Field<TransactionDao> transactionDao_ { "transactionDao" };
    Field<AccountAddressDao> accountAddressDao_ { "accountAddressDao" };
    Field<BrowserDao> browserDao_ { "browserDao" };
    Field<BrowserWindowsDao> browserWindowsDao_ { "browserWindowsDao" };
    ServiceLife life_; // last: it ends first
};
