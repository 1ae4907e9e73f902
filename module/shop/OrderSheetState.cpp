#include "OrderSheetState.h"

#include "ShopMoney.h"
#include "shell/AppStrings.h"

namespace shop {

OrderSheetState::OrderSheetState(Product product_, SpecGroups specGroups_, SpecChoice selectedSpecs,
    std::optional<ProductSpec> selectedSpec_, int quantity_, QList<Address> addressList_,
    std::optional<Address> selectedAddress)
    : product(std::move(product_))
    , specGroups(std::move(specGroups_))
    , selectedSpec(std::move(selectedSpecs))
    , spec(std::move(selectedSpec_))
    , quantity(qMax(1, quantity_))
    , addressList(std::move(addressList_))
    , address(std::move(selectedAddress))
{
    if (spec && spec->imageUrl)
        pictureUrl_ = *spec->imageUrl;
    else if (!product.fileList.isEmpty())
        pictureUrl_ = product.fileList.first().displayUrl();
}

void OrderSheetState::choose(const QString& group, const QString& value)
{
    selectedSpec.set(group, value);
    updateLocalSpecData();
}

void OrderSheetState::decrease()
{
    if (canDecrease())
        --quantity;
}

void OrderSheetState::updateLocalSpecData()
{
    if (!product.productSpecsList || product.productSpecsList->isEmpty())
        return;
    const QList<ProductSpec>& all = *product.productSpecsList;
    const bool plain = selectedSpec.has(kPlainSpecGroup);
    const QString wanted = plain ? selectedSpec.value(kPlainSpecGroup).value_or(QString()) : selectedSpec.joined();
    for (const ProductSpec& candidate : all) {
        if ((plain ? candidate.name.value_or(QString()) : candidate.properties.value_or(QString())) == wanted
            && (plain || candidate.properties)) {
            spec = candidate;
            return;
        }
    }
    spec = all.first();
}

qint64 OrderSheetState::totalCents() const
{
    return ShopMoney::centsTimes(
        spec ? spec->settlementPrice.value_or(spec->price) : product.settlementPrice(), quantity);
}

QString OrderSheetState::totalText() const
{
    return QStringLiteral("¥") + ShopMoney::wholeOrFixed(totalCents());
}

QList<std::pair<QString, QString>> OrderSheetState::currencyTotals() const
{
    QList<std::pair<QString, QString>> out;
    for (const QString& code : product.supportedCurrencies)
        out.append(
            { code, ShopMoney::fixed(spec ? ShopMoney::centsTimes(spec->priceForCurrency(code), quantity) : 0) });
    return out;
}

QString OrderSheetState::selectedSpecDesc() const
{
    const QString none = shell::S().text(QStringLiteral("shop.sheet.notSelected"));
    if (selectedSpec.isEmpty())
        return none;
    if (selectedSpec.has(kPlainSpecGroup))
        return selectedSpec.value(kPlainSpecGroup).value_or(none);
    return selectedSpec.joined();
}

} // namespace shop
