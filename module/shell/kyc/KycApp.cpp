#include "KycApp.h"

#include "api/HostCall.h"
#include "kit/ThemeColorData.h"
#include "kyc/KycWebViewPage.h"
#include "os/Config.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {
namespace {

const QString kChannel = QStringLiteral("com.oru.chat/kyc");
const QString kTag = QStringLiteral("【KYC App】");

// The session address works as a credential: only its host goes to the log.
QString hostOf(const QString& url)
{
    const QString host = QUrl(url).host();
    return host.isEmpty() ? QStringLiteral("(no host)") : host;
}

QVariantMap closeResult(bool success)
{
    return { { QStringLiteral("success"), success } };
}

} // namespace

KycApp::KycApp(QWidget* parent)
    : TranslatedPage(parent)
{
    setObjectName(QStringLiteral("kyc"));
    engine_.attach(this);
    stack_ = new QStackedLayout(this);
    auto* loading = new QWidget(this);
    loading->setObjectName(QStringLiteral("kyc.loading"));
    auto* column = new QVBoxLayout(loading);
    auto* spinner = new QProgressBar(loading);
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(60);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    stack_->addWidget(loading);
    current_ = loading;
    loadSession();
}

QString KycApp::shown() const
{
    if (!current_)
        return {};
    if (current_->objectName() == QLatin1String("kyc.web"))
        return QStringLiteral("web");
    return current_->objectName() == QLatin1String("kyc.failure") ? QStringLiteral("failure")
                                                                  : QStringLiteral("loading");
}

QCoro::Task<void> KycApp::loadSession()
{
    veneer::EngineContext* engine = engine_.get();
    if (!engine)
        co_return;
    QPointer<KycApp> self(this);
    const veneer::MethodChannel channel(engine->messenger(), kChannel);
    const QString method = QStringLiteral("getSessionInfo");
    const veneer::MethodResponse response = co_await shellapi::callHost(channel, method);
    if (!self)
        co_return;
    if (!response.isSuccess()) {
        Log::warn(kTag + QStringLiteral("获取 session 失败: ") + shellapi::describeFailure(response));
    } else if (response.value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap info = response.value.toMap();
        const QVariant session = info.value(QStringLiteral("sessionUrl"));
        const QVariant callback = info.value(QStringLiteral("callbackUrl"));
        sessionUrl_ = session.typeId() == QMetaType::QString ? session.toString() : QString();
        callbackUrl_ = callback.typeId() == QMetaType::QString ? callback.toString() : QString();
        Log::info(kTag + QStringLiteral("获取到 session: ") + hostOf(sessionUrl_));
    }
    // A success without a map ends on the failure page too, rather than spinning for ever.
    loading_ = false;
    showResult();
}

void KycApp::showResult()
{
    QWidget* page = nullptr;
    if (!sessionUrl_.isEmpty()) {
        const QString callback = callbackUrl_.isEmpty()
            ? Config::instance().string(QStringLiteral("shell.kyc.defaultCallbackUrl"))
            : callbackUrl_;
        QPointer<KycApp> self(this);
        page = new kyc::KycWebViewPage(
            sessionUrl_, callback,
            [self](bool success) {
                if (self)
                    self->send(QStringLiteral("closeWithResult"), closeResult(success));
            },
            this);
    } else {
        page = new QWidget(this);
        page->setObjectName(QStringLiteral("kyc.failure"));
        auto* column = new QVBoxLayout(page);
        auto* bar = new QHBoxLayout();
        auto* close = new QPushButton(QStringLiteral("✕"), page);
        close->setObjectName(QStringLiteral("kyc.closeButton"));
        close->setFlat(true);
        connect(close, &QPushButton::clicked, this, [this] { send(QStringLiteral("close")); });
        bar->addWidget(close);
        auto* title = new QLabel(page);
        title->setObjectName(QStringLiteral("kyc.title"));
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;").arg(kit::FontSize::title3));
        bar->addWidget(title, 1, Qt::AlignCenter);
        bar->addSpacing(40);
        column->addLayout(bar);
        auto* text = new QLabel(page);
        text->setObjectName(QStringLiteral("kyc.failureText"));
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text, 1);
    }
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    current_ = page;
    retranslate();
}

void KycApp::retranslate()
{
    const AppStrings s = S(this);
    if (auto* title = findChild<QLabel*>(QStringLiteral("kyc.title")))
        title->setText(s.kycTitle());
    if (auto* text = findChild<QLabel*>(QStringLiteral("kyc.failureText")))
        text->setText(s.kycLoadFailed());
}

void KycApp::send(const QString& method, const QVariant& arguments)
{
    veneer::EngineContext* engine = engine_.get();
    if (!engine)
        return;
    veneer::MethodChannel(engine->messenger(), kChannel)
        .invokeMethod(method, arguments, [](const veneer::MethodResponse& response) {
            if (!response.isSuccess())
                Log::warn(kTag + QStringLiteral("关闭失败: ") + shellapi::describeFailure(response));
        });
}

} // namespace shell
