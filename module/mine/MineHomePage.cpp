#include "mine/MineHomePage.h"

#include "api/HostCall.h"
#include "finance/FinanceCalls.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "mine/MineCalls.h"
#include "mine/MineLook.h"
#include "mine/MinePages.h"
#include "mine/MineText.h"
#include "mine/ServiceTab.h"
#include "mine/UpdateFlow.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mine {
namespace {

constexpr int kLogoutComeInMs = 220;
constexpr double kLogoutStartScale = 0.8;
constexpr double kLogoutWidthShare = 0.78;
constexpr int kPhoneWidth = 390; // before the navigator has a size

// The card grows from a little smaller to its size, overshooting a touch,
// while it fades in.
void comeIn(QWidget* card)
{
    const QSize full(card->width(), card->sizeHint().height());
    auto* fade = new QGraphicsOpacityEffect(card);
    fade->setOpacity(0);
    card->setGraphicsEffect(fade);
    auto* entrance = new QVariantAnimation(card);
    entrance->setDuration(kLogoutComeInMs);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    QObject::connect(entrance, &QVariantAnimation::valueChanged, card, [card, fade, full](const QVariant& value) {
        const double t = value.toDouble();
        const double scale
            = kLogoutStartScale + (1 - kLogoutStartScale) * QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);
        card->setFixedSize(int(full.width() * scale), int(full.height() * scale));
        fade->setOpacity(t);
    });
    QObject::connect(entrance, &QVariantAnimation::finished, card, [card, full] {
        card->setFixedSize(full);
        card->setGraphicsEffect(nullptr);
    });
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

// The logout confirmation card: true for confirm, false for cancel; the
// dimmed barrier closes it with no value.
QWidget* logoutCard(QWidget* context, int width)
{
    const shell::AppStrings s = shell::S(context);
    QWidget* card = roundedBox(QStringLiteral("mine.logoutDialog"), palette::css(palette::white), 16);
    card->setFixedWidth(width);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 24, 20, 20);
    column->setSpacing(10);
    const auto text = [](const QString& name, const QString& value, int size, bool bold, const QColor& colour) {
        return mineLabel(name, value, size, colour, bold, Qt::AlignCenter, true);
    };
    column->addWidget(text(QStringLiteral("mine.logoutIcon"), QStringLiteral("⎋"), 30, true, palette::danger));
    column->addWidget(text(QStringLiteral("mine.logoutTitle"), s.confirmLogout(), 17, true, palette::text));
    column->addWidget(text(QStringLiteral("mine.logoutHint"), s.logoutHint(), 13, false, palette::grey53));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = new QPushButton(mineText(context, QStringLiteral("home.cancel")));
    cancel->setObjectName(QStringLiteral("mine.logoutCancel"));
    cancel->setFixedHeight(42);
    auto* confirm = new QPushButton(s.confirmLogoutButton());
    confirm->setObjectName(QStringLiteral("mine.logoutConfirm"));
    confirm->setFixedHeight(42);
    confirm->setStyleSheet(
        palette::sheet(QStringLiteral("background: @danger; color: @white; border: none; border-radius: 10px;")));
    QObject::connect(cancel, &QPushButton::clicked, card, [card] { kit::CustomPop::pop(card, false); });
    QObject::connect(confirm, &QPushButton::clicked, card, [card] { kit::CustomPop::pop(card, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    comeIn(card);
    return card;
}

} // namespace

MineHomePage::MineHomePage(QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
{
    setObjectName(QStringLiteral("MineHomePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ServiceTabActions actions;
    actions.onProfile = [this] { openUserProfile(); };
    actions.onQr = [this] { openQrPage(); };
    actions.onInvite = [this] { openInvitePage(); };
    actions.onKyc = [this] { openKycPage(); };
    actions.onCustomerService = [this] { openCustomerService(); };
    actions.onCheckUpdate = [this] { updates_->checkForUpdate(); };
    actions.onLogout = [this] { confirmLogout(); };
    actions.onMeetings = [this] { openMeetingPage(); };
    actions.onOrders = [this] { openOrdersPage(); };
    actions.onAddresses = [this] { openAddressPage(); };
    actions.onRefresh = [this] { return refreshAll(); };
    updates_ = new UpdateFlow(this);
    tab_ = new ServiceTab(std::move(actions), this);
    layout->addWidget(tab_);
    rebuild();
    loadUserInfo();
    loadTolvanaUserInfo();
    loadVersion();
}

MineHomePage::~MineHomePage() = default;

void MineHomePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void MineHomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first show is the load construction started; a page pushed from
    // here is followed by the reload its opener asks for.
    if (shownBefore_ && pagesOpen_ == 0)
        loadTolvanaUserInfo();
    shownBefore_ = true;
}

void MineHomePage::rebuild()
{
    tab_->show(user_);
}

void MineHomePage::showToast(const QString& message)
{
    finance::showSnack(this, message, 2000);
}

QCoro::Task<void> MineHomePage::loadUserInfo()
{
    QPointer<MineHomePage> self(this);
    const veneer::MethodResponse reply = co_await callMine(engine_, QStringLiteral("getUserInfo"));
    if (!reply.isSuccess()) {
        Log::warn(QStringLiteral("获取用户信息失败: ") + shellapi::describeFailure(reply));
        co_return;
    }
    if (self && self->user_.applyHostUserInfo(reply.value))
        self->rebuild();
}

QCoro::Task<void> MineHomePage::loadTolvanaUserInfo()
{
    QPointer<MineHomePage> self(this);
    const shell::EngineRef engine = engine_;
    co_await finance::initFinanceToken(engine);
    const shellapi::ApiReply reply
        = co_await finance::financeCall(engine, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    if (!self)
        co_return;
    if (!reply.ok)
        Log::warn(QStringLiteral("【Mine】获取 Tolvana 用户信息失败: ") + reply.error);
    const bool applied = reply.ok && self->user_.applyFinanceUserInfo(reply.body);
    if (self->user_.kycUnknown != !applied) {
        self->user_.kycUnknown = !applied;
        self->rebuild();
    }
    if (!applied)
        co_return;
    self->rebuild();
    // The address is personal data: the log keeps its length only.
    Log::info(QStringLiteral("【Mine】Tolvana 用户信息: email=") + Log::redact(self->user_.email)
        + QStringLiteral(", isKyc=") + (self->user_.isKycVerified ? QStringLiteral("true") : QStringLiteral("false")));
}

QCoro::Task<void> MineHomePage::loadVersion()
{
    QPointer<MineHomePage> self(this);
    const veneer::MethodResponse reply = co_await callMine(engine_, QStringLiteral("checkForUpdate"));
    if (!reply.isSuccess()) {
        Log::warn(QStringLiteral("获取版本信息失败: ") + shellapi::describeFailure(reply));
        co_return;
    }
    if (!self || reply.value.isNull() || !reply.value.isValid())
        co_return;
    const QVariantMap map = reply.value.toMap();
    const QString name = map.value(QStringLiteral("localName")).toString();
    const QVariant code = map.value(QStringLiteral("localCode"));
    if (name.isEmpty())
        co_return;
    self->user_.versionText = QStringLiteral("v") + name
        + (code.isValid() && !code.isNull() ? QStringLiteral(" (") + code.toString() + QStringLiteral(")") : QString());
    self->rebuild();
}

QCoro::Task<void> MineHomePage::refreshAll()
{
    QPointer<MineHomePage> self(this);
    auto a = loadUserInfo();
    auto b = loadTolvanaUserInfo();
    auto c = loadVersion();
    co_await std::move(a);
    co_await std::move(b);
    co_await std::move(c);
}

QWidget* MineHomePage::make(MinePage page, const QVariantMap& arguments) const
{
    // Taps arrive with no engine current; pages are made in the home's engine.
    return engine_.run([&] { return makeMinePage(page, arguments); });
}

QCoro::Task<QVariant> MineHomePage::openPage(QWidget* page)
{
    QPointer<MineHomePage> self(this);
    ++pagesOpen_;
    const QVariant result = co_await MineFullscreen::push(engine_, kit::CustomPop::rootNavigator(this), page);
    if (self)
        --pagesOpen_;
    co_return result;
}

QCoro::Task<void> MineHomePage::openUserProfile()
{
    QPointer<MineHomePage> self(this);
    const QVariantMap arguments { { QStringLiteral("idText"), user_.idText },
        { QStringLiteral("nickname"), user_.nickname }, { QStringLiteral("avatarUrl"), user_.avatarUrl },
        { QStringLiteral("email"), user_.email } };
    co_await openPage(make(MinePage::profile, arguments));
    if (!self)
        co_return;
    co_await self->refreshAll();
}

void MineHomePage::openQrPage()
{
    const QVariantMap arguments { { QStringLiteral("userId"), MineUser::qrUserId(user_.idText) },
        { QStringLiteral("nickname"), user_.nickname }, { QStringLiteral("avatarUrl"), user_.avatarUrl } };
    openPage(make(MinePage::qrCard, arguments));
}

QCoro::Task<void> MineHomePage::openKycPage()
{
    QPointer<MineHomePage> self(this);
    co_await openPage(make(MinePage::kyc, { { QStringLiteral("isKycVerified"), user_.isKycVerified } }));
    if (self)
        self->loadTolvanaUserInfo();
}

void MineHomePage::openMeetingPage()
{
    openPage(make(MinePage::meetings, { { QStringLiteral("onlyMine"), true } }));
}

void MineHomePage::openOrdersPage()
{
    openPage(make(MinePage::orders));
}

void MineHomePage::openAddressPage()
{
    openPage(make(MinePage::addresses));
}

void MineHomePage::openCustomerService()
{
    openPage(make(MinePage::customerService));
}

QCoro::Task<void> MineHomePage::openInvitePage()
{
    QPointer<MineHomePage> self(this);
    co_await openPage(make(MinePage::invitePoster));
    if (self)
        self->rebuild();
}

QCoro::Task<void> MineHomePage::confirmLogout()
{
    QPointer<MineHomePage> self(this);
    shell::Navigator* root = kit::CustomPop::rootNavigator(this);
    const int screenWidth = root && root->width() > 0 ? root->width() : kPhoneWidth;
    const QVariant choice
        = co_await kit::presentOverlay(root, logoutCard(this, int(screenWidth * kLogoutWidthShare)), false, 0);
    if (self && choice.typeId() == QMetaType::Bool && choice.toBool())
        self->handleLogout();
}

QCoro::Task<void> MineHomePage::handleLogout()
{
    QPointer<MineHomePage> self(this);
    const veneer::MethodResponse reply = co_await callMine(engine_, QStringLiteral("logout"));
    if (!reply.isSuccess() && self)
        self->showToast(shell::S(self).logoutFailed() + QStringLiteral(": ") + failureText(reply));
}

} // namespace mine
