#pragma once
// Adds a delivery address or changes or deletes one ("新增收货地址" /
// "编辑收货地址"): receiver, phone, province and city from the shop's area
// tree, district and street from the supply platform's region tree (matched
// to the chosen names), the detail line and the default switch. Closes with
// the saved Address, the text "deleted" after a delete, or nothing when left
// by the back arrow. Fixed Chinese texts. Names: "AddressEditPage",
// "addressEdit.<part>"; the region sheets are "regionSheet" with rows
// "regionSheet.list" and "regionSheet.close".
#include "AddressForm.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace shop {

class AddressEditPage : public QWidget {
public:
    explicit AddressEditPage(std::optional<Address> address = std::nullopt, QWidget* parent = nullptr);
    ~AddressEditPage() override;

    // Pushes the editor on the navigator of `context` (over the whole
    // navigator when sheets are open there) and yields what it closed with.
    static QCoro::Task<QVariant> open(QWidget* context, std::optional<Address> address);

    const AddressForm& form() const { return form_; }
    bool saving() const { return saving_; }
    bool deleting() const { return deleting_; }

private:
    QCoro::Task<void> loadAreaData();
    QCoro::Task<void> showAreaPicker();
    QCoro::Task<void> showPingKuRegionPicker();
    QCoro::Task<QList<QJsonObject>> getPingKuRegionList(qint64 pid);
    QCoro::Task<void> saveAddress();
    QCoro::Task<void> deleteAddress();
    void showMessage(const QString& text);
    void redraw();

    shell::EngineRef engine_;
    AddressForm form_;
    bool saving_ = false;
    bool deleting_ = false;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QPlainTextEdit* detail_ = nullptr;
    QPushButton* area_ = nullptr;
    QPushButton* region_ = nullptr;
    QCheckBox* isDefault_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// The supply platform's region list sheet: a title, a close button (no
// choice) and one row per entry showing its "name"; a row closes it with that entry.
QCoro::Task<std::optional<QJsonObject>> showRegionSelectSheet(
    QWidget* context, QString title, QList<QJsonObject> entries);

} // namespace shop
