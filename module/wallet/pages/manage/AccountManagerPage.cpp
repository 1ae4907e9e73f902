#include "AccountManagerPage.h"

#include "FormSheet.h"
#include "SettingItem.h"
#include "ShownAddress.h"
#include "base/Common.h"
#include "kit/CustomPop.h"
#include "kit/ThemeColorData.h"
#include "wallet/context/manager/AccountManagerHandler.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/screens/PrivateKeyExport.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/ChainService.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/widgets/BottomQRWidget.h"
#include "wallet/widgets/PasswordSheetInput.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

QString settingIcon(const char* name)
{
    return QStringLiteral("assets/img/setting/") + QLatin1String(name);
}

} // namespace

AccountManagerPage::AccountManagerPage(std::shared_ptr<AccountManagerHandler> handler,
    std::shared_ptr<ChainBean> filter, WalletScreenPorts ports, ChainService* chains, QWidget* parent)
    : QWidget(parent)
    , handler_(std::move(handler))
    , filter_(std::move(filter))
    , ports_(std::move(ports))
    , chains_(chains)
{
    setObjectName(QStringLiteral("AccountManagerPage"));
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("钱包")));
    const AccountManager& state = handler_->state();
    const std::optional<AccountBean> account = state.accountBean;
    ChainService* catalogue = chains_;
    const ShownAddress shown = account
        ? ShownAddress::of(*account, filter_.get(),
              [catalogue](qint64 cId) { return catalogue ? catalogue->chainOf(cId) : nullptr; })
        : ShownAddress();
    auto start = [this](QCoro::Task<void> (AccountManagerPage::*flow)()) {
        return [this, flow] { [[maybe_unused]] QCoro::Task<void> t = (this->*flow)(); };
    };
    column->addWidget(new SettingItem(i18n(QStringLiteral("钱包名称")), settingIcon("setting_wallet_name.png"),
        start(&AccountManagerPage::rename), QStringLiteral("accountManager.name"),
        state.name.value_or(QString()).isEmpty() ? QString() : i18n(*state.name), std::nullopt, this));
    const QString address = shown.address ? shown.address->address : QString();
    column->addWidget(new SettingItem(
        i18n(QStringLiteral("钱包地址")), settingIcon("setting_address.png"),
        [this, address] {
            if (!address.isEmpty())
                BottomQRWidget::showBottomQRWidget(this, address);
        },
        QStringLiteral("accountManager.address"), address.isEmpty() ? QString() : AddressFormatter(address).mask(),
        std::nullopt, this));
    column->addWidget(new SettingItem(i18n(QStringLiteral("修改密码")), settingIcon("setting_service.png"),
        start(&AccountManagerPage::changePassword), QStringLiteral("accountManager.password"), QString(), std::nullopt,
        this));
    QLabel* exportLabel = screenparts::label(i18n(QStringLiteral("导出")), 13, theme.secondaryText(), this);
    exportLabel->setContentsMargins(15, 16, 15, 4);
    column->addWidget(exportLabel);
    if (account && account->accountType == 0)
        column->addWidget(new SettingItem(i18n(QStringLiteral("备份助记词")), settingIcon("setting_backup.png"),
            start(&AccountManagerPage::backup), QStringLiteral("accountManager.backup"), QString(), std::nullopt,
            this));
    column->addWidget(new SettingItem(i18n(QStringLiteral("显示私钥")), settingIcon("setting_private_key.png"),
        start(&AccountManagerPage::showPrivateKey), QStringLiteral("accountManager.privateKey"), QString(),
        std::nullopt, this));
    column->addStretch(1);
    auto* remove = screenparts::primaryButton(i18n(QStringLiteral("删除钱包")),
        start(&AccountManagerPage::deleteWallet), this, QStringLiteral("accountManager.delete"));
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(20, 0, 20, 30);
    bottom->addWidget(remove);
    column->addLayout(bottom);
}

bool AccountManagerPage::canRename(const QString& typed, const QString& stored)
{
    return !typed.isEmpty() && typed != stored;
}

QCoro::Task<bool> AccountManagerPage::biometricPasses()
{
    QPointer<AccountManagerPage> self(this);
    const shell::EngineRef engine = shell::EngineRef::of(this);
    if (!engine)
        co_return false;
    const bool enabled = co_await engine.run([] { return BiometricConfigService::isBiometricEnabled(); });
    if (!self)
        co_return false;
    // Without a biometric on the phone the flows go on to their own password
    // checks, which they would otherwise never reach.
    if (!enabled || !co_await deviceHasBiometric(this) || !self)
        co_return bool(self);
    co_return (co_await startBiometric(this)).has_value();
}

QCoro::Task<void> AccountManagerPage::rename()
{
    const std::shared_ptr<AccountManagerHandler> handler = handler_;
    const QString stored = handler->state().accountBean ? handler->state().accountBean->accountName : QString();
    FormSheet::Field field;
    field.name = QStringLiteral("accountManager.rename");
    field.options.hintText = i18n(QStringLiteral("请输入名称"));
    field.maxLength = 12;
    field.text = handler->state().name.value_or(QString());
    co_await FormSheet::ask(
        this, i18n(QStringLiteral("编辑钱包名称")), field.name, { field },
        [stored](const FormSheet::Texts& t) { return canRename(t.value(0), stored); },
        [handler](FormSheet::Texts t) { return handler->changeName(t.value(0)); });
}

QCoro::Task<void> AccountManagerPage::changePassword()
{
    QPointer<AccountManagerPage> self(this);
    const std::shared_ptr<AccountManagerHandler> handler = handler_;
    if (!co_await biometricPasses() || !self)
        co_return;
    auto make = [](const char* name, const QString& label, const QString& hint) {
        FormSheet::Field field;
        field.name = QLatin1String(name);
        field.label = label;
        field.options.isHide = true;
        field.options.hintText = hint;
        field.options.inputFormatters = InputFormat::password();
        field.maxLength = InputFormat::kPasswordMaxLength;
        return field;
    };
    FormSheet::Field current
        = make("accountManager.current", i18n(QStringLiteral("当前密码")), i18n(QStringLiteral("输入当前密码")));
    FormSheet::Field next
        = make("accountManager.new", i18n(QStringLiteral("新密码")), i18n(QStringLiteral("输入新密码")));
    FormSheet::Field again
        = make("accountManager.repeat", i18n(QStringLiteral("重复新密码")), i18n(QStringLiteral("重复新密码")));
    co_await FormSheet::ask(
        this, i18n(QStringLiteral("修改密码")), QStringLiteral("accountManager.changePassword"),
        { current, next, again },
        [](const FormSheet::Texts& t) {
            return !t.value(0).isEmpty() && !t.value(1).isEmpty() && !t.value(2).isEmpty();
        },
        [handler](FormSheet::Texts t) { return handler->changePWD(t.value(0), t.value(1), t.value(2)); });
}

QCoro::Task<void> AccountManagerPage::backup()
{
    QPointer<AccountManagerPage> self(this);
    const std::shared_ptr<AccountManagerHandler> handler = handler_;
    const WalletScreenPorts ports = ports_;
    const shell::EngineRef engine = shell::EngineRef::of(this);
    if (!engine)
        co_return;
    const bool biometric = co_await engine.run([] { return BiometricConfigService::isBiometricEnabled(); });
    if (!self)
        co_return;
    // As in a transfer: a phone whose biometrics are gone asks for the password.
    const bool checkBiometric = biometric && co_await deviceHasBiometric(this);
    if (!self)
        co_return;
    if (checkBiometric) {
        if (!(co_await startBiometric(this)).has_value() || !self)
            co_return;
    } else {
        const QString password = co_await askPassword(
            this, i18n(QStringLiteral("备份助记词")), QStringLiteral("accountManager.backupPassword"),
            [handler](QString typed) { return handler->checkPwd(std::move(typed)); },
            i18n(QStringLiteral("提示：请妥善保存您的助记词，不要透露给任何人")));
        if (password.isEmpty() || !self)
            co_return;
    }
    if (handler->state().accountBean && ports.openRoute)
        co_await ports.openRoute(QStringLiteral("/create"), RouteArguments::of(*handler->state().accountBean));
}

QCoro::Task<void> AccountManagerPage::showPrivateKey()
{
    QPointer<AccountManagerPage> self(this);
    // coroutine-check: allow (the handler is held shared for the whole flow)
    co_await PrivateKeyExport::run(QPointer<QWidget>(this), handler_.get(), filter_, chains_, ports_);
}

QCoro::Task<void> AccountManagerPage::deleteWallet()
{
    QPointer<AccountManagerPage> self(this);
    const std::shared_ptr<AccountManagerHandler> handler = handler_;
    QWidget* routeWidget = kit::CustomPop::routeOf(this);
    QPointer<QWidget> route(routeWidget ? routeWidget : this);
    const QVariant confirmed = co_await DialogUtil::showAlertWithColorfulBg(this, i18n(QStringLiteral("确认删除")),
        i18n(QStringLiteral("确定要删除钱包吗？")),
        i18n(QStringLiteral("删除后，您可以通过已备份的助记词重新导入钱包")));
    if (!self || confirmed != QVariant(true))
        co_return;
    // Nothing is deleted without the wallet's password.
    const QString password
        = co_await askPassword(this, i18n(QStringLiteral("删除钱包")), QStringLiteral("accountManager.deletePassword"),
            [handler](QString typed) { return handler->deleteAccount(std::move(typed)); });
    if (password.isEmpty() || !route)
        co_return;
    kit::CustomPop::pop(route, QStringLiteral("walletDelete"));
}
