#include "PreferenceScreen.h"

#include "kit/BaseUIUtils.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "shell/ShellContext.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/widgets/ScreenParts.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PreferenceScreen::PreferenceScreen(WalletHandler* handler, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
{
    setObjectName(QStringLiteral("PreferenceScreen"));
    screenparts::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    kit::AppBarOptions bar;
    bar.title = i18n(QStringLiteral("偏好设置"));
    bar.backgroundColor = Qt::transparent;
    column->addWidget(kit::BaseUIUtils::makeAppbar(this, bar));
    // Without the wallet's bridge the screen cannot work: it fails as the wallet says.
    const QString unit = requireAppBridge().readUnit();
    unit_ = new kit::UserCenterCell(
        i18n(QStringLiteral("默认法币")), unit, [this] { [[maybe_unused]] QCoro::Task<void> t = pickUnit(); }, this);
    unit_->setObjectName(QStringLiteral("preference.unit"));
    unit_->valueLabel()->setObjectName(QStringLiteral("preference.unit.value"));
    column->addWidget(unit_);
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(kit::CTheme::defaultTheme().hairline().name(QColor::HexArgb)));
    column->addWidget(line);
    language_ = new kit::UserCenterCell(
        i18n(QStringLiteral("语言")), languageName(), [this] { [[maybe_unused]] QCoro::Task<void> t = pickLanguage(); },
        this);
    language_->setObjectName(QStringLiteral("preference.language"));
    language_->valueLabel()->setObjectName(QStringLiteral("preference.language.value"));
    column->addWidget(language_);
    column->addStretch(1);
}

QString PreferenceScreen::languageName()
{
    const AppLanguage current = WalletLocale::getCurrentLanguage();
    return LanguageUtil::getLanguageDisplayName(
        LanguageUtil::geSupportLang().contains(current) ? current : AppLanguage::zh);
}

QString PreferenceScreen::unitShown() const
{
    return unit_->valueLabel()->text();
}

QString PreferenceScreen::languageShown() const
{
    return language_->valueLabel()->text();
}

QCoro::Task<void> PreferenceScreen::pickUnit()
{
    QPointer<PreferenceScreen> self(this);
    const shell::EngineRef engine = shell::EngineRef::of(this);
    if (!engine)
        co_return;
    WalletHandler* handler = handler_;
    QCoro::Task<void> picking = engine.run([&] {
        return requireAppBridge().unitChange([self, engine, handler](QString) {
            if (!self)
                return;
            self->unit_->valueLabel()->setText(engine.run([] { return requireAppBridge().readUnit(); }));
            if (handler)
                engine.run([&] {
                    [[maybe_unused]] QCoro::Task<void> t = logUnobserved(
                        handler->refreshMarketAndBalance(), QStringLiteral("wallet prices in the new unit"));
                });
        });
    });
    co_await std::move(picking);
    if (!self)
        co_return;
}

QCoro::Task<void> PreferenceScreen::pickLanguage()
{
    QPointer<PreferenceScreen> self(this);
    const shell::EngineRef engine = shell::EngineRef::of(this);
    if (!engine)
        co_return;
    QCoro::Task<void> picking = engine.run([&] {
        return requireAppBridge().languageChange([self, engine](AppLanguage) {
            if (self)
                self->language_->valueLabel()->setText(engine.run([] { return languageName(); }));
        });
    });
    co_await std::move(picking);
    if (!self)
        co_return;
}
