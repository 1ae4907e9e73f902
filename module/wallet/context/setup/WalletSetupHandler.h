#pragma once
// The create, back-up and import flows: a new 12-word mnemonic, the create
// screen's steps, the check of the three words the user picks, storing the
// new wallet, imports from a mnemonic or a private key, and word hints while
// a mnemonic is typed. The first wallet sets the password; a later one takes
// the password of the wallets already there, checked before it is stored,
// so no wallet is ever stored without one. A wallet whose secret went with a
// lost keyring, imported again, keeps the password its owner set for it: that
// is the one its import asks for. UI thread only.
#include "wallet/context/HandlerToast.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/state/WalletSetup.h"
#include "wallet/service/feature/BrindleStore.h"

#include <QCoroTask>
#include <memory>

class AccountService;
class AddressService;
class ChainService;
class DaoManager;
namespace veneer {
class EngineContext;
}

using WalletSetupStore = brindle::Store<WalletSetup, WalletSetupAction>;

class WalletSetupHandler : public std::enable_shared_from_this<WalletSetupHandler> {
public:
    // confirmMnemonic: the wallet could not be stored (the mnemonic stays on screen).
    static constexpr int kStoreFailed = -2;

    WalletSetupHandler(std::shared_ptr<WalletSetupStore> store, ChainService& chainService,
        AddressService& addressService, AccountService& accountService, DaoManager& daoManager, HandlerToast toast);
    static std::shared_ptr<WalletSetupStore> makeStore(brindle::RebuildScheduler* scheduler = nullptr);

    const WalletSetup& state() { return store_->state(); }
    void initChainList();
    QString generateMnemonic();
    QCoro::Task<void> initMnemonic(AccountBean account);
    void goto_(WalletCreateSteps step) { store_->dispatch(WalletSetupChangeStep { step }); }
    // True while the wallet has no account: only the first wallet sets a password.
    bool needPwd() const;
    // A later wallet: the password of the wallets already there (the first
    // one's), or of `owner` when given, through the wrong-password count of
    // PasswordAttempts. True with no wallet yet: there is none to match.
    QCoro::Task<bool> checkExistingPwd(QString password, std::optional<qint64> owner = std::nullopt);
    // The wallet whose password an import of this secret must match: the
    // wallet it brings back after a lost keyring, else none (the first one's).
    QCoro::Task<std::optional<qint64>> passwordOwnerOf(
        bool privateKey, QString secret, std::optional<TypeChain> network);
    void shuffleWords(const QString& mnemonic);
    static QList<int> getRandomThree();
    void removeShuffleWords(const QString& word);
    void addShuffleWords(const QString& word);
    QCoro::Task<int> confirmMnemonic(QString mnemonic);
    // The wallet the last create or import stored into (a wallet imported
    // again keeps its place in the list), else the last one listed.
    AccountBean getLastAccount() const;
    QCoro::Task<int> createMpcWallet(QString text);
    bool vPwd(const QString& password);
    bool commitNamePwd(const QString& password);
    // Whether a scanned text is a key of the chosen network's first chain (a
    // toast says why not); true while no network is chosen.
    bool checkPk(const QString& text) const;
    void changeTypeChain(const TypeChain& typeChain) { store_->dispatch(WalletSetupChangeTypeChain { typeChain }); }
    static QStringList getTip(const QString& text);
    static QString postWord(const QString& text, const QString& word);
    QCoro::Task<int> importFromMnemonic(QString mnemonic, QString name, QString password);
    QCoro::Task<int> importFromPrivateKey(
        QString privateKey, QString name, QString password, std::optional<TypeChain> network);

    // The words of a text: split at single blanks, empty pieces dropped, the rest trimmed.
    static QStringList wordsOf(const QString& text);
    // The name of a wallet imported without one: "钱包 N" in the app's language.
    QString defaultWalletName() const;
    const QList<int>& pickedPositions() const { return pickedPositions_; }
    void setPickedPositions(QList<int> positions) { pickedPositions_ = std::move(positions); }

private:
    bool pickRight(const QStringList& picked);

    std::shared_ptr<WalletSetupStore> store_;
    ChainService& chainService_;
    AddressService& addressService_;
    AccountService& accountService_;
    DaoManager& daoManager_;
    HandlerToast toast_;
    bool createOnConfirm_ = true;
    bool isBackup_ = false;
    QList<int> pickedPositions_;
    QList<bool> pickResults_;
    std::weak_ptr<veneer::EngineContext> engine_;
};
