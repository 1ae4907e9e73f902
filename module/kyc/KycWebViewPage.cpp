#include "kyc/KycWebViewPage.h"

#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/Config.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "veneer/WebSurface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kyc {
namespace {

const QString kTag = QStringLiteral("【KYC WebView】");

// A dimmed layer over the page with a card in its middle; a tap on the dim
// closes it when allowed.
class DialogLayer : public QWidget {
public:
    DialogLayer(QWidget* parent, bool closesOnTap)
        : QWidget(parent)
        , closesOnTap_(closesOnTap)
    {
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(
            palette::sheet(QStringLiteral("DialogLayer, QWidget#kycWeb\\.layer { background: @blackAlpha43; }")));
        setObjectName(QStringLiteral("kycWeb.layer"));
        setGeometry(parent->rect());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (closesOnTap_ && !childAt(event->position().toPoint()))
            deleteLater();
    }

private:
    bool closesOnTap_;
};

QPushButton* dialogButton(const QString& name, const QString& text, const QString& style, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedHeight(44);
    button->setStyleSheet(style);
    return button;
}

} // namespace

KycWebViewPage::KycWebViewPage(
    QString sessionUrl, QString callbackUrl, std::function<void(bool)> onResult, QWidget* parent)
    : QWidget(parent)
    , onResult_(std::move(onResult))
{
    policy_.sessionUrl = std::move(sessionUrl);
    policy_.callbackUrl = std::move(callbackUrl);
    policy_.productDomain = QUrl(Config::instance().string(QStringLiteral("finance.webAppHost"))).host();
    setObjectName(QStringLiteral("kyc.web"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#kyc\\.web { background: @finance.blue; }")));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(48);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    auto* close = new QPushButton(QStringLiteral("✕"), bar);
    close->setObjectName(QStringLiteral("kycWeb.close"));
    auto* title = finance::textLabel(shell::S(this).text(QStringLiteral("kycWeb.title")), palette::white, 17, 600, bar);
    title->setObjectName(QStringLiteral("kycWeb.title"));
    title->setAlignment(Qt::AlignCenter);
    auto* refresh = new QPushButton(QStringLiteral("⟳"), bar);
    refresh->setObjectName(QStringLiteral("kycWeb.refresh"));
    for (QPushButton* b : { close, refresh }) {
        b->setFlat(true);
        b->setFixedSize(40, 40);
        b->setStyleSheet(
            palette::sheet(QStringLiteral("QPushButton { color: @white; font-size: 20px; border: none; }")));
    }
    row->addWidget(close);
    row->addWidget(title, 1);
    row->addWidget(refresh);
    column->addWidget(bar);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("kycWeb.progress"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(2);
    bar_->setStyleSheet(palette::sheet(QStringLiteral("QProgressBar { background: @whiteAlpha24; border: none; }"
                                                      "QProgressBar::chunk { background: @white; }")));
    column->addWidget(bar_);

    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("kycWeb.frame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(palette::sheet(QStringLiteral(
        "#kycWeb\\.frame { background: @white; border-top-left-radius: 16px; border-top-right-radius: 16px; }")));
    auto* stack = new QStackedLayout(frame);
    stack->setStackingMode(QStackedLayout::StackAll);

    view_ = setupWebView(frame);
    QWidget* content = view_;
    if (!view_) {
        // Nothing will load: no spinner, the notice instead.
        isLoading_ = false;
        content
            = veneer::WebSurface::unavailableNotice(shell::S(this).text(QStringLiteral("kycWeb.unavailable")), frame);
    }

    cover_ = new QWidget(frame);
    cover_->setObjectName(QStringLiteral("kycWeb.cover"));
    cover_->setAttribute(Qt::WA_StyledBackground);
    cover_->setStyleSheet(palette::sheet(QStringLiteral("#kycWeb\\.cover { background: @white; }")));
    auto* coverColumn = new QVBoxLayout(cover_);
    coverColumn->addStretch(1);
    coverColumn->addWidget(new finance::Spinner(32, palette::finance::lightBlue, cover_), 0, Qt::AlignHCenter);
    auto* coverText = finance::textLabel(
        shell::S(this).text(QStringLiteral("kycWeb.loading")), finance::look::kGrey, 14, 400, cover_);
    coverText->setAlignment(Qt::AlignCenter);
    coverColumn->addWidget(coverText);
    coverColumn->addStretch(1);
    stack->addWidget(cover_);
    stack->addWidget(content);
    column->addWidget(frame, 1);

    connect(close, &QPushButton::clicked, this, [this] { showExitConfirmDialog(); });
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (view_)
            view_->reload();
    });
    refreshLoading();
    if (view_)
        view_->load(QUrl(policy_.sessionUrl));
}

veneer::WebSurface* KycWebViewPage::setupWebView(QWidget* frame)
{
    // An own profile: the fixed user agent and the provider's storage stay
    // with this page.
    veneer::WebSurface::Settings settings;
    settings.privateProfile = true;
    settings.userAgent = KycWebPolicy::kUserAgent;
    settings.scripts = true;
    settings.scriptsOpenWindows = true;
    settings.playbackNeedsGesture = false;
    settings.newWindowsStayHere = true;
    QPointer<KycWebViewPage> self(this);
    veneer::WebSurface::Handlers handlers;
    handlers.navigation
        = [self](const QUrl& url, bool isMainFrame) { return !isMainFrame || !self || self->onNavigationRequest(url); };
    handlers.loading = [self](const veneer::WebSurface::Load& load) {
        if (!self || !self->view_)
            return;
        if (load.status == veneer::WebSurface::LoadStatus::Started) {
            self->onPageStarted(self->view_->url());
            return;
        }
        if (load.status == veneer::WebSurface::LoadStatus::Failed)
            Log::info(kTag + QStringLiteral("加载错误: ") + load.errorString);
        self->onPageFinished(self->view_->url());
    };
    handlers.progress = [self](int percent) {
        if (self)
            self->onProgress(percent);
    };
    handlers.feature = [self](const QUrl& origin, int feature, bool capture) {
        Log::info(
            kTag + QStringLiteral("权限请求: ") + QString::number(feature) + QStringLiteral(" ") + origin.toString());
        return capture && self && self->policy_.grantsMedia(origin);
    };
    QString error;
    auto* view = veneer::WebSurface::create(settings, std::move(handlers), frame, &error);
    if (!view) {
        Log::error(kTag + QStringLiteral("网页组件无法加载: ") + error);
        return nullptr;
    }
    view->setObjectName(QStringLiteral("kycWeb.view"));
    return view;
}

KycWebViewPage::~KycWebViewPage()
{
    // The page goes while this one still exists.
    delete view_;
}

bool KycWebViewPage::onNavigationRequest(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    Log::info(kTag + QStringLiteral("导航请求: ") + KycWebPolicy::forLog(text));
    switch (policy_.navigation(text)) {
    case KycWebPolicy::Navigation::callback:
        handleCallback(text);
        return false;
    case KycWebPolicy::Navigation::prevent:
        return false;
    case KycWebPolicy::Navigation::allow:
        break;
    }
    return true;
}

void KycWebViewPage::onPageStarted(const QUrl& url)
{
    Log::info(kTag + QStringLiteral("页面开始加载: ") + KycWebPolicy::forLog(url.toString()));
    isLoading_ = true;
    refreshLoading();
}

void KycWebViewPage::onProgress(int percent)
{
    progress_ = percent / 100.0;
    if (percent == 100)
        isLoading_ = false;
    refreshLoading();
}

void KycWebViewPage::onPageFinished(const QUrl& url)
{
    Log::info(kTag + QStringLiteral("页面加载完成: ") + KycWebPolicy::forLog(url.toString()));
    isLoading_ = false;
    refreshLoading();
    checkCallbackUrl(url);
    if (view_)
        view_->runJavaScript(KycWebPolicy::kLinkScript);
}

void KycWebViewPage::checkCallbackUrl(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    if (policy_.isCallbackUrl(text))
        handleCallback(text);
}

void KycWebViewPage::refreshLoading()
{
    bar_->setVisible(isLoading_);
    bar_->setValue(int(progress_ * 100));
    cover_->setVisible(isLoading_ && progress_ < 0.3);
    if (cover_->isVisible())
        cover_->raise();
}

void KycWebViewPage::handleCallback(const QString& url)
{
    Log::info(kTag + QStringLiteral("处理回调: ") + KycWebPolicy::forLog(url));
    showResultDialog(KycWebPolicy::callbackSucceeded(url));
}

void KycWebViewPage::finish(bool success)
{
    if (onResult_)
        onResult_(success);
}

QWidget* KycWebViewPage::overlay(bool closesOnTap)
{
    auto* layer = new DialogLayer(this, closesOnTap);
    auto* outer = new QVBoxLayout(layer);
    outer->setContentsMargins(32, 0, 32, 0);
    auto* dialog = new QWidget(layer);
    dialog->setObjectName(QStringLiteral("kycWeb.dialog"));
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet(
        palette::sheet(QStringLiteral("#kycWeb\\.dialog { background: @white; border-radius: 16px; }")));
    outer->addStretch(1);
    outer->addWidget(dialog);
    outer->addStretch(1);
    layer->show();
    layer->raise();
    return dialog;
}

void KycWebViewPage::showResultDialog(bool success)
{
    QWidget* dialog = overlay(false);
    QWidget* layer = dialog->parentWidget();
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    const QColor tone = success ? finance::look::kGreen : finance::look::kRed;
    QColor tint = tone;
    tint.setAlpha(30);
    auto* badge = finance::tintedBox(
        finance::textLabel(success ? QStringLiteral("✓") : QStringLiteral("!"), tone, 34, 700), tint, 72, 36, dialog);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    auto* title = finance::textLabel(success ? shell::S(this).text(QStringLiteral("kycWeb.submittedTitle"))
                                             : shell::S(this).text(QStringLiteral("kycWeb.unfinishedTitle")),
        finance::look::kNearBlack, 18, 700, dialog);
    title->setObjectName(QStringLiteral("kycWeb.resultTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* text = finance::textLabel(success ? shell::S(this).text(QStringLiteral("kycWeb.submittedText"))
                                            : shell::S(this).text(QStringLiteral("kycWeb.unfinishedText")),
        finance::look::kGrey, 14, 400, dialog);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* back = dialogButton(QStringLiteral("kycWeb.resultBack"), shell::S(this).text(QStringLiteral("kycWeb.back")),
        palette::sheet(QStringLiteral("QPushButton { background: @finance.lightBlue; color: @white; border: none; "
                                      "border-radius: 10px; font-weight: 600; }")),
        dialog);
    column->addWidget(back);
    QPointer<KycWebViewPage> self(this);
    connect(back, &QPushButton::clicked, this, [self, layer, success] {
        layer->deleteLater();
        if (self)
            self->finish(success);
    });
}

void KycWebViewPage::showExitConfirmDialog()
{
    QWidget* dialog = overlay(true);
    QWidget* layer = dialog->parentWidget();
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(finance::textLabel(
        shell::S(this).text(QStringLiteral("kycWeb.exitTitle")), finance::look::kNearBlack, 18, 700, dialog));
    auto* text = finance::textLabel(
        shell::S(this).text(QStringLiteral("kycWeb.exitText")), finance::look::kText, 14, 400, dialog);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    auto* stay = dialogButton(QStringLiteral("kycWeb.exitStay"), shell::S(this).text(QStringLiteral("kycWeb.exitStay")),
        palette::sheet(QStringLiteral("QPushButton { color: @finance.grey; border: none; background: transparent; }")),
        dialog);
    auto* leave
        = dialogButton(QStringLiteral("kycWeb.exitConfirm"), shell::S(this).text(QStringLiteral("kycWeb.exitConfirm")),
            palette::sheet(QStringLiteral("QPushButton { background: @finance.red; color: @white; border: none; "
                                          "border-radius: 10px; padding: 0 16px; }")),
            dialog);
    buttons->addStretch(1);
    buttons->addWidget(stay);
    buttons->addWidget(leave);
    column->addLayout(buttons);
    connect(stay, &QPushButton::clicked, layer, [layer] { layer->deleteLater(); });
    QPointer<KycWebViewPage> self(this);
    connect(leave, &QPushButton::clicked, this, [self, layer] {
        layer->deleteLater();
        if (self)
            self->finish(false);
    });
}

} // namespace kyc
