#pragma once
// The identity form's date sheet: cancel, the title and confirm over three
// wheels (year 1950 to 2050, month, day) whose day list follows the held
// month's length. Named "kycDate.<part>". The decisions are KycDateWheel's.
#include "kyc/KycForm.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QListWidget;

namespace kyc {

class KycDateSheet : public QWidget {
public:
    KycDateSheet(const QDate& initial, const QString& title, std::function<void(std::optional<QDate>)> onClose,
        QWidget* parent = nullptr);

    const KycDateWheel& wheel() const { return wheel_; }
    QListWidget* years() const { return years_; }
    QListWidget* months() const { return months_; }
    QListWidget* days() const { return days_; }

    // Opens the sheet over the root navigator of context's engine; the date
    // confirmed, or none when cancelled or dismissed.
    static QCoro::Task<std::optional<QDate>> showDatePickerSheet(QWidget* context, QDate initial, QString title);

private:
    void rebuildDays();

    KycDateWheel wheel_;
    QListWidget* years_;
    QListWidget* months_;
    QListWidget* days_;
};

} // namespace kyc
