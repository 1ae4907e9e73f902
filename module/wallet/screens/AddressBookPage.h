#pragma once
// The address book ("/address_book"): the saved receiving addresses of one
// wallet, of every chain, as cards in a list ("addressBook.list"; an empty
// view when there are none) above the button "添加新地址"
// ("addressBook.add"). A card's "删除" deletes its entry at once, its
// "复制" copies the address, and a tap elsewhere either closes the page
// with a one-element list holding the address (when opened to pick one) or
// opens the edit sheet. The add and edit sheet: the network row
// ("addressBookSheet.chain"), the address field with "粘贴"
// ("addressBookSheet.address", "addressBookSheet.paste"), the remark
// ("addressBookSheet.name") and "添加" or "保存" ("addressBookSheet.save").
// The list is the handler's state; the page redraws when it changes. The
// system back is refused (logged); the bar's back arrow leaves.
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"
#include "wallet/context/addressbook/AddressBookHandler.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

class AddressBookDelegate;
class AddressBookModel;
class QListView;
class QStackedWidget;
class QVBoxLayout;

class AddressBookPage : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    using ChainLookup = std::function<std::shared_ptr<ChainBean>(qint64 cId)>;

    AddressBookPage(std::shared_ptr<AddressBookHandler> handler, std::shared_ptr<AddressBookNotifier> notifier,
        std::shared_ptr<ChainBean> chain, AccountBean account, bool selecting, ChainLookup chainOf,
        WalletScreenPorts ports, QWidget* parent = nullptr);

    // Opens the add sheet, or the edit sheet of `entry`, on `chain`; returns when it closes.
    QCoro::Task<void> showAddDialog(
        std::shared_ptr<ChainBean> chain, std::optional<AddressBookBean> entry = std::nullopt);

    AddressBookModel* model() const { return model_; }
    QListView* list() const { return list_; }
    // The wallet's networks (its address rows as stored, read by
    // loadNetworkIds) in the chain table's order.
    QList<qint64> networkIds() const;
    QCoro::Task<void> loadNetworkIds();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildTexts();
    void render();
    void onTapped(int row, int area);
    QCoro::Task<void> add();
    QCoro::Task<void> remove(qint64 entryId);
    QCoro::Task<void> refresh();

    std::shared_ptr<AddressBookHandler> handler_;
    std::shared_ptr<AddressBookNotifier> notifier_;
    std::shared_ptr<ChainBean> chain_;
    AccountBean account_;
    QList<qint64> networkIds_;
    bool selecting_;
    ChainLookup chainOf_;
    WalletScreenPorts ports_;
    shell::EngineRef engine_ = shell::EngineRef::current();
    bool started_ = false;

    QVBoxLayout* column_ = nullptr;
    QWidget* bar_ = nullptr;
    QWidget* addButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* empty_ = nullptr;
    QListView* list_ = nullptr;
    AddressBookModel* model_ = nullptr;
    AddressBookDelegate* delegate_ = nullptr;
};
