#pragma once
// The order sheet the product detail opens over itself ("填写订单"): the
// delivery address row (which opens the address picker), the product with
// its total, the chosen values and the quantity stepper, the variant
// chips, and "确认下单". It works on its own copy of the page's choice
// (OrderSheetState) and reports back through the callbacks: chosen values and
// reloaded address lists at once, the quantity and the address on confirm.
// Names: "orderSheet.<part>", chips "orderSheet.chip<group>_<value>".
#include "AddressPickerSheet.h"
#include "OrderSheetState.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;

namespace net {
class AccessManager;
}
class QPushButton;

namespace shop {

class OrderSheet : public QWidget {
public:
    struct Callbacks {
        std::function<void(const QString& group, const QString& value)> onSpecSelected;
        std::function<void(int quantity)> onQuantityChanged;
        std::function<void(const Address& address)> onAddressSelected;
        std::function<void(const QList<Address>& list)> onAddressListChanged;
        std::function<void()> onConfirm;
    };

    // At most 85% of the screen height.
    OrderSheet(OrderSheetState state, Callbacks callbacks, shell::EngineRef engine, net::AccessManager* http,
        int screenHeight, AddressPickerSheet::EditorOpener openEditor = {}, QWidget* parent = nullptr);

    const OrderSheetState& state() const { return state_; }
    void setConfirm(std::function<void()> onConfirm) { callbacks_.onConfirm = std::move(onConfirm); }

private:
    QWidget* addressSection();
    QWidget* productSection(net::AccessManager* http);
    QWidget* specSection();
    QCoro::Task<void> showAddressPicker();
    void confirm();
    void redraw();

    OrderSheetState state_;
    Callbacks callbacks_;
    shell::EngineRef engine_;
    int screenHeight_;
    AddressPickerSheet::EditorOpener openEditor_;
    QLabel* addressName_ = nullptr;
    QLabel* addressLine_ = nullptr;
    QLabel* addAddress_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* chosen_ = nullptr;
    QLabel* quantity_ = nullptr;
    QPushButton* minus_ = nullptr;
    QList<std::pair<std::pair<QString, QString>, QPushButton*>> chips_;
};

} // namespace shop
