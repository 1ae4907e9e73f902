#pragma once
// Creates wallets: from a BIP-39 mnemonic a key and an address on every
// active chain whose coin type the key library knows, or from one private key
// a single address recorded on every chain of the chosen group; stores them in
// one database transaction, starts the balance refresh of the new addresses
// and registers them with the back end. Every new wallet has a password. Key
// work and password hashing run off the UI thread; secret buffers are wiped
// after use and never logged. Main thread only. Failures are WalletCoreError.
#include "wallet/service/TypeChain.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>
#include <optional>

class ChainServiceAddressBalanceRefresher;
class DaoManager;

class AddressService : public std::enable_shared_from_this<AddressService> {
public:
    using Toast = std::function<void(const QString& text)>;
    using Registrar = std::function<QCoro::Task<bool>(QList<QPair<qint64, QString>>)>;

    AddressService(
        DaoManager& daoManager, ChainServiceAddressBalanceRefresher& refresher, Registrar registerAddress, Toast toast);

    // True when the wallet was stored; false (with a log line or a toast) for
    // a bad or already imported mnemonic. An empty password is refused.
    QCoro::Task<bool> setupFromMnemonic(QString mnemonic, QString name, QString password);
    QCoro::Task<bool> setupFromPrivateKey(QString privateKeyText, QString name, QString password, TypeChain network);
    // The wallet whose secret went with a lost keyring and whose addresses
    // these words (or this key, on the network's chains) make: an import
    // brings its secret back in place, under the wallet's own password. None
    // when the text makes no such wallet (or is no secret at all); no toast.
    QCoro::Task<std::optional<qint64>> lostWalletOfMnemonic(QString mnemonic);
    QCoro::Task<std::optional<qint64>> lostWalletOfKey(QString privateKeyText, TypeChain network);
    // The key bytes (32 or 64) of an acceptable key text; otherwise a toast and none.
    std::optional<QByteArray> checkPk(const QString& text, int coinType) const;
    static bool isHex(const QString& text);
    // The key text as it is stored: 32 bytes in lower-case hex; none when the text is not a key.
    static std::optional<QString> normalisedKeyHex(const QString& text);
    // The wallet the last setup stored its addresses in: a new one, or the
    // wallet whose lost secret it brought back.
    std::optional<qint64> lastStoredAccount() const { return lastStored_; }
    // Balance refreshes of new addresses still running in the background.
    int backgroundRefreshes() const { return *background_; }

private:
    struct Created {
        qint64 aaId;
        qint64 accountId;
        qint64 cId;
        QString address;
    };
    struct NewAddress {
        qint64 cId;
        QString path;
        QString address;
        QString keyHex;
    };
    QCoro::Task<QList<Created>> store(
        QString name, QString content, QString password, int type, QList<NewAddress> addresses);
    QCoro::Task<void> afterCreate(QList<Created> created, QString what);
    // Each active chain's key and address of the words (the chains the key
    // library cannot serve left out, logged when `logSkipped`); off the UI thread.
    QCoro::Task<QList<NewAddress>> deriveFromMnemonic(QString mnemonic, bool logSkipped);
    QCoro::Task<std::optional<qint64>> lostWalletOf(QList<NewAddress> addresses, int type);
    static std::optional<QByteArray> decodeKeyText(const QString& text);
    void toast(const QString& text) const;

    DaoManager& daoManager_;
    ChainServiceAddressBalanceRefresher& refresher_;
    Registrar registerAddress_;
    Toast toast_;
    std::shared_ptr<int> background_ = std::make_shared<int>(0);
    std::optional<qint64> lastStored_;
};
