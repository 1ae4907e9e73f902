#pragma once
// The USDT balance of the product account, four actions that are not
// available yet, and its recent records (the USDT rows of the account
// statement), or the empty card when there are none. Fixed Chinese texts in
// every language.
#include "finance/AccountPageFrame.h"

namespace finance {

class UsdtAccountPage : public AccountPageFrame {
public:
    explicit UsdtAccountPage(QWidget* parent = nullptr);

protected:
    Texts texts() const override;
    void apply(const QJsonObject& data) override;
    QCoro::Task<void> afterLoad() override;

private:
    void showRecords();
    QList<StatementRow> records_;
    // Whether the records were read: none read is no "no records yet", and a
    // read that failed says so with its retry.
    enum class Records { unread, read, failed } recordsState_ = Records::unread;
};

// A white card with an icon and a line of grey text (the empty records card).
QWidget* emptyRecordsCard(QWidget* parent);

} // namespace finance
