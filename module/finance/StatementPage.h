#pragma once
// A statement page: the account's movements twenty at a time, extended as the
// user scrolls, with a time filter (presets or a custom range from the
// date-range sheet) and a type filter the server supplies. The fiat statement
// (BillsPage) and the KWO statement (KwoBillsPage) differ only in their
// variant. Decisions are StatementState's. Widgets are named "statement.<part>".
#include "api/ApiReply.h"
#include "api/TolvanaApiService.h"
#include "finance/DateRangeSheet.h"
#include "finance/StatementState.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace kit {
class Spinner;
}

namespace finance {

class GradientBox;
using Spinner = kit::Spinner;
class StatementListModel;
class WrapLayout;

struct StatementVariant {
    QString pageName;
    QList<QColor> headerGradient;
    QColor accent;
    QColor pageBackground;
    QColor tagBackground;
    DateRangeAccent sheetAccent;
    QString fixedTitle; // empty: the string table's statement title
    QString fixedTag; // empty: each row's currency
    bool kwoChip = false; // the header chip that opens the KWO statement
    QString channelsFailedLog;
    std::function<QCoro::Task<shellapi::ApiReply>(shellapi::TolvanaApiService&, const StatementRequest&)> rows;
    std::function<QCoro::Task<shellapi::ApiReply>(shellapi::TolvanaApiService&)> channels;
};

class StatementPage : public QWidget {
public:
    explicit StatementPage(StatementVariant variant, QWidget* parent = nullptr);

    const StatementState& state() const { return state_; }
    // The full load: the token, then the first page and the type options together.
    QCoro::Task<void> loadData();
    QCoro::Task<void> refreshBills();
    // The scroll position of the list changed.
    void onScroll();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> loadBills();
    QCoro::Task<void> loadChannels();
    QCoro::Task<void> loadMoreBills();
    QCoro::Task<void> showCustomDatePicker();
    void setDateRange(int index);
    void render();
    void rebuildChips();
    QPushButton* chip(const QString& name);
    static void styleChip(QPushButton* chip, bool active, const QColor& fill);

    StatementVariant variant_;
    StatementState state_;
    shell::EngineRef engine_;
    GradientBox* header_;
    QLabel* title_;
    QLabel* subtitle_;
    QPushButton* kwoChip_ = nullptr;
    QLabel* timeHeading_;
    QLabel* typeHeading_;
    WrapLayout* timeChips_;
    WrapLayout* typeChips_;
    QList<QPushButton*> timeChipButtons_;
    QList<ChannelOption> shownOptions_;
    QList<QPushButton*> typeChipButtons_;
    Spinner* channelSpinner_;
    QLabel* listTitle_;
    QLabel* count_;
    QStackedWidget* body_;
    QLabel* errorTitle_;
    QLabel* errorMessage_;
    QPushButton* reload_;
    QLabel* emptyTitle_;
    QLabel* emptyHint_;
    QListView* list_;
    StatementListModel* model_;
};

} // namespace finance
