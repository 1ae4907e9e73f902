#pragma once
// The order sheet's own copy of the page's choice: the chosen values, the
// variant they match in the sheet (the first when none matches, unlike
// the page, which keeps its own), the quantity, the addresses and the one
// chosen, and the totals in exact hundredths.
#include "Address.h"
#include "Product.h"
#include "SpecChoice.h"

#include <optional>

namespace shop {

class OrderSheetState {
public:
    OrderSheetState(Product product, SpecGroups specGroups, SpecChoice selectedSpecs,
        std::optional<ProductSpec> selectedSpec, int quantity, QList<Address> addressList,
        std::optional<Address> selectedAddress);

    const Product product;
    const SpecGroups specGroups;
    SpecChoice selectedSpec;
    std::optional<ProductSpec> spec;
    int quantity = 1;
    QList<Address> addressList;
    std::optional<Address> address;

    void choose(const QString& group, const QString& value);
    bool canDecrease() const { return quantity >= 2; }
    void decrease();
    void increase() { ++quantity; }

    // The picture of the variant the page handed in, else the product's first.
    QString pictureUrl() const { return pictureUrl_; }
    qint64 totalCents() const;
    // "¥" and the total: the integer when whole, else two decimals.
    QString totalText() const;
    // Per payment currency in order: (code, total with two decimals); empty without currencies.
    QList<std::pair<QString, QString>> currencyTotals() const;
    QString selectedSpecDesc() const;

private:
    void updateLocalSpecData();
    QString pictureUrl_;
};

} // namespace shop
