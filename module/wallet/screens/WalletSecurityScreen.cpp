#include "WalletSecurityScreen.h"

#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/ShellContext.h"
#include "wallet/context/manager/AccountManagerHandler.h"
#include "wallet/screens/Input.h"
#include "wallet/screens/PasswordSheetInput.h"
#include "wallet/screens/InputFormat.h"
#include "wallet/screens/ScreenParts.h"
#include "wallet/screens/WalletDialogs.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/utils/WalletI18n.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A 48-high row with its title and the widget at its end, answering a tap.
QWidget* row(const QString& title, QWidget* end, std::function<void()> onTap, QWidget* parent, const QString& name)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(screenparts::label(title, 15, theme.mainText(), content, name + QStringLiteral(".title")), 1);
    layout->addWidget(end);
    auto* cell = new kit::CellGestureDetector(content, std::move(onTap), parent);
    cell->setObjectName(name);
    cell->setFixedHeight(48);
    return cell;
}

} // namespace

WalletSecurityScreen::WalletSecurityScreen(AccountManagerHandler& handler, WalletScreenPorts ports, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("WalletSecurityScreen"));
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(defaultAppBar(this, QStringLiteral("钱包安全")));
    QLabel* arrow = screenparts::label(QStringLiteral("›"), 18, theme.secondaryText(), nullptr);
    column->addWidget(row(i18n(QStringLiteral("忘记密码")), arrow, [this] { [[maybe_unused]] QCoro::Task<void> t = forgotPassword(); }, this,
                          QStringLiteral("security.forgot")));
    switch_ = screenparts::label(QString(), 13, theme.accent(), nullptr, QStringLiteral("security.switch"), 600);
    column->addWidget(row(i18n(QStringLiteral("面容/指纹支付")), switch_, [this] {
        [[maybe_unused]] QCoro::Task<void> t = on_ ? turnOff() : turnOn();
    }, this, QStringLiteral("security.biometric")));
    column->addStretch(1);
    setSwitch(false);
    [[maybe_unused]] QCoro::Task<void> t = readSetting();
}

QString WalletSecurityScreen::kindName(kit::BiometricsType kind)
{
    return kind == kit::BiometricsType::FaceID ? QStringLiteral("FaceID") : QStringLiteral("触控ID");
}

QString WalletSecurityScreen::switchImage(bool on)
{
    return QStringLiteral("assets/img/setting/") + (on ? QString() : QStringLiteral("un")) + QStringLiteral("switch_day.png");
}

void WalletSecurityScreen::setSwitch(bool on)
{
    on_ = on;
    switch_->setProperty("image", switchImage(on));
    // Drawn as a text switch while the setting pictures are not in the build.
    switch_->setText(on ? QStringLiteral("● ON") : QStringLiteral("○ OFF"));
}

QCoro::Task<void> WalletSecurityScreen::readSetting()
{
    QPointer<WalletSecurityScreen> self(this);
    const shell::EngineRef engine = shell::EngineRef::current();
    QCoro::Task<bool> read = engine ? engine.run([] { return BiometricConfigService::isBiometricEnabled(); })
                                    : BiometricConfigService::isBiometricEnabled();
    const bool enabled = co_await std::move(read);
    Log::info(QStringLiteral("_isBiometricAvailable:") + (enabled ? QStringLiteral("true") : QStringLiteral("false")));
    if (self)
        self->setSwitch(enabled);
}

QCoro::Task<void> WalletSecurityScreen::forgotPassword()
{
    co_await DialogUtil::showAlertWithColorfulBg(this, i18n(QStringLiteral("好的")), i18n(QStringLiteral("忘记密码？")),
                                                 i18n(QStringLiteral("若您忘记了钱包密码，可以卸载重装软件，导入助记词或私钥，重设您的钱包密码。注意，前提是您之前已备份好您的助记词或私钥！")));
}

QCoro::Task<void> WalletSecurityScreen::turnOn()
{
    QPointer<WalletSecurityScreen> self(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Input* input = passwordSheetInput(content, QStringLiteral("security.password"));
    column->addSpacing(64);
    kit::SubmitButton* confirm = screenparts::primaryButton(i18n(QStringLiteral("确认")), {}, content, QStringLiteral("security.confirm"));
    column->addWidget(confirm);
    QPointer<QWidget> sheet(content);
    QObject::connect(input->field(), &QLineEdit::textChanged, content, [self, sheet, input, confirm](const QString& text) mutable {
        std::function<void()> onTap;
        if (!text.isEmpty())
            onTap = [self, sheet, input] {
                if (self)
                    [[maybe_unused]] QCoro::Task<void> t = self->confirmPassword(sheet, input->text());
            };
        confirm = screenparts::swapPrimaryButton(confirm, i18n(QStringLiteral("确认")), std::move(onTap));
    });
    co_await showBottomDialog(this, content, i18n(QStringLiteral("请输入密码")));
}

QCoro::Task<void> WalletSecurityScreen::confirmPassword(QPointer<QWidget> sheet, QString password)
{
    QPointer<WalletSecurityScreen> self(this);
    const shell::EngineRef engine = shell::EngineRef::of(this);
    if (!engine)
        co_return;
    bool right = false;
    try {
        QCoro::Task<bool> checked = engine.run([&] { return handler_.checkPwd(password); });
        right = co_await std::move(checked);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("password check failed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!right || !self || !sheet || self->on_)
        co_return; // the handler has said the password is wrong; the sheet stays
    QCoro::Task<kit::BiometricsType> kindTask = engine.run([] { return kit::BiometricUtil::getBiometric(); });
    const kit::BiometricsType kind = co_await std::move(kindTask);
    Log::info(QStringLiteral("biometricsType:") + kit::toString(kind));
    if (!self || !sheet)
        co_return;
    if (kind == kit::BiometricsType::NONE) {
        kit::CustomPop::pop(sheet);
        self->ports_.toast(QStringLiteral("您的手机不支持@或您未开启@"), QStringList{QStringLiteral("触控ID"), QStringLiteral("触控ID")});
        co_return;
    }
    QCoro::Task<bool> authTask = engine.run([] { return kit::BiometricUtil::authBiometricNew(); });
    const bool passed = co_await std::move(authTask);
    if (!passed || !self || !sheet)
        co_return; // nothing changes; the sheet stays
    self->setSwitch(true);
    kit::CustomPop::pop(sheet);
    QCoro::Task<bool> store = engine.run([] { return BiometricConfigService::enableBiometric(); });
    co_await std::move(store);
    if (self)
        self->ports_.toast(QStringLiteral("@支付开启成功"), QStringList{kindName(kind)});
}

QCoro::Task<void> WalletSecurityScreen::turnOff()
{
    QPointer<WalletSecurityScreen> self(this);
    const std::optional<kit::BiometricsType> kind = co_await startBiometric(this);
    if (!kind || !self)
        co_return;
    self->setSwitch(false);
    const shell::EngineRef engine = shell::EngineRef::of(self);
    if (engine) {
        QCoro::Task<bool> store = engine.run([] { return BiometricConfigService::disableBiometric(); });
        co_await std::move(store);
    }
    if (self)
        self->ports_.toast(QStringLiteral("@支付关闭成功"), QStringList{kindName(*kind)});
}
