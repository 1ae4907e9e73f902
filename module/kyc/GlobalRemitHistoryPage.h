#pragma once
// The user's remittance orders, page by page (20 a page): a pull refreshes
// the first page (also on the empty state), scrolling to within 200 points of the end asks for the
// next one, a tap on a row opens its detail. Texts in the language code
// handed in. Named "remitHistory.<part>".
#include "kyc/GlobalRemitRecords.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QListView;
class QStackedWidget;

namespace kyc {

class GlobalRemitHistoryModel;

class GlobalRemitHistoryPage : public QWidget {
public:
    explicit GlobalRemitHistoryPage(QString language, QWidget* parent = nullptr);

    QString language() const { return language_; }
    bool isLoading() const { return isLoading_; }
    const RemitHistoryList& list() const { return list_; }

    QCoro::Task<void> loadTransactions();
    QCoro::Task<void> loadMoreTransactions();
    void openDetail(const QJsonObject& order);

private:
    void onScroll();
    void render();

    shell::EngineRef engine_ = shell::EngineRef::current();
    QString language_;
    bool isLoading_ = false;
    bool loadFailed_ = false;
    RemitHistoryList list_;
    QStackedWidget* body_;
    QListView* view_;
    GlobalRemitHistoryModel* model_;
};

} // namespace kyc
