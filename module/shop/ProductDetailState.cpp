#include "ProductDetailState.h"

#include "ShopCalls.h"
#include "ShopJson.h"
#include "ShopMoney.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

namespace shop {
namespace {

const QList<ProductSpec> kNoSpecs;

} // namespace

const QList<ProductSpec>& ProductDetailState::specs() const
{
    return product && product->productSpecsList ? *product->productSpecsList : kNoSpecs;
}

bool ProductDetailState::applyDetail(const shellapi::ApiReply& reply)
{
    loading = false;
    loadFailed = !reply.ok;
    if (!reply.ok) {
        Log::info(QStringLiteral("加载商品详情失败: ") + reply.error);
        return false;
    }
    const std::optional<QJsonValue> found = shopData(reply);
    if (!found)
        return true;
    try {
        const QJsonValue data = *found;
        if (!data.isObject())
            throw ShopJson::TypeError("\"data\" is not an object");
        product = Product::fromJson(data.toObject());
    } catch (const ShopJson::TypeError& error) {
        Log::info(QStringLiteral("加载商品详情失败: ") + QString::fromUtf8(error.what()));
        product.reset();
        return false;
    }
    parseSpecs();
    return true;
}

void ProductDetailState::parseSpecs()
{
    const QList<ProductSpec>& all = specs();
    if (all.isEmpty())
        return;
    const ProductSpec& first = all.first();
    if (first.properties && !first.properties->isEmpty()) {
        for (const ProductSpec& spec : all) {
            if (!spec.properties)
                continue;
            for (const auto& [group, value] : SpecChoice::pairsOf(*spec.properties)) {
                // Named again: clang before 16 (the fuzz build) cannot capture a structured binding.
                auto it = std::find_if(
                    specGroups.begin(), specGroups.end(), [&name = group](const auto& g) { return g.first == name; });
                if (it == specGroups.end())
                    specGroups.append({ group, { value } });
                else if (!it->second.contains(value))
                    it->second.append(value);
            }
        }
        for (const auto& [group, value] : SpecChoice::pairsOf(*first.properties))
            selectedSpecs.set(group, value);
    } else {
        QStringList names;
        for (const ProductSpec& spec : all)
            names << spec.name.value_or(QString());
        specGroups.append({ kPlainSpecGroup, names });
        selectedSpecs.set(kPlainSpecGroup, first.name.value_or(QString()));
    }
    selectedSpec = first;
}

void ProductDetailState::selectSpec(const QString& group, const QString& value)
{
    selectedSpecs.set(group, value);
    updateSelectedSpecData();
}

void ProductDetailState::updateSelectedSpecData()
{
    const QList<ProductSpec>& all = specs();
    if (all.isEmpty())
        return;
    const QString wanted
        = hasPlainGroup(specGroups) ? selectedSpecs.value(kPlainSpecGroup).value_or(QString()) : selectedSpecs.joined();
    for (const ProductSpec& spec : all) {
        const QString key = spec.properties ? *spec.properties : spec.name.value_or(QString());
        if (key == wanted) {
            selectedSpec = spec;
            return;
        }
    }
}

void ProductDetailState::applyAddresses(const shellapi::ApiReply& reply)
{
    if (!reply.ok) {
        Log::info(QStringLiteral("加载地址列表失败: ") + reply.error);
        return;
    }
    std::optional<QList<Address>> list;
    try {
        list = Address::fromListReply(reply.body);
    } catch (const ShopJson::TypeError& error) {
        Log::info(QStringLiteral("加载地址列表失败: ") + QString::fromUtf8(error.what()));
        return;
    }
    if (!list)
        return;
    addressList = *list;
    if (addressList.isEmpty())
        return;
    const auto isDefault
        = std::find_if(addressList.cbegin(), addressList.cend(), [](const Address& a) { return a.isDefault; });
    selectedAddress = isDefault != addressList.cend() ? *isDefault : addressList.first();
}

void ProductDetailState::addressListChanged(const QList<Address>& list)
{
    addressList = list;
    if (!list.isEmpty() && !selectedAddress)
        selectedAddress = list.first();
}

std::optional<ProductSpec> ProductDetailState::priceSpec() const
{
    if (selectedSpec)
        return selectedSpec;
    if (!specs().isEmpty())
        return specs().first();
    return std::nullopt;
}

ProductDetailState::PriceRow ProductDetailState::priceRow() const
{
    PriceRow row;
    if (!product)
        return row;
    const std::optional<ProductSpec> spec = priceSpec();
    if (!product->supportedCurrencies.isEmpty()) {
        for (const QString& code : product->supportedCurrencies)
            row.currencyChips.append(
                { code, ShopMoney::wholeOrFixed(spec ? ShopMoney::cents(spec->priceForCurrency(code)) : 0) });
        return row;
    }
    const qint64 pay
        = ShopMoney::cents(spec ? spec->settlementPrice.value_or(spec->price) : product->settlementPrice());
    const qint64 list = ShopMoney::cents(spec ? spec->price : product->defaultPrice());
    row.pay = QStringLiteral("¥") + ShopMoney::wholeOrFixed(pay);
    // More than a hundredth above the pay price, in whole hundredths.
    if (list > pay + 1)
        row.list = QStringLiteral("¥") + ShopMoney::wholeOrFixed(list);
    return row;
}

QString ProductDetailState::specRowText() const
{
    if (specs().isEmpty())
        return {};
    if (selectedSpec && selectedSpec->name)
        return *selectedSpec->name;
    if (specs().first().name)
        return *specs().first().name;
    return shell::S().text(QStringLiteral("shop.product.chooseSpec"));
}

std::optional<ProductDetailState::ConfirmArgs> ProductDetailState::confirmArgs(const QString& productId) const
{
    if (!selectedAddress)
        return std::nullopt;
    return ConfirmArgs { productId, selectedSpec ? selectedSpec->id : QString(), selectedAddress->id,
        qMax(1, quantity) };
}

} // namespace shop
