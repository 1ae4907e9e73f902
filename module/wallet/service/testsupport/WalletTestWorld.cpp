#include "WalletTestWorld.h"

#include "os/Config.h"
#include "os/Keychain.h"
#include "os/Paths.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/NimboWalletAppBridge.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace wallettest {

QJsonObject chainEntry(const QString& name, int family, const QString& networkId, const QString& rpcUrl,
    const QString& symbol, int decimals, const QString& path)
{
    return QJsonObject { { "name", name }, { "rpcURL", rpcUrl }, { "chainId", family }, { "symbol", symbol },
        { "decimals", decimals }, { "networkId", networkId }, { "bip44Path", path },
        { "icon", name + QStringLiteral(".png") }, { "iconURL", QStringLiteral("http://127.0.0.1:9/$address.png") } };
}

bool writeChainConfig(const QJsonArray& chains, const QString& folder)
{
    const QString dir = QDir(Paths::home()).filePath(QStringLiteral("assets/") + folder + QStringLiteral("/chain"));
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(QStringLiteral("chain.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QJsonDocument(chains).toJson()) > 0;
}

void configureWallet(const QString& backendUrl)
{
    Keychain::standard().set(SecureKeyManager::kKeychainEntry, kColumnKey);
    Config& config = Config::instance();
    config.set(QStringLiteral("wallet.env"), QStringLiteral("puv"));
    config.set(QStringLiteral("wallet.backend.testBaseUrl"), backendUrl);
    config.set(QStringLiteral("wallet.backend.signSecret"), kSecret);
    config.set(QStringLiteral("wallet.assetDir"), Paths::home());
}

void startEngine(std::function<void(const QString&)> toast)
{
    WalletEngine::current().setToast(std::move(toast));
    WalletEngine::current().secureKeyManager().initializeNow();
    setAppBridge(std::make_shared<NimboWalletAppBridge>());
}

QJsonArray evmChains(int count, const QString& rpcUrl)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i)
        out << chainEntry(QStringLiteral("Chain %1").arg(i), 60, QString::number(1000 + i), rpcUrl,
            QStringLiteral("C%1").arg(i), 18, QStringLiteral("m/44'/60'/0'/0/0"));
    return out;
}

QCoro::Task<SeededWallet> seedWallet(DaoManager& dao, QList<std::shared_ptr<ChainBean>> chains, int tokensPerChain)
{
    SeededWallet seeded;
    seeded.accountId = co_await dao.accountDao().addAccount(
        QStringLiteral("seeded"), QStringLiteral("seeded words"), QStringLiteral("pw-123"), 0, QString());
    for (const std::shared_ptr<ChainBean>& chain : chains) {
        const QString address = QStringLiteral("0x%1").arg(chain->cId, 40, 16, QLatin1Char('0'));
        const qint64 aaId = co_await dao.accountAddressDao().insert(seeded.accountId, address, chain->cId,
            QStringLiteral("mnemonic"), QStringLiteral("m/44'/60'/0'/0/0"), QStringLiteral("seeded key"), QString());
        ++seeded.addresses;
        co_await dao.balanceDao().insertOrUpdateBalance(aaId, QStringLiteral("1500000000000000000"), chain->cId, 1, -1);
        for (int t = 0; t < tokensPerChain; ++t) {
            const QString contract
                = QStringLiteral("0x%1%2").arg(chain->cId, 20, 16, QLatin1Char('0')).arg(t, 20, 16, QLatin1Char('0'));
            const qint64 tokenId = co_await dao.tokenDao().insertToken(chain->cId, contract, t % 2 ? 6 : 18, t,
                QStringLiteral("T%1").arg(t), QStringLiteral("Token %1 %2").arg(chain->cId).arg(t));
            co_await dao.balanceDao().insertOrUpdateBalance(
                aaId, QString::number(qint64(t + 1) * 1000000), chain->cId, 1, tokenId);
            ++seeded.tokens;
        }
    }
    co_return seeded;
}

} // namespace wallettest
