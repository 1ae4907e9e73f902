#include "WalletSecurityScreen.h"

#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "os/Log.h"
#include "shell/ShellContext.h"
#include "wallet/context/manager/AccountManagerHandler.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/utils/BiometricConfigService.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/PasswordSheetInput.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The switch picture as the setting pictures show it: a rounded track, blue
// with the knob at the right when on, grey with the knob at the left when off.
class DrawnSwitch : public QWidget {
public:
    explicit DrawnSwitch(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(44, 26);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool on = property("on").toBool();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? kit::CTheme::defaultTheme().accent() : palette::coolGrey90);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setBrush(palette::white);
        const qreal knob = height() - 4;
        painter.drawEllipse(QRectF(on ? width() - knob - 2 : 2, 2, knob, knob));
    }
};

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

WalletSecurityScreen::WalletSecurityScreen(AccountManagerHandler& handler, WalletScreenPorts ports,
    std::shared_ptr<WalletSecuritySwitch> state, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
    , ports_(std::move(ports))
    , state_(std::move(state))
{
    setObjectName(QStringLiteral("WalletSecurityScreen"));
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // text-check: allow (the wallet catalogue's source key)
    column->addWidget(defaultAppBar(this, QStringLiteral("钱包安全")));
    QLabel* arrow = screenparts::label(QStringLiteral("›"), 18, theme.secondaryText(), nullptr);
    column->addWidget(row(
        i18n(QStringLiteral("忘记密码")), arrow, [this] { [[maybe_unused]] QCoro::Task<void> t = forgotPassword(); },
        this, QStringLiteral("security.forgot")));
    switch_ = new DrawnSwitch;
    switch_->setObjectName(QStringLiteral("security.switch"));
    column->addWidget(row(
        i18n(QStringLiteral("面容/指纹支付")), switch_,
        [this] { [[maybe_unused]] QCoro::Task<void> t = state_->isOn() ? turnOff() : turnOn(); }, this,
        QStringLiteral("security.biometric")));
    column->addStretch(1);
    connect(state_.get(), &WalletSecuritySwitch::changed, this, [this] { showSwitch(); });
    showSwitch();
    // Read once for the route; a rebuilt screen shows what the flows have made of it since.
    if (!state_->wasRead()) {
        state_->markRead();
        [[maybe_unused]] QCoro::Task<void> t = readSetting(state_, shell::EngineRef::current());
    }
}

QString WalletSecurityScreen::kindName(kit::BiometricsType kind)
{
    // text-check: allow (the wallet catalogue's source key)
    return kind == kit::BiometricsType::FaceID ? QStringLiteral("FaceID") : QStringLiteral("触控ID");
}

QString WalletSecurityScreen::switchImage(bool on)
{
    return QStringLiteral("assets/img/setting/") + (on ? QString() : QStringLiteral("un"))
        + QStringLiteral("switch_day.png");
}

void WalletSecurityScreen::showSwitch()
{
    const bool on = state_->isOn();
    switch_->setProperty("image", switchImage(on));
    switch_->setProperty("on", on);
    switch_->update();
}

QCoro::Task<void> WalletSecurityScreen::readSetting(
    std::shared_ptr<WalletSecuritySwitch> state, shell::EngineRef engine)
{
    const bool enabled = co_await (engine ? engine.run([] { return BiometricConfigService::isBiometricEnabled(); })
                                          : BiometricConfigService::isBiometricEnabled());
    Log::info(QStringLiteral("_isBiometricAvailable:") + (enabled ? QStringLiteral("true") : QStringLiteral("false")));
    state->set(enabled);
}

QCoro::Task<void> WalletSecurityScreen::forgotPassword()
{
    co_await DialogUtil::showAlertWithColorfulBg(this, i18n(QStringLiteral("好的")), i18n(QStringLiteral("忘记密码？")),
        i18n(QStringLiteral("若您忘记了钱包密码，可以卸载重装软件，导入助记词或私钥，重设您的钱包密码。注意，前提是您之"
                            "前已备份好您的助记词或私钥！")));
}

QCoro::Task<void> WalletSecurityScreen::turnOn()
{
    // The answer needs only the route's handler, ports and switch, not this build of the screen.
    const shell::EngineRef engine = shell::EngineRef::of(this);
    AccountManagerHandler* handler = &handler_;
    WalletScreenPorts ports = ports_;
    std::shared_ptr<WalletSecuritySwitch> state = state_;
    auto kind = std::make_shared<std::optional<kit::BiometricsType>>();
    std::function<QCoro::Task<bool>(QString)> check
        = [=](QString typed) { return confirmPassword(handler, engine, state, kind, std::move(typed)); };
    const QString password = co_await askPassword(
        this, i18n(QStringLiteral("请输入密码")), QStringLiteral("security.password"), std::move(check));
    if (password.isEmpty() || !*kind || !engine)
        co_return;
    if (**kind == kit::BiometricsType::NONE) {
        // text-check: allow (the wallet catalogue's source key)
        ports.toast(QStringLiteral("您的手机不支持@或您未开启@"),
            // text-check: allow (the wallet catalogue's source key)
            QStringList { QStringLiteral("触控ID"), QStringLiteral("触控ID") });
        co_return;
    }
    state->set(true);
    co_await engine.run([] { return BiometricConfigService::enableBiometric(); });
    // text-check: allow (the wallet catalogue's source key)
    ports.toast(QStringLiteral("@支付开启成功"), QStringList { kindName(**kind) });
}

QCoro::Task<bool> WalletSecurityScreen::confirmPassword(AccountManagerHandler* handler, shell::EngineRef engine,
    std::shared_ptr<WalletSecuritySwitch> state, std::shared_ptr<std::optional<kit::BiometricsType>> kind,
    QString password)
{
    if (!engine)
        co_return false;
    if (!co_await handler->checkPwd(password) || state->isOn())
        co_return false; // the handler has said the password is wrong; the sheet stays
    const kit::BiometricsType found = co_await engine.run([] { return kit::BiometricUtil::getBiometric(); });
    Log::info(QStringLiteral("biometricsType:") + kit::toString(found));
    if (found == kit::BiometricsType::NONE) {
        *kind = found;
        co_return true;
    }
    if (!co_await engine.run([] { return kit::BiometricUtil::authBiometricNew(); }))
        co_return false; // nothing changes; the sheet stays
    *kind = found;
    co_return true;
}

QCoro::Task<void> WalletSecurityScreen::turnOff()
{
    const shell::EngineRef engine = shell::EngineRef::of(this);
    std::shared_ptr<WalletSecuritySwitch> state = state_;
    WalletScreenPorts ports = ports_;
    const std::optional<kit::BiometricsType> kind = co_await startBiometric(this);
    if (!kind || !engine)
        co_return;
    state->set(false);
    co_await engine.run([] { return BiometricConfigService::disableBiometric(); });
    // text-check: allow (the wallet catalogue's source key)
    ports.toast(QStringLiteral("@支付关闭成功"), QStringList { kindName(*kind) });
}
