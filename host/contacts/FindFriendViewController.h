#pragma once
// The native user search ("查找用户"): precisely by id or e-mail address, or
// randomly by online status and sex, with the local user's friend limit. It
// opens on the precise search with both tab buttons hidden, as the phone's
// screen does. FindFriendResultViewController lists a random batch. Main
// thread only; completions hold the screens weakly.
//
// Widgets: "findFriend.tabRandom", "findFriend.tabPrecise", "findFriend.random",
// "findFriend.precise" (panels), "findFriend.online.all|online|offline",
// "findFriend.sex.all|man|woman" (condition buttons, tags as sent),
// "findFriend.idOrMail", "findFriend.submit", "findFriend.maxHint";
// "findFriendResult.list", "findFriendResult.empty" (no users to offer),
// the LoadFailedView's widgets (a batch that could not be read, with its
// retry); the result screen's "换一批" is its navigation bar's right button.
#include "ui/ViewController.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <memory>

class LoadFailedView;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class UserEntity;

class FindFriendViewController : public ViewController {
    Q_OBJECT
public:
    explicit FindFriendViewController(QObject* parent = nullptr);

    // Routes the router's "FindFriendViewController" and "FindFriendResultViewController" entries.
    static void install();

    void clickTab(QPushButton* tab);
    void clickOnlineCondition(QPushButton* button);
    void clickSexCondition(QPushButton* button);
    void clickSubmit();
    bool isPreciseTab() const;

protected:
    void viewDidLoad() override;

private:
    QPushButton* radio(QWidget* parent, const QString& name, const QString& titleKey, int tag);

    QPushButton* tabRandomSearch_ = nullptr;
    QPushButton* tabPreciseSearch_ = nullptr;
    QWidget* layoutRandom_ = nullptr;
    QWidget* layoutPrecise_ = nullptr;
    QPushButton* currentTab_ = nullptr;
    QPushButton* currentConditionOnline_ = nullptr;
    QPushButton* currentConditionSex_ = nullptr;
    QLineEdit* editIdOrMail_ = nullptr;
};

// The users of a random batch, one row each.
class FindFriendResultModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { UidRole = Qt::UserRole + 1, RowRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void setUsers(QList<std::shared_ptr<UserEntity>> users);
    QList<std::shared_ptr<UserEntity>> usersList;

private:
    void loadAvatar(const UserEntity& user) const;
    mutable QHash<QString, QImage> avatars_;
    mutable QSet<QString> loading_;
};

class FindFriendResultViewController : public ViewController {
    Q_OBJECT
public:
    FindFriendResultViewController(
        const QString& sexCondition, const QString& onlineCondition, QObject* parent = nullptr);

    FindFriendResultModel* model() const { return model_; }
    void doLoadData();
    void loadData();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshUI();

    QString sexConditionForInit_;
    QString onlineConditionForInit_;
    FindFriendResultModel* model_ = nullptr;
    QListView* tableView_ = nullptr;
    QLabel* layoutTableEmptyHint_ = nullptr;
    LoadFailedView* failedView_ = nullptr;
    bool loadFailed_ = false; // the last batch could not be read
};
