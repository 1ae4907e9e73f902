#include "WalletSetupHandler.h"

#include "base/Common.h"
#include "os/Log.h"
#include "wallet/context/FeatureStore.h"
#include "wallet/context/manager/PasswordAttempts.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/AddressService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/WalletKeys.h"
#include "wallet/service/sdk/EngineScope.h"
#include "wallet/utils/WalletI18n.h"

#include <QRandomGenerator>
#include <algorithm>

namespace {

template <class List> void shuffle(List& list)
{
    QRandomGenerator* random = QRandomGenerator::system();
    for (qsizetype i = list.size() - 1; i > 0; --i)
        list.swapItemsAt(i, qsizetype(random->bounded(quint32(i + 1))));
}

} // namespace

WalletSetupHandler::WalletSetupHandler(std::shared_ptr<WalletSetupStore> store, ChainService& chainService,
    AddressService& addressService, AccountService& accountService, DaoManager& daoManager, HandlerToast toast)
    : store_(std::move(store))
    , chainService_(chainService)
    , addressService_(addressService)
    , accountService_(accountService)
    , daoManager_(daoManager)
    , toast_(std::move(toast))
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
}

bool WalletSetupHandler::needPwd() const
{
    return accountService_.accountList().isEmpty();
}

QCoro::Task<bool> WalletSetupHandler::checkExistingPwd(QString password, std::optional<qint64> owner)
{
    const QList<AccountBean>& accounts = accountService_.accountList();
    if (accounts.isEmpty())
        co_return true; // the first wallet sets its own password
    if (password.isEmpty()) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("当前密码错误"));
        co_return false;
    }
    co_return co_await PasswordAttempts::checkPwd(
        engine_, accountService_, owner.value_or(accounts.first().accountId), std::move(password), toast_);
}

QCoro::Task<std::optional<qint64>> WalletSetupHandler::passwordOwnerOf(
    bool privateKey, QString secret, std::optional<TypeChain> network)
{
    const std::shared_ptr<WalletSetupHandler> keep = shared_from_this();
    if (accountService_.accountList().isEmpty())
        co_return std::nullopt;
    if (!privateKey)
        co_return co_await addressService_.lostWalletOfMnemonic(wordsOf(secret).join(QLatin1Char(' ')));
    if (!network)
        co_return std::nullopt;
    co_return co_await addressService_.lostWalletOfKey(std::move(secret), *network);
}

std::shared_ptr<WalletSetupStore> WalletSetupHandler::makeStore(brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<WalletSetup, WalletSetupAction>(WalletSetupInit(), scheduler);
}

QStringList WalletSetupHandler::wordsOf(const QString& text)
{
    QStringList words;
    for (const QString& piece : text.split(QLatin1Char(' '))) {
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

void WalletSetupHandler::initChainList()
{
    store_->dispatch(WalletSetupInitChainList { chainService_.ChainList() });
}

QString WalletSetupHandler::generateMnemonic()
{
    QString mnemonic;
    for (;;) {
        QByteArray entropy(16, '\0');
        QRandomGenerator::system()->generate(entropy.begin(), entropy.end());
        mnemonic = WalletKeys::entropyToMnemonic(entropy);
        WalletKeys::wipe(entropy);
        const QStringList words = wordsOf(mnemonic);
        if (QSet<QString>(words.begin(), words.end()).size() == words.size())
            break;
        WalletKeys::wipe(mnemonic);
    }
    // A later wallet keeps the wallets' password: no password steps.
    if (!needPwd())
        store_->dispatch(WalletSetupChangeStep { WalletCreateSteps::tip });
    store_->dispatch(WalletSetupConfirmMnemonic { mnemonic });
    return mnemonic;
}

QCoro::Task<void> WalletSetupHandler::initMnemonic(AccountBean account)
{
    createOnConfirm_ = false;
    QString content = accountService_.revealContent(account);
    const QByteArray entropy = QByteArray::fromHex(content.toLatin1());
    WalletKeys::wipe(content);
    QByteArray copy = entropy;
    const QString mnemonic = WalletKeys::entropyToMnemonic(copy);
    WalletKeys::wipe(copy);
    store_->dispatch(WalletSetupConfirmMnemonic { mnemonic });
    isBackup_ = true;
    store_->dispatch(WalletSetupChangeStep { WalletCreateSteps::display });
    co_return;
}

QList<int> WalletSetupHandler::getRandomThree()
{
    QList<int> positions;
    for (int i = 1; i <= 12; ++i)
        positions << i;
    shuffle(positions);
    return positions.mid(0, 3);
}

void WalletSetupHandler::shuffleWords(const QString& mnemonic)
{
    QStringList words = wordsOf(mnemonic);
    shuffle(words);
    pickedPositions_ = getRandomThree();
    pickResults_ = { true, true, true };
    store_->dispatch(WalletShuffleWord { words });
}

bool WalletSetupHandler::pickRight(const QStringList& picked)
{
    if (picked.isEmpty())
        return true;
    const QStringList words = wordsOf(state().mnemonic.value_or(QString()));
    const int index = int(picked.size()) - 1;
    const bool right = index < pickedPositions_.size() && words.indexOf(picked.last()) + 1 == pickedPositions_[index];
    if (index < pickResults_.size())
        pickResults_[index] = right;
    return right;
}

void WalletSetupHandler::removeShuffleWords(const QString& word)
{
    if (state().checkMnemonic.size() >= 3)
        return;
    const QStringList picked = QStringList(state().checkMnemonic) << word;
    const bool good = pickRight(picked) && !pickResults_.contains(false);
    Log::debug(QStringLiteral("shuffleInErr.contains(true):")
        + (pickResults_.contains(false) ? QStringLiteral("false") : QStringLiteral("true")));
    if (!good)
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("顺序不正确"));
    store_->dispatch(WalletShuffleRemoveWord { !good, word });
}

void WalletSetupHandler::addShuffleWords(const QString& word)
{
    QStringList picked = state().checkMnemonic;
    const int index = int(picked.indexOf(word));
    if (index < 0)
        return;
    if (index < pickResults_.size())
        pickResults_[index] = true;
    picked.removeAt(index);
    const bool good = pickRight(picked) && !pickResults_.contains(false);
    store_->dispatch(WalletShuffleAddWord { !good, word });
}

QCoro::Task<int> WalletSetupHandler::confirmMnemonic(QString mnemonic)
{
    const std::shared_ptr<WalletSetupHandler> keep = shared_from_this();
    std::shared_ptr<WalletSetupStore> store = store_;
    if (mnemonic != store->state().mnemonic.value_or(QString())) {
        store->dispatch(WalletSetupAddError());
        co_return -1;
    }
    if (!createOnConfirm_)
        co_return 1;
    store->dispatch(WalletLoading());
    if (!co_await checkExistingPwd(store->state().pwd.value_or(QString()))) {
        store->dispatch(WalletSetupAddError());
        co_return -1;
    }
    bool stored = false;
    try {
        stored
            = co_await addressService_.setupFromMnemonic(mnemonic, QString(), store->state().pwd.value_or(QString()));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("create wallet error ") + QString::fromUtf8(e.what()));
    }
    co_await accountService_.refreshAccount();
    store->dispatch(WalletSetupAddError());
    if (!stored) {
        // Not stored: saying otherwise would leave the user without the wallet they believe they have.
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("钱包创建失败"));
        co_return kStoreFailed;
    }
    co_return accountService_.accountList().size() == 1 ? 0 : 2;
}

AccountBean WalletSetupHandler::getLastAccount() const
{
    const QList<AccountBean>& accounts = accountService_.accountList();
    if (const std::optional<qint64> stored = addressService_.lastStoredAccount())
        for (const AccountBean& account : accounts)
            if (account.accountId == *stored)
                return account;
    return accounts.last();
}

QCoro::Task<int> WalletSetupHandler::createMpcWallet(QString)
{
    // text-check: allow (the wallet catalogue's source key)
    toast_(QStringLiteral("MPC功能未开启"));
    store_->dispatch(WalletSetupAddError());
    co_return -1;
}

bool WalletSetupHandler::vPwd(const QString& password)
{
    if (state().pwd && *state().pwd == password)
        return true;
    // text-check: allow (the wallet catalogue's source key)
    toast_(QStringLiteral("两次密码输入不一致"));
    return false;
}

bool WalletSetupHandler::commitNamePwd(const QString& password)
{
    store_->dispatch(WalletSetupCommitNamePWD { password });
    return true;
}

QStringList WalletSetupHandler::getTip(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char(' '));
    const QString last = pieces.isEmpty() ? QString() : pieces.last();
    if (last.isEmpty())
        return {};
    QStringList hints;
    for (int i = 0; i < 2048; ++i) {
        const QString word = WalletCoreLink::mnemonicWord(i);
        if (word.startsWith(last) && word != last)
            hints << word;
    }
    return hints;
}

QString WalletSetupHandler::postWord(const QString& text, const QString& word)
{
    QStringList words = wordsOf(text);
    if (!words.isEmpty())
        words.removeLast();
    words << word;
    QString result = words.join(QLatin1Char(' '));
    if (words.size() < 12)
        result += QLatin1Char(' ');
    return result;
}

QString WalletSetupHandler::defaultWalletName() const
{
    // Named as an unnamed wallet is shown ("钱包 1"), in the app's language.
    // Trimmed: some languages' catalogue text carries a blank before the word.
    const QString word = i18n(QStringLiteral("钱包")).trimmed();
    const QList<AccountBean>& accounts = accountService_.accountList();
    if (accounts.isEmpty())
        return word + QStringLiteral(" 1");
    QString rest = accounts.last().walletName();
    rest.remove(QStringLiteral("wallet"));
    rest.remove(word);
    rest = rest.trimmed();
    const qint64 n = kit::StringCommon::isNumeric(rest) ? kit::StringCommon::safeParesInt(rest) : accounts.size();
    return word + QLatin1Char(' ') + QString::number(n + 1);
}

QCoro::Task<int> WalletSetupHandler::importFromMnemonic(QString mnemonic, QString name, QString password)
{
    const std::shared_ptr<WalletSetupHandler> keep = shared_from_this();
    std::shared_ptr<WalletSetupStore> store = store_;
    store->dispatch(WalletSetupStarted());
    try {
        if (name.isEmpty())
            name = defaultWalletName();
        const std::optional<Account> sameName = co_await daoManager_.accountDao().getAccountByName(name);
        if (sameName) {
            // text-check: allow (the wallet catalogue's source key)
            toast_(QStringLiteral("该钱包名已被占用"));
            store->dispatch(WalletSetupAddError());
            co_return -1;
        }
        store->dispatch(WalletSetupStarted());
        const QStringList words = wordsOf(mnemonic);
        const std::optional<qint64> owner = co_await passwordOwnerOf(false, mnemonic, std::nullopt);
        if (!co_await checkExistingPwd(password, owner)) {
            store->dispatch(WalletSetupAddError());
            co_return -1;
        }
        if (words.size() != 12) {
            // text-check: allow (the wallet catalogue's source key)
            toast_(QStringLiteral("助记词输入有误"));
            store->dispatch(WalletSetupAddError());
            co_return -1;
        }
        const bool stored = co_await addressService_.setupFromMnemonic(words.join(QLatin1Char(' ')), name, password);
        if (!stored) {
            store->dispatch(WalletSetupAddError());
            // text-check: allow (the wallet catalogue's source key)
            toast_(QStringLiteral("助记词输入有误"));
            co_return -1;
        }
        co_await accountService_.refreshAccount();
        co_return accountService_.accountList().size() == 1 ? 0 : 1;
    } catch (const std::exception& e) {
        Log::debug(QStringLiteral("importFromMnemonic failed: ") + QString::fromUtf8(e.what()));
    }
    // text-check: allow (the wallet catalogue's source key)
    toast_(QStringLiteral("助记词输入有误"));
    store->dispatch(WalletSetupAddError());
    co_return -1;
}

QCoro::Task<int> WalletSetupHandler::importFromPrivateKey(
    QString privateKey, QString name, QString password, std::optional<TypeChain> network)
{
    const std::shared_ptr<WalletSetupHandler> keep = shared_from_this();
    std::shared_ptr<WalletSetupStore> store = store_;
    store->dispatch(WalletSetupStarted());
    auto refuse = [&](const QString& text) {
        toast_(text);
        store->dispatch(WalletSetupAddError());
        return -1;
    };
    try {
        if (name.isEmpty())
            name = defaultWalletName();
        const std::optional<Account> sameName = co_await daoManager_.accountDao().getAccountByName(name);
        if (sameName)
            // text-check: allow (the wallet catalogue's source key)
            co_return refuse(QStringLiteral("该钱包名已被占用"));
        if (!network)
            // text-check: allow (the wallet catalogue's source key)
            co_return refuse(QStringLiteral("请选择网络"));
        // The key as stored, so that "0x" or upper-case forms of an imported key are caught too.
        const std::optional<QString> normalised = AddressService::normalisedKeyHex(privateKey);
        if (normalised) {
            const std::optional<Account> sameKey = co_await daoManager_.accountDao().getAccountByContent(*normalised);
            if (sameKey)
                // text-check: allow (the wallet catalogue's source key)
                co_return refuse(QStringLiteral("该钱包已导入"));
        }
        const std::optional<qint64> owner = co_await passwordOwnerOf(true, privateKey, network);
        if (!co_await checkExistingPwd(password, owner)) {
            store->dispatch(WalletSetupAddError());
            co_return -1;
        }
        store->dispatch(WalletSetupStarted());
        const bool stored = co_await addressService_.setupFromPrivateKey(privateKey, name, password, *network);
        if (!stored) {
            store->dispatch(WalletSetupAddError());
            co_return -1;
        }
        co_await accountService_.refreshAccount();
        co_return accountService_.accountList().size() == 1 ? 0 : 1;
    } catch (const std::exception& e) {
        Log::debug(QStringLiteral("importFromPrivateKey failed: ") + QString::fromUtf8(e.what()));
    }
    // text-check: allow (the wallet catalogue's source key)
    co_return refuse(QStringLiteral("私钥输入有误"));
}

bool WalletSetupHandler::checkPk(const QString& text) const
{
    const std::optional<TypeChain>& network = store_->state().typeChain;
    if (!network || network->chains.isEmpty())
        return true;
    std::optional<QByteArray> key = addressService_.checkPk(text, int(network->chains.first()->chainId));
    if (!key)
        return false;
    WalletKeys::wipe(*key);
    return true;
}
