#pragma once
// What the product detail page knows and decides, without widgets: the
// product, its variant groups and the chosen values, the matching
// variant, the quantity, and the delivery addresses with the one the
// order goes to. The order sheet changes it through the same calls.
#include "Address.h"
#include "Product.h"
#include "SpecChoice.h"
#include "api/ApiReply.h"

#include <optional>

namespace shop {

class ProductDetailState {
public:
    std::optional<Product> product;
    bool loading = true;
    // The detail got no answer: the page says the load failed and offers it
    // again, where a refusal says the product does not exist.
    bool loadFailed = false;
    SpecGroups specGroups;
    SpecChoice selectedSpecs;
    std::optional<ProductSpec> selectedSpec;
    int quantity = 1;
    QList<Address> addressList;
    std::optional<Address> selectedAddress;

    // The detail reply (or failure). True when the addresses are to be loaded
    // next: after any answer of the server, not after a failure or a product
    // that could not be read, which only go to the debug log.
    bool applyDetail(const shellapi::ApiReply& reply);
    // The address list reply: a readable list replaces the addresses and
    // picks the default one (else the first); anything else changes nothing.
    void applyAddresses(const shellapi::ApiReply& reply);
    // A list reloaded in the order sheet: the first is picked when none was.
    void addressListChanged(const QList<Address>& list);
    void selectSpec(const QString& group, const QString& value);

    const QList<ProductSpec>& specs() const;
    // The variant the prices are for: the chosen one, else the first.
    std::optional<ProductSpec> priceSpec() const;

    struct PriceRow {
        QList<std::pair<QString, QString>> currencyChips; // (code, price); when any, no yuan price
        QString pay; // "¥" and the pay price
        QString list; // "¥" and the struck list price, or empty
    };
    PriceRow priceRow() const;
    // The variant row's text; empty when the product has no variants.
    QString specRowText() const;

    // What the confirmation page is opened with; none without an address.
    struct ConfirmArgs {
        QString productId;
        QString productSpecsId;
        QString addressId;
        int quantity = 1;
    };
    std::optional<ConfirmArgs> confirmArgs(const QString& productId) const;

private:
    void parseSpecs();
    void updateSelectedSpecData();
};

} // namespace shop
