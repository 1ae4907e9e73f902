#pragma once
// The user's delivery addresses ("地址管理"), opened from the mine home: a
// card per address with edit, delete and (unless it is the default) make
// default, a pull to reload, and "新增收货地址" that opens the editor. Any
// result of the editor reloads the list. Fixed Chinese texts.
// Names: "AddressManagePage", "addressManage.<part>", per card
// "addressManage.card<i>", ".edit<i>", ".delete<i>", ".default<i>", ".badge<i>".
#include "AddressBook.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace shop {

class AddressManagePage : public QWidget {
public:
    explicit AddressManagePage(QWidget* parent = nullptr);
    const AddressBook& book() const { return book_; }

private:
    QCoro::Task<void> loadAddresses(bool refresh = false);
    QCoro::Task<void> openEdit(std::optional<Address> address);
    QCoro::Task<void> deleteAddress(Address address);
    QCoro::Task<void> setDefault(Address address);
    void showError(const QString& text);
    void rebuild();
    QWidget* card(int index, const Address& address);

    shell::EngineRef engine_;
    AddressBook book_;
    QStackedWidget* body_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
};

} // namespace shop
