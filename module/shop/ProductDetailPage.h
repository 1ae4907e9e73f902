#pragma once
// One shop product, where an order starts: loads the product and then the
// delivery addresses, shows the gallery, price, name, description, the chosen
// variant, the guarantee line, the shipping terms and the detail
// pictures, and keeps the order choice (ProductDetailState). The buy button
// and the variant row open the order sheet; its confirm opens the
// order confirmation with the product, variant, address and quantity.
// Fixed Chinese texts. Names: "productDetail.<part>".
#include "AddressPickerSheet.h"
#include "ProductDetailState.h"
#include "os/Network.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace finance {
class WrapLayout;
}

namespace shop {

class ProductDetailPage : public QWidget {
public:
    explicit ProductDetailPage(QString productId, QWidget* parent = nullptr);

    QString productId() const { return productId_; }
    const ProductDetailState& state() const { return state_; }
    // _selectSpec: the order sheet's chip taps land here too.
    void selectSpec(const QString& group, const QString& value);
    // How the address picker of the order sheet opens the address editor
    // (AddressEditPage::open).
    void setAddressEditor(AddressPickerSheet::EditorOpener openEditor) { openEditor_ = std::move(openEditor); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> loadData();
    QCoro::Task<void> loadAddressList();
    QCoro::Task<void> showOrderSheet();
    void navigateToConfirmOrder();
    void goBack();
    void buildContent();
    void refresh();

    shell::EngineRef engine_;
    const QString productId_;
    AddressPickerSheet::EditorOpener openEditor_;
    ProductDetailState state_;
    net::AccessManager http_;
    QStackedWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* priceRow_ = nullptr;
    QLabel* specValue_ = nullptr;
    QPushButton* back_ = nullptr;
    int topInset_ = 0;
};

} // namespace shop
