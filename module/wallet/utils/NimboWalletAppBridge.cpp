#include "wallet/utils/NimboWalletAppBridge.h"

#include "kit/BottomSheets.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"

#include <QPushButton>
#include <algorithm>

namespace {

const QString kLanguageKey = QStringLiteral("nimbo_wallet_app_language");
const QString kUnitKey = QStringLiteral("nimbo_wallet_app_unit");

struct BridgeSlot {
    std::shared_ptr<NimboWalletAppBridge> bridge;
};

BridgeSlot* slot()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    return engine ? &engine->singleton<BridgeSlot>("wallet.appBridge") : nullptr;
}

QWidget* actionRow(const QString& text, const QString& name)
{
    auto* row = new QPushButton(text);
    row->setObjectName(name);
    row->setFlat(true);
    row->setStyleSheet(QStringLiteral("color: #201F22; font-size: 16px; text-align: center;"));
    return row;
}

// Shows the rows and answers the tapped index, or none when dismissed.
QCoro::Task<std::optional<int>> pick(QList<QWidget*> rows, int selected, QString title)
{
    const QVariant result = co_await kit::showBottomSelectWidget(rows, selected, title);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toInt();
}

} // namespace

NimboWalletAppBridge* appBridge()
{
    BridgeSlot* s = slot();
    return s ? s->bridge.get() : nullptr;
}

void setAppBridge(std::shared_ptr<NimboWalletAppBridge> bridge)
{
    if (BridgeSlot* s = slot())
        s->bridge = std::move(bridge);
}

NimboWalletAppBridge& requireAppBridge()
{
    NimboWalletAppBridge* bridge = appBridge();
    if (!bridge)
        throw WalletCoreError(QStringLiteral("AppBridge has not been initialized"));
    return *bridge;
}

QCoro::Task<std::optional<QString>> NimboWalletAppBridge::loadPersistedLanguage()
{
    SpUtil* store = co_await SpUtil::getInstance();
    const QString key = store->getString(kLanguageKey);
    if (key.isEmpty())
        co_return std::nullopt;
    co_return LanguageUtil::getLanguageFromString(key);
}

QString NimboWalletAppBridge::readUnit() const
{
    const QString unit = SpUtil::readString(kUnitKey);
    return unit.isEmpty() ? QStringLiteral("USD") : unit;
}

QList<CurrencyEntry> NimboWalletAppBridge::currenciesFrom(const QList<CurrencyRow>& rows)
{
    if (rows.isEmpty())
        return LanguageUtil::fallbackCurrencies();
    QList<std::pair<qint64, CurrencyEntry>> ordered;
    for (const CurrencyRow& row : rows) {
        const QString code = row.abbreviate.value_or(QString()).toUpper();
        if (code.isEmpty())
            continue;
        QString name = row.name.value_or(QString());
        if (name.isEmpty())
            name = row.unitName.value_or(QString());
        if (name.isEmpty())
            name = row.abbreviate.value_or(QString());
        bool ok = false;
        const qint64 order = row.orderBy.value_or(QString()).trimmed().toLongLong(&ok);
        ordered.append({ok ? order : 999, CurrencyEntry{code, name}});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<CurrencyEntry> out;
    for (const auto& [order, entry] : ordered)
        out << entry;
    return out;
}

QList<CurrencyEntry> NimboWalletAppBridge::_getCurrenciesFromStaticTable() const
{
    return currenciesFrom(currencies_ ? currencies_() : QList<CurrencyRow>());
}

int NimboWalletAppBridge::languageIndex(const QString& currentLanguage)
{
    return int(LanguageUtil::geSupportLang().indexOf(currentLanguage));
}

int NimboWalletAppBridge::unitIndex(const QList<CurrencyEntry>& list, const QString& unit)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).code == unit)
            return i;
    return 0;
}

QCoro::Task<void> NimboWalletAppBridge::_persistAppLanguage(QString language)
{
    co_await SpUtil::writeString(kLanguageKey, LanguageUtil::getLanguageKey(language));
}

QCoro::Task<void> NimboWalletAppBridge::_persistUnit(QString code)
{
    co_await SpUtil::writeString(kUnitKey, code);
}

QCoro::Task<void> NimboWalletAppBridge::applyLanguage(QString language)
{
    WalletLocale::setCurrentLanguage(language);
    co_await _persistAppLanguage(language);
    WalletLocale::languageNotifier().setValue(LanguageUtil::getLanguageLocale(language));
}

QCoro::Task<void> NimboWalletAppBridge::languageChange(std::function<void(QString)> onChanged)
{
    const QString current = WalletLocale::getCurrentLanguage();
    const QStringList offered = LanguageUtil::geSupportLang();
    QList<QWidget*> rows;
    for (const QString& language : offered) {
        const auto row = LanguageUtil::row(language);
        rows << actionRow(row ? row->displayName : LanguageUtil::row(QStringLiteral("zh"))->displayName, QStringLiteral("language_") + language);
    }
    const QString title = i18n(QStringLiteral("请选择语言"));
    const std::optional<int> picked = co_await pick(rows, languageIndex(current), title);
    if (!picked || *picked < 0 || *picked >= offered.size())
        co_return;
    const QString language = offered.at(*picked);
    co_await applyLanguage(language);
    if (onChanged)
        onChanged(language);
}

QCoro::Task<void> NimboWalletAppBridge::unitChange(std::function<void(QString)> onChanged)
{
    const QString unit = readUnit();
    const QList<CurrencyEntry> list = _getCurrenciesFromStaticTable();
    if (list.isEmpty()) {
        if (onChanged)
            onChanged(unit);
        co_return;
    }
    QList<QWidget*> rows;
    for (const CurrencyEntry& entry : list)
        rows << actionRow(entry.code + QLatin1Char(' ') + entry.displayName, QStringLiteral("unit_") + entry.code);
    const QString title = i18n(QStringLiteral("请选择法币"));
    const std::optional<int> picked = co_await pick(rows, unitIndex(list, unit), title);
    if (!picked || *picked < 0 || *picked >= list.size())
        co_return;
    const QString code = list.at(*picked).code;
    co_await _persistUnit(code);
    if (onChanged)
        onChanged(code);
}
