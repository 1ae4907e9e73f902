#pragma once
// The platform token KWO: its balance, the four actions that are not
// available yet, the entry to the full KWO statement and the five most recent
// records. Fixed Chinese texts in every language.
#include "finance/AccountPageFrame.h"
#include "finance/StatementState.h"

namespace finance {

class KwoAccountPage : public AccountPageFrame {
public:
    explicit KwoAccountPage(QWidget* parent = nullptr);
    const QList<StatementRow>& recentRecords() const { return records_; }

protected:
    Texts texts() const override;
    void apply(const QJsonObject& data) override;
    QCoro::Task<void> afterLoad() override;

private:
    void showContent();
    QList<StatementRow> records_;
};

} // namespace finance
