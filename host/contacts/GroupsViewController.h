#pragma once
// The native list of the groups the local user belongs to, over the group
// store's shared list (observed only while visible): icon, name, member
// count, creation time, owner and muted marks. A row opens the group chat;
// the empty hint starts creating a group. Also the entry to the create-group
// screen that other screens use. Main thread only.
//
// Widgets: "groups.list" (QListView), "groups.empty" (the empty hint).
#include "ui/ViewController.h"

#include <memory>

class GroupEntity;
class ListModel;
class NavigationController;
class QLabel;
class QListView;
template <typename T> class ObservableListBinding;

class GroupsViewController : public ViewController {
    Q_OBJECT
public:
    enum Role { GidRole = Qt::UserRole + 1, NameRole, CountRole, CreateTimeRole, OwnerRole, SilentRole };

    explicit GroupsViewController(QObject* parent = nullptr);
    ~GroupsViewController() override;

    // Routes the router's "GroupsViewController" entry to this screen.
    static void install();
    // Opens the group member screen to create a group, with the given friend
    // (or nobody) chosen from the start.
    static void gotoCreateGroup(NavigationController* nav, const QString& defaultSelectedUid);

    ListModel* model() const { return model_; }
    QListView* tableView() const { return tableView_; }
    void clearGroupAvatarCache(const QString& gid);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void refreshUI();

    ListModel* model_ = nullptr;
    QListView* tableView_ = nullptr;
    QLabel* layoutTableEmptyHint_ = nullptr;
    std::unique_ptr<ObservableListBinding<std::shared_ptr<GroupEntity>>> binding_;
    class GroupRowDelegate* delegate_ = nullptr;
};
