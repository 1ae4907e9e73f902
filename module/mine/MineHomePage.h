#pragma once
// The home of the Mine tab (the Mine engine's root app): the user's card from
// the host's IM identity and the finance account, the verification state,
// the entries to the user's pages, the update check, the invite poster,
// customer service and logout. Pages are pushed with the host in full-screen
// mode. Named "MineHomePage"; its view is ServiceTab ("mine.<part>").
#include "mine/MinePages.h"
#include "mine/MineUser.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

namespace mine {

class ServiceTab;
class UpdateFlow;

class MineHomePage : public QWidget {
public:
    explicit MineHomePage(QWidget* parent = nullptr);
    ~MineHomePage() override;

    const MineUser& user() const { return user_; }
    ServiceTab* view() const { return tab_; }
    UpdateFlow* updates() const { return updates_; }
    // The three loaders together; ends when the last has ended.
    QCoro::Task<void> refreshAll();

protected:
    void changeEvent(QEvent* event) override;
    // Shown again (its tab chosen, a page or the host's screen over it
    // gone): the account's state is read again, as it may have changed.
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> loadUserInfo();
    QCoro::Task<void> loadTolvanaUserInfo();
    QCoro::Task<void> loadVersion();
    void rebuild();
    void showToast(const QString& message);

    QWidget* make(MinePage page, const QVariantMap& arguments = {}) const;
    QCoro::Task<QVariant> openPage(QWidget* page);
    QCoro::Task<void> openUserProfile();
    void openQrPage();
    QCoro::Task<void> openKycPage();
    void openMeetingPage();
    void openOrdersPage();
    void openAddressPage();
    void openCustomerService();
    QCoro::Task<void> openInvitePage();
    QCoro::Task<void> confirmLogout();
    QCoro::Task<void> handleLogout();

    shell::EngineRef engine_;
    MineUser user_;
    ServiceTab* tab_;
    UpdateFlow* updates_;
    bool shownBefore_ = false;
    int pagesOpen_ = 0; // pages pushed from here and not yet returned
};

} // namespace mine
