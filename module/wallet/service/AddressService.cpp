#include "wallet/service/AddressService.h"

#include "os/Log.h"
#include "wallet/core/PasswordHashCodec.h"
#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/db/DaoSupport.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/WalletKeys.h"
#include "wallet/utils/Base58Text.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

// text-check: allow (the wallet catalogue's source key)
const QString kBadFormat = QStringLiteral("私钥格式错误");
// text-check: allow (the wallet catalogue's source key)
const QString kBadLength = QStringLiteral("私钥长度错误");

QString lowerHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// A wallet of the kind whose secret went with a lost keyring and that holds
// one of the addresses; none when there is no such wallet.
template <class Addresses> std::optional<qint64> lostHolding(Connection& c, const Addresses& addresses, int type)
{
    for (const auto& a : addresses) {
        const QList<QVariantList> found
            = c.select(QStringLiteral("SELECT n.account_id FROM account_address a JOIN accounts n "
                                      "ON n.account_id = a.account_id WHERE a.c_id = ? AND a.address = ? "
                                      "AND n.type = ? AND n.content = '' LIMIT 1"),
                { a.cId, a.address, type });
        if (!found.isEmpty())
            return found.first().value(0).toLongLong();
    }
    return std::nullopt;
}

} // namespace

AddressService::AddressService(
    DaoManager& daoManager, ChainServiceAddressBalanceRefresher& refresher, Registrar registerAddress, Toast toast)
    : daoManager_(daoManager)
    , refresher_(refresher)
    , registerAddress_(std::move(registerAddress))
    , toast_(std::move(toast))
{
}

void AddressService::toast(const QString& text) const
{
    if (toast_)
        toast_(text);
}

bool AddressService::isHex(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    return text.size() % 2 == 0 && hex.match(text).hasMatch();
}

std::optional<QByteArray> AddressService::decodeKeyText(const QString& input)
{
    if (input.startsWith(QLatin1Char('['))) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(input.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return std::nullopt;
        QByteArray out;
        for (const QJsonValue& v : doc.array()) {
            const double d = v.toDouble(-1);
            if (!v.isDouble() || d < 0 || d > 255 || d != double(int(d)))
                return std::nullopt;
            out.append(char(int(d)));
        }
        return out;
    }
    const QString text = strip0x(input);
    if (isHex(text))
        return QByteArray::fromHex(text.toLatin1());
    return decodeBase58(text);
}

std::optional<QString> AddressService::normalisedKeyHex(const QString& text)
{
    std::optional<QByteArray> bytes = decodeKeyText(text.trimmed());
    if (!bytes || (bytes->size() != 32 && bytes->size() != 64))
        return std::nullopt;
    QString hex = lowerHex(bytes->left(32));
    WalletKeys::wipe(*bytes);
    return hex;
}

std::optional<QByteArray> AddressService::checkPk(const QString& text, int coinType) const
{
    std::optional<QByteArray> bytes = decodeKeyText(text);
    if (!bytes) {
        toast(kBadFormat);
        return std::nullopt;
    }
    if (bytes->size() != 32 && bytes->size() != 64) {
        WalletKeys::wipe(*bytes);
        toast(kBadLength);
        return std::nullopt;
    }
    bool ok = false;
    try {
        QByteArray key = bytes->left(32);
        ok = WalletKeys::isValidKey(key, coinType);
        if (ok && bytes->size() == 64) {
            // The second half must be the public key of the first: otherwise the
            // address would not belong to the stored key.
            const QByteArray given = WalletKeys::publicKeyFromBytes(bytes->mid(32), coinType);
            ok = given == WalletKeys::publicKeyForCoin(key, coinType);
        }
        WalletKeys::wipe(key);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        WalletKeys::wipe(*bytes);
        toast(kBadFormat);
        return std::nullopt;
    }
    return bytes;
}

QCoro::Task<QList<AddressService::Created>> AddressService::store(
    QString name, QString content, QString password, int type, QList<NewAddress> addresses)
{
    const SensitiveDataCodec* codec = &daoManager_.database().codec();
    auto work = daoManager_.database().run<QList<Created>>([=](Connection& c) mutable {
        // The slow password hash runs here, on the database worker.
        const QString pwd = PasswordHashCodec::hashForStorage(password);
        WalletKeys::wipe(password);
        QList<Created> created = c.transaction([&] {
            const auto insertAddress = [&](qint64 accountId, const NewAddress& a) {
                AccountAddressCompanion row;
                row.setPrivateKey(codec->protectIfNeeded(a.keyHex))
                    .setPublicKey(QString())
                    .setAddress(a.address)
                    .setAccountId(accountId)
                    .setCId(a.cId)
                    .setPath(a.path)
                    .setKeyRef(std::nullopt)
                    .setKeySource(QStringLiteral("local"))
                    .setMpcMetadata(std::nullopt)
                    .setRegisterApi(1);
                return Created { daosupport::insert(c, row), accountId, a.cId, a.address };
            };
            // A wallet of the same kind whose secret went with a lost keyring
            // and that holds these addresses gets its secret back: it keeps
            // its id, name, history, password and the rest of its rows. The
            // password is its owner's to change, not the import's.
            const std::optional<qint64> lost = lostHolding(c, addresses, type);
            if (lost) {
                c.execute(QStringLiteral("UPDATE accounts SET content = ?, pwd = CASE WHEN pwd IS NULL OR pwd = '' "
                                         "THEN ? ELSE pwd END WHERE account_id = ?"),
                    { codec->protectIfNeeded(content), pwd, *lost });
                QList<Created> rows;
                for (const NewAddress& a : addresses) {
                    const QList<QVariantList> row
                        = c.select(QStringLiteral("SELECT aa_id FROM account_address WHERE account_id = ? AND c_id = ? "
                                                  "AND address = ? LIMIT 1"),
                            { *lost, a.cId, a.address });
                    if (!row.isEmpty()) {
                        const qint64 aaId = row.first().value(0).toLongLong();
                        c.execute(QStringLiteral("UPDATE account_address SET private_key = ? WHERE aa_id = ?"),
                            { codec->protectIfNeeded(a.keyHex), aaId });
                        rows << Created { aaId, *lost, a.cId, a.address };
                        continue;
                    }
                    rows << insertAddress(*lost, a);
                }
                Log::info(QStringLiteral("[AddressService] wallet %1 has its secret again").arg(*lost));
                return rows;
            }
            AccountsCompanion account;
            account.setAccountName(name)
                .setContent(codec->protectIfNeeded(content))
                .setType(type)
                .setWalletType(QStringLiteral("eoa"))
                .setMpcKeyId(std::nullopt)
                .setPwd(pwd);
            const qint64 accountId = daosupport::insert(c, account);
            QList<Created> rows;
            for (const NewAddress& a : addresses)
                rows << insertAddress(accountId, a);
            return rows;
        });
        WalletKeys::wipe(content);
        for (NewAddress& a : addresses)
            WalletKeys::wipe(a.keyHex);
        return created;
    });
    WalletKeys::wipe(content);
    for (NewAddress& a : addresses)
        WalletKeys::wipe(a.keyHex);
    co_return co_await std::move(work);
}

QCoro::Task<void> AddressService::afterCreate(QList<Created> created, QString what)
{
    const std::shared_ptr<AddressService> keep = shared_from_this();
    QList<QPair<qint64, QString>> registered;
    for (const Created& c : created) {
        const std::optional<AccountAddressData> row = co_await daoManager_.accountAddressDao().getAAById(c.aaId);
        if (row) {
            // Not awaited: the new wallet is usable while its balances load.
            ++*background_;
            [](ChainServiceAddressBalanceRefresher& refresher, AccountAddressData row, QString what,
                std::shared_ptr<int> count) -> QCoro::Task<void> {
                try {
                    co_await refresher.refresh(row);
                } catch (const std::exception& e) {
                    Log::warn(what + QStringLiteral(" balance refresh failed: ") + QString::fromUtf8(e.what()));
                }
                --*count;
            }(refresher_, *row, what, background_);
        }
        registered << qMakePair(c.cId, c.address);
    }
    try {
        if (registerAddress_)
            co_await registerAddress_(registered);
    } catch (const std::exception& e) {
        Log::error(what + QStringLiteral(" registerAddresses failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<QList<AddressService::NewAddress>> AddressService::deriveFromMnemonic(QString mnemonic, bool logSkipped)
{
    const std::shared_ptr<AddressService> keep = shared_from_this();
    const QList<Chain> chains = co_await daoManager_.chainDao().getActiveChains();
    QList<Chain> usable;
    for (const Chain& chain : chains) {
        if (WalletKeys::supportsCoin(int(chain.chainId())))
            usable << chain;
        else if (logSkipped)
            Log::warn(QStringLiteral("setupFromMnemonic skips chain %1: coin type %2 is not supported")
                    .arg(chain.cId())
                    .arg(chain.chainId()));
    }
    // Key derivation is slow (the seed's key stretching): off the UI thread.
    QFuture<QList<NewAddress>> derive = QtConcurrent::run([mnemonic, usable]() mutable {
        QList<NewAddress> out;
        for (const Chain& chain : usable) {
            QByteArray key = WalletKeys::getPrivateKey(mnemonic, int(chain.chainId()), chain.path());
            out << NewAddress { chain.cId(), chain.path(), WalletKeys::getAddress(key, int(chain.chainId())),
                lowerHex(key) };
            WalletKeys::wipe(key);
        }
        WalletKeys::wipe(mnemonic);
        return out;
    });
    WalletKeys::wipe(mnemonic);
    co_return co_await derive;
}

QCoro::Task<std::optional<qint64>> AddressService::lostWalletOf(QList<NewAddress> addresses, int type)
{
    QList<NewAddress> found;
    for (NewAddress& a : addresses) {
        WalletKeys::wipe(a.keyHex);
        found << NewAddress { a.cId, QString(), a.address, QString() };
    }
    co_return co_await daoManager_.database().run<std::optional<qint64>>(
        [found, type](Connection& c) { return lostHolding(c, found, type); });
}

QCoro::Task<std::optional<qint64>> AddressService::lostWalletOfMnemonic(QString mnemonic)
{
    const std::shared_ptr<AddressService> keep = shared_from_this();
    try {
        QByteArray entropy = WalletKeys::mnemonicToEntropy(mnemonic);
        WalletKeys::wipe(entropy);
    } catch (const std::exception&) {
        WalletKeys::wipe(mnemonic);
        co_return std::nullopt; // not words of a wallet: the import says so
    }
    QList<NewAddress> addresses;
    try {
        addresses = co_await deriveFromMnemonic(std::move(mnemonic), false);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    co_return co_await lostWalletOf(std::move(addresses), 0);
}

QCoro::Task<std::optional<qint64>> AddressService::lostWalletOfKey(QString privateKeyText, TypeChain network)
{
    const std::shared_ptr<AddressService> keep = shared_from_this();
    std::optional<QByteArray> bytes = decodeKeyText(privateKeyText);
    WalletKeys::wipe(privateKeyText);
    if (network.chains.isEmpty() || !bytes || (bytes->size() != 32 && bytes->size() != 64)) {
        if (bytes)
            WalletKeys::wipe(*bytes);
        co_return std::nullopt; // not a key: the import says so
    }
    const int coinType = int(network.chains.first()->chainId);
    QString address;
    try {
        QByteArray key = bytes->left(32);
        const QByteArray publicKey
            = bytes->size() == 64 ? WalletKeys::publicKeyFromBytes(bytes->mid(32), coinType) : QByteArray();
        address = WalletKeys::getAddress(key, coinType, publicKey);
        WalletKeys::wipe(key);
    } catch (const std::exception&) {
    }
    WalletKeys::wipe(*bytes);
    if (address.isEmpty())
        co_return std::nullopt;
    QList<NewAddress> rows;
    for (const auto& chain : network.chains)
        rows << NewAddress { chain->cId, QString(), address, QString() };
    co_return co_await lostWalletOf(std::move(rows), 1);
}

QCoro::Task<bool> AddressService::setupFromMnemonic(QString mnemonic, QString name, QString password)
{
    const std::shared_ptr<AddressService> keep = shared_from_this();
    if (password.isEmpty())
        throw WalletCoreError(QStringLiteral("A new wallet needs a password"));
    QString entropy;
    try {
        QByteArray bytes = WalletKeys::mnemonicToEntropy(mnemonic);
        entropy = lowerHex(bytes);
        WalletKeys::wipe(bytes);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("setupFromMnemonic mnemonicToEntropy failed: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
    const std::optional<Account> existing = co_await daoManager_.accountDao().getAccountByContent(entropy);
    if (existing) {
        WalletKeys::wipe(entropy);
        // text-check: allow (the wallet catalogue's source key)
        toast(QStringLiteral("该钱包已导入"));
        co_return false;
    }
    const QList<NewAddress> addresses = co_await deriveFromMnemonic(std::move(mnemonic), true);
    const QList<Created> created = co_await store(name, entropy, password, 0, addresses);
    WalletKeys::wipe(entropy);
    WalletKeys::wipe(password);
    lastStored_ = created.isEmpty() ? std::nullopt : std::optional(created.first().accountId);
    co_await afterCreate(created, QStringLiteral("setupFromMnemonic"));
    co_return true;
}

QCoro::Task<bool> AddressService::setupFromPrivateKey(
    QString privateKeyText, QString name, QString password, TypeChain network)
{
    const std::shared_ptr<AddressService> keep = shared_from_this();
    if (password.isEmpty())
        throw WalletCoreError(QStringLiteral("A new wallet needs a password"));
    if (network.chains.isEmpty())
        throw WalletCoreError(QStringLiteral("The network group has no chain"));
    const int coinType = int(network.chains.first()->chainId);
    std::optional<QByteArray> bytes = checkPk(privateKeyText, coinType);
    WalletKeys::wipe(privateKeyText);
    if (!bytes)
        co_return false;
    QByteArray key = bytes->left(32);
    const QByteArray publicKey
        = bytes->size() == 64 ? WalletKeys::publicKeyFromBytes(bytes->mid(32), coinType) : QByteArray();
    WalletKeys::wipe(*bytes);
    const QString address = WalletKeys::getAddress(key, coinType, publicKey);
    QString keyHex = lowerHex(key);
    WalletKeys::wipe(key);
    QList<NewAddress> rows;
    for (const auto& chain : network.chains)
        rows << NewAddress { chain->cId, QString(), address, keyHex };
    const QList<Created> created = co_await store(name, keyHex, password, 1, rows);
    WalletKeys::wipe(keyHex);
    WalletKeys::wipe(password);
    lastStored_ = created.isEmpty() ? std::nullopt : std::optional(created.first().accountId);
    co_await afterCreate(created, QStringLiteral("setupFromPrivateKey"));
    co_return true;
}
