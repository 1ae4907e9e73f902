#include "wallet/utils/NimboWalletAppBridge.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/ThemeColorData.h"
#include "shell/LanguageService.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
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

// A row closes the sheet itself, with its position as the sheet's value.
QWidget* actionRow(const QString& text, const QString& name, int index)
{
    auto* row = new QPushButton(text);
    row->setObjectName(name);
    row->setFlat(true);
    row->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::headline)
        + QStringLiteral(" text-align: center;"));
    QObject::connect(row, &QPushButton::clicked, row, [row, index] { kit::CustomPop::pop(row, index); });
    return row;
}

// Shows the rows over the current engine's root navigator and answers the
// tapped index, or none when dismissed.
QCoro::Task<std::optional<int>> pick(QList<QWidget*> rows, int selected, QString title)
{
    QWidget* context = shell::ShellContext::navigator();
    const QVariant result
        = co_await kit::showBottomSelectWidget(context, rows, selected, title, i18n(QStringLiteral("取消")));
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

QCoro::Task<std::optional<AppLanguage>> NimboWalletAppBridge::loadPersistedLanguage()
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
        ordered.append({ ok ? order : 999, CurrencyEntry { code, name } });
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

int NimboWalletAppBridge::languageIndex(AppLanguage currentLanguage)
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

QCoro::Task<void> NimboWalletAppBridge::_persistAppLanguage(AppLanguage language)
{
    co_await SpUtil::writeString(kLanguageKey, LanguageUtil::getLanguageKey(language));
}

QCoro::Task<void> NimboWalletAppBridge::_persistUnit(QString code)
{
    co_await SpUtil::writeString(kUnitKey, code);
}

void NimboWalletAppBridge::setLanguage(SpUtil& store, AppLanguage language)
{
    WalletLocale::setCurrentLanguage(language);
    store.putString(kLanguageKey, LanguageUtil::getLanguageKey(language));
    WalletLocale::languageNotifier().setValue(LanguageUtil::getLanguageLocale(language));
}

QCoro::Task<void> NimboWalletAppBridge::applyLanguage(AppLanguage language)
{
    const shell::EngineRef engine = shell::EngineRef::current();
    SpUtil* store = co_await SpUtil::getInstance();
    const auto alive = engine.weak().lock();
    if (!alive)
        co_return;
    veneer::EngineContext::Scope scope(alive.get());
    setLanguage(*store, language);
}

AppLanguage NimboWalletAppBridge::appLanguage()
{
    const QString code = shell::ShellContext::languageService().currentLanguage();
    if (code == QLatin1String("zh"))
        return AppLanguage::zh;
    if (code == QLatin1String("ja"))
        return AppLanguage::ja;
    if (code == QLatin1String("ko"))
        return AppLanguage::ko;
    return AppLanguage::en;
}

void NimboWalletAppBridge::followAppLanguage()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    if (!engine)
        return;
    struct Following {
        bool on = false;
    };
    Following& following = engine->singleton<Following>("wallet.followsAppLanguage");
    if (following.on)
        return;
    following.on = true;
    // The language service belongs to this engine, so the listener never
    // outlives it; the weak handle only guards the scope it re-enters (a tap
    // on the language sheet runs with no engine current).
    const std::weak_ptr<veneer::EngineContext> weak = engine->weak_from_this();
    shell::ShellContext::languageService(*engine).addListener([weak] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        veneer::EngineContext::Scope scope(alive.get());
        const AppLanguage language = appLanguage();
        if (SpUtil* store = SpUtil::loaded()) {
            setLanguage(*store, language);
            return;
        }
        WalletLocale::setCurrentLanguage(language);
        WalletLocale::languageNotifier().setValue(LanguageUtil::getLanguageLocale(language));
    });
}

// Continuations after an await run outside the engine's dispatch (a tap,
// a finished load): the pickers re-enter the engine they were opened in for
// each step, and start the sheet inside it.
QCoro::Task<void> NimboWalletAppBridge::languageChange(std::function<void(AppLanguage)> onChanged)
{
    const shell::EngineRef engine = shell::EngineRef::current();
    SpUtil* store = co_await SpUtil::getInstance();
    const QList<AppLanguage> offered = LanguageUtil::geSupportLang();
    std::optional<QCoro::Task<std::optional<int>>> sheet;
    if (const auto alive = engine.weak().lock()) {
        veneer::EngineContext::Scope scope(alive.get());
        QList<QWidget*> rows;
        for (int i = 0; i < offered.size(); ++i) {
            rows << actionRow(LanguageUtil::getLanguageDisplayName(offered.at(i)),
                QStringLiteral("language_") + toString(offered.at(i)).section(QLatin1Char('.'), 1), i);
        }
        sheet.emplace(
            pick(rows, languageIndex(WalletLocale::getCurrentLanguage()), i18n(QStringLiteral("请选择语言"))));
    }
    if (!sheet)
        co_return;
    const std::optional<int> picked = co_await std::move(*sheet);
    const auto alive = engine.weak().lock();
    if (!alive || !picked || *picked < 0 || *picked >= offered.size())
        co_return;
    veneer::EngineContext::Scope scope(alive.get());
    const AppLanguage language = offered.at(*picked);
    setLanguage(*store, language);
    if (onChanged)
        onChanged(language);
}

QCoro::Task<void> NimboWalletAppBridge::unitChange(std::function<void(QString)> onChanged)
{
    const shell::EngineRef engine = shell::EngineRef::current();
    const ServiceLife::Watch bridge = life_.watch();
    SpUtil* store = co_await SpUtil::getInstance();
    const auto opened = engine.weak().lock();
    if (!opened || !bridge)
        co_return;
    QList<CurrencyEntry> list;
    QString unit;
    std::optional<QCoro::Task<std::optional<int>>> sheet;
    {
        veneer::EngineContext::Scope scope(opened.get());
        unit = readUnit();
        list = _getCurrenciesFromStaticTable();
        if (!list.isEmpty()) {
            QList<QWidget*> rows;
            for (int i = 0; i < list.size(); ++i)
                rows << actionRow(list.at(i).code + QLatin1Char(' ') + list.at(i).displayName,
                    QStringLiteral("unit_") + list.at(i).code, i);
            sheet.emplace(pick(rows, unitIndex(list, unit), i18n(QStringLiteral("请选择法币"))));
        }
    }
    if (!sheet) {
        if (onChanged)
            onChanged(unit);
        co_return;
    }
    const std::optional<int> picked = co_await std::move(*sheet);
    const auto alive = engine.weak().lock();
    if (!alive || !picked || *picked < 0 || *picked >= list.size())
        co_return;
    veneer::EngineContext::Scope scope(alive.get());
    const QString code = list.at(*picked).code;
    store->putString(kUnitKey, code);
    if (onChanged)
        onChanged(code);
}

AppLanguage NimboWalletAppBridge::currentLanguage() const
{
    return WalletLocale::getCurrentLanguage();
}
