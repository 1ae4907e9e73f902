#include "WalletCreatePage.h"

#include "kit/BaseUIUtils.h"
#include "kit/CustomPop.h"
#include "wallet/context/setup/WalletSetupHandler.h"
#include "wallet/screens/ConfirmMnemonic.h"
#include "wallet/screens/DisplayMnemonic.h"
#include "wallet/screens/PasswordStepPage.h"
#include "wallet/screens/TipMnemonic.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/BackgroundScaffold.h"
#include "wallet/widgets/PasswordSheetInput.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs after the page that started it may have been rebuilt: it holds the
// route (the provider), which lives as long as the handler does.
QCoro::Task<void> confirmAndClose(
    QPointer<QWidget> route, WalletSetupHandler* handler, WalletScreenPorts ports, QString mnemonic, bool creating)
{
    // A later wallet had no password steps: it takes the password of the wallets already there.
    if (creating && !handler->needPwd()) {
        const QString password = co_await askPassword(route, i18n(QStringLiteral("请输入当前密码")),
            QStringLiteral("createPage.existingPassword"),
            [handler](QString p) { return handler->checkExistingPwd(std::move(p)); });
        if (!route || password.isEmpty())
            co_return;
        handler->commitNamePwd(password);
    }
    const QPointer<QWidget> loading = showLoadingDialog(route);
    const int answer = co_await handler->confirmMnemonic(mnemonic);
    closeLoadingDialog(loading);
    if (!route)
        co_return;
    if (answer == 1) {
        if (ports.toast)
            // text-check: allow (the wallet catalogue's source key)
            ports.toast(QStringLiteral("助记词备份成功"), QVariant());
        kit::CustomPop::pop(route);
        co_return;
    }
    if (answer != 0 && answer != 2)
        co_return; // the handler has said why; the mnemonic stays on screen
    if (ports.openRoute)
        co_await ports.openRoute(QStringLiteral("/wallet_create_success"), RouteArguments());
    if (!route)
        co_return;
    QVariant result;
    if (!ports.hasAccount || ports.hasAccount())
        result = QVariant::fromValue(handler->getLastAccount());
    kit::CustomPop::pop(route, result);
}

} // namespace

WalletCreatePage::WalletCreatePage(
    WalletSetupHandler& handler, WalletCreateFlow::Mode mode, WalletScreenPorts ports, QWidget* parent)
    : QWidget(parent)
    , handler_(handler)
    , mode_(mode)
    , ports_(std::move(ports))
{
    setObjectName(QStringLiteral("WalletCreatePage"));
    locale_ = screenparts::pageLocale(this);
    screenparts::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    kit::AppBarOptions bar;
    bar.title = i18n(WalletCreateFlow::title(handler_.state().step, mode_));
    bar.leadingAction = [this] { back(); };
    column->addWidget(new BackgroundScaffold(body(), kit::BaseUIUtils::makeAppbar(this, bar), false, this), 1);
}

QWidget* WalletCreatePage::body()
{
    WalletSetupHandler* handler = &handler_;
    const WalletSetup& state = handler_.state();
    switch (state.step) {
    case WalletCreateSteps::pwd:
        return new PasswordStepPage(PasswordStepPage::Kind::input, [handler](const QString& digits) {
            if (handler->commitNamePwd(digits))
                handler->goto_(WalletCreateSteps::repwd);
        });
    case WalletCreateSteps::repwd:
        return new PasswordStepPage(PasswordStepPage::Kind::reinput, [handler](const QString& digits) {
            if (handler->vPwd(digits))
                handler->goto_(WalletCreateSteps::tip);
        });
    case WalletCreateSteps::tip:
        return new TipMnemonic([handler] { handler->goto_(WalletCreateSteps::display); });
    case WalletCreateSteps::display:
        return new DisplayMnemonic(state.mnemonic.value_or(QString()), [handler] {
            handler->shuffleWords(handler->state().mnemonic.value_or(QString()));
            handler->goto_(WalletCreateSteps::confirm);
        });
    case WalletCreateSteps::confirm: {
        ConfirmMnemonic::Fields fields;
        fields.pool = state.suffleMnemonic;
        fields.picked = state.checkMnemonic;
        fields.positions = handler_.pickedPositions();
        fields.isError = state.isError;
        fields.canPickMore = state.checkMnemonic.size() < 3;
        fields.onPick = [handler](const QString& word) { handler->removeShuffleWords(word); };
        fields.onPutBack = [handler](const QString& word) { handler->addShuffleWords(word); };
        if (WalletCreateFlow::canConfirm(state))
            fields.onConfirm = [this] { confirm(); };
        return new ConfirmMnemonic(std::move(fields));
    }
    }
    return new QWidget;
}

void WalletCreatePage::back()
{
    const std::optional<WalletCreateSteps> target
        = WalletCreateFlow::backTarget(handler_.state().step, mode_, handler_.needPwd());
    if (target)
        handler_.goto_(*target);
    else
        kit::CustomPop::pop(this);
}

void WalletCreatePage::confirm()
{
    if (!WalletCreateFlow::canConfirm(handler_.state()))
        return;
    [[maybe_unused]] QCoro::Task<void> run = confirmAndClose(kit::CustomPop::routeOf(this), &handler_, ports_,
        handler_.state().mnemonic.value_or(QString()), mode_ == WalletCreateFlow::Mode::create);
}

void WalletCreatePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && screenparts::pageLocale(this) != locale_)
        screenparts::rebuildRoute(this);
}
