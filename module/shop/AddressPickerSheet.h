#pragma once
// The address picker over the order sheet ("选择收货地址"): the addresses with
// the chosen one marked, a refresh button and a pull that reload them from the
// shop, and the address editor to add one or change one; a reloaded list
// goes back through onListChanged, a tapped address through onSelected.
// Names: "addressPicker.<part>", items "addressPicker.item<i>" with their
// edit buttons "addressPicker.edit<i>".
#include "Address.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace shop {

class AddressPickerSheet : public QWidget {
public:
    // Opens the address editor (none: a new address) and yields what it
    // closed with: the saved Address, the text "deleted", or nothing.
    using EditorOpener = std::function<QCoro::Task<QVariant>(QWidget* context, std::optional<Address> address)>;

    // At most 75% of the screen height.
    AddressPickerSheet(QList<Address> addressList, std::optional<Address> selectedAddress,
        std::function<void(const Address&)> onSelected, std::function<void(const QList<Address>&)> onListChanged,
        shell::EngineRef engine, int screenHeight, EditorOpener openEditor, QWidget* parent = nullptr);

    const QList<Address>& addressList() const { return addressList_; }
    bool refreshing() const { return refreshing_; }
    QCoro::Task<void> refreshAddressList();

private:
    void rebuild();
    QCoro::Task<void> openAddressEditPage(std::optional<Address> address);

    QList<Address> addressList_;
    std::optional<Address> selected_;
    std::function<void(const Address&)> onSelected_;
    std::function<void(const QList<Address>&)> onListChanged_;
    shell::EngineRef engine_;
    EditorOpener openEditor_;
    bool refreshing_ = false;
    // The last reload got no readable list: with no addresses to show, the
    // sheet says the load failed rather than that there are none.
    bool loadFailed_ = false;
    QPushButton* refresh_ = nullptr;
    QStackedWidget* refreshSlot_ = nullptr; // the button, or the turning indicator
    QStackedWidget* body_ = nullptr;
    QVBoxLayout* items_ = nullptr;
};

} // namespace shop
