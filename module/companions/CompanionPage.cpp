#include "CompanionPage.h"

#include "Avatar.h"
#include "CompanionLook.h"
#include "CompanionRows.h"
#include "api/HostCall.h"
#include "kit/BaseUIUtils.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/ChannelRetry.h"
#include "shell/Navigator.h"
#include "veneer/EngineContext.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace companions {

CompanionPage::CompanionPage(const QString& screen, const QString& channel, Back back, QWidget* parent)
    : TranslatedPage(parent)
    , screen_(screen)
    , channel_(QStringLiteral("com.oru.chat/") + channel)
    , back_style_(back)
{
    // A page made inside another (after a load) takes the engine of its parent.
    if (parent)
        engine_ = shell::EngineRef::of(parent);
    setObjectName(screen);
    engine_.attach(this);
}

CompanionPage::~CompanionPage() = default;

veneer::MethodChannel CompanionPage::channel() const
{
    veneer::EngineContext* engine = engine_.get();
    return veneer::MethodChannel(engine ? engine->messenger() : nullptr, channel_);
}

void CompanionPage::installHandler()
{
    veneer::EngineContext* engine = engine_.get();
    if (!engine)
        return;
    channel().setMethodCallHandler(
        [self = QPointer<CompanionPage>(this)](const veneer::MethodCall& call, veneer::MethodReply reply) {
            if (!self) {
                reply.success();
                return;
            }
            self->onHostCall(call, reply);
        });
}

void CompanionPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("onBackPressed")) {
        if (back_style_ == Back::backAction) {
            handleBack();
            reply.success(true);
        } else {
            reply.success(popNavigator());
        }
        return;
    }
    reply.success();
}

void CompanionPage::showEvent(QShowEvent* event)
{
    TranslatedPage::showEvent(event);
    if (event->spontaneous())
        return;
    if (shownOnce_)
        onShownAgain();
    shownOnce_ = true;
}

shell::Navigator* CompanionPage::navigator() const
{
    veneer::EngineContext* engine = engine_.get();
    return engine ? shell::ShellContext::navigator(*engine) : nullptr;
}

bool CompanionPage::popNavigator(const QVariant& result)
{
    shell::Navigator* nav = navigator();
    if (!nav || !nav->canPop())
        return false;
    nav->pop(result);
    return true;
}

void CompanionPage::handleBack()
{
    if (!engine_) {
        popNavigator();
        return;
    }
    channel().invokeMethod(QStringLiteral("close"));
}

QCoro::Task<veneer::MethodResponse> CompanionPage::ask(QString method, QVariant arguments, bool retry)
{
    const veneer::MethodChannel ch = channel();
    if (!engine_)
        co_return veneer::MethodResponse::error(
            QString::fromLatin1(veneer::MethodResponse::kNoReply), QStringLiteral("engine gone"));
    // The retry waits on the engine's clock: it runs with the engine current.
    co_return co_await engine_.run([&] {
        return retry ? shell::invokeMethodWithRetry(ch, method, arguments) : shellapi::callHost(ch, method, arguments);
    });
}

void CompanionPage::tell(const QString& method, const QVariant& arguments, const QString& failurePrefix)
{
    if (!engine_)
        return;
    channel().invokeMethod(method, arguments,
        [self = QPointer<CompanionPage>(this), failurePrefix](const veneer::MethodResponse& response) {
            if (self && !response.isSuccess() && !failurePrefix.isEmpty())
                self->log(failurePrefix + errorText(response));
        });
}

void CompanionPage::log(const QString& line)
{
    logLines_.append(line);
    Log::warn(line);
}

QString CompanionPage::errorText(const veneer::MethodResponse& response)
{
    return shellapi::describeFailure(response);
}

QWidget* CompanionPage::makeTitleBar(QList<QWidget*> actions, const QColor& barColour)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    back_ = new QPushButton(QStringLiteral("‹"), this);
    back_->setObjectName(screen_ + QStringLiteral(".back"));
    back_->setFlat(true);
    back_->setFixedSize(44, 44);
    back_->setStyleSheet(kit::textStyle(theme.mainText(), kit::FontSize::title1) + QStringLiteral(" border: none;"));
    connect(back_, &QPushButton::clicked, this, [this] { handleBack(); });
    // A title that names someone is cut at its end, never at both.
    title_ = new kit::ElidedLabel(QString(), this);
    title_->setObjectName(screen_ + QStringLiteral(".title"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(kit::textStyle(theme.mainText(), kit::FontSize::title3, 500));
    kit::AppBarOptions options;
    options.leading = back_;
    options.leadingWidth = 80;
    options.titleChild = title_;
    options.actions = std::move(actions);
    options.backgroundColor = barColour;
    return kit::BaseUIUtils::makeAppbar(this, options);
}

QLineEdit* CompanionPage::makeSearchField(const QString& name)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    auto* field = new QLineEdit(this);
    field->setObjectName(screen_ + QLatin1Char('.') + name);
    field->setFixedHeight(36);
    field->setClearButtonEnabled(true);
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: %1; color: %2; border: none; border-radius: %3px; padding: 0 12px; %4 }")
            .arg(kit::css(theme.inputFill()), kit::css(theme.mainText()))
            .arg(kit::Radius::indicator * 2)
            .arg(QStringLiteral("font-size: %1px;").arg(kit::FontSize::body)));
    return field;
}

QVBoxLayout* CompanionPage::startColumn(QList<QWidget*> actions, const QColor& barColour)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTitleBar(std::move(actions), barColour));
    return column;
}

QLineEdit* CompanionPage::addSearchStrip(QVBoxLayout* column)
{
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 8, 12, 8);
    QLineEdit* field = makeSearchField(QStringLiteral("search"));
    row->addWidget(field);
    column->addWidget(strip);
    return field;
}

CompanionListView* CompanionPage::addList(QVBoxLayout* column)
{
    auto* list = new CompanionListView(screen_ + QStringLiteral(".list"), this);
    column->addWidget(list, 1);
    connect(
        &AvatarCache::of(this), &AvatarCache::pictureReady, list->viewport(), [list] { list->viewport()->update(); });
    return list;
}

QCoro::Task<void> CompanionPage::loadSelectionContext()
{
    QPointer<CompanionPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getContext"), {}, true);
    const std::optional<SelectionContext> context = r.isSuccess() ? SelectionContext::fromReply(r.value) : std::nullopt;
    if (!self || !context)
        co_return;
    context_ = *context;
    retranslate();
}

QCoro::Task<void> CompanionPage::refreshByPull(QCoro::Task<void> load)
{
    QPointer<CompanionPage> self(this);
    auto* list = findChild<CompanionListView*>(screen_ + QStringLiteral(".list"));
    ++refreshing_;
    if (list)
        showBusy(list, true);
    co_await std::move(load);
    if (!self)
        co_return;
    if (--refreshing_ == 0 && list)
        showBusy(list, false);
}

void CompanionPage::showBusy(QWidget* widget, bool busy)
{
    if (busy && !kit::Progress::isShowing(widget))
        kit::Progress::show(widget);
    else if (!busy)
        kit::Progress::hide(widget);
}

QCoro::Task<void> CompanionPage::closeOrPop(QString failurePrefix)
{
    QPointer<CompanionPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("close"));
    if (!self || r.isSuccess())
        co_return;
    log(failurePrefix + errorText(r));
    popNavigator();
}

QCoro::Task<void> CompanionPage::answerAfter(QCoro::Task<void> work, veneer::MethodReply reply, QVariant value)
{
    co_await std::move(work);
    reply.success(value);
}

QPushButton* CompanionPage::makeButton(const QString& name, bool filled, int height)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    const QColor accent = CompanionLook::get().accent;
    auto* button = new QPushButton(this);
    button->setObjectName(screen_ + QLatin1Char('.') + name);
    button->setFixedHeight(height);
    button->setStyleSheet(filled
            ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; font-size: "
                             "%4px; font-weight: 600; }"
                             " QPushButton:disabled { background: %5; }")
                  .arg(kit::css(accent), kit::css(theme.white()))
                  .arg(kit::Radius::box)
                  .arg(kit::FontSize::headline)
                  .arg(kit::css(theme.disabledFill()))
            : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: %4px; "
                             "font-size: %5px; }")
                  .arg(kit::css(theme.white()), kit::css(theme.secondaryText()), kit::css(theme.hairline()))
                  .arg(kit::Radius::box)
                  .arg(kit::FontSize::body));
    return button;
}

void CompanionPage::showMessage(const QString& text, bool failure)
{
    kit::showToast(this, text, failure ? kit::ToastKind::error : kit::ToastKind::plain);
}

void CompanionPage::showLoadFailed(QWidget* content, bool failed, std::function<void()> retry)
{
    if (!content)
        return;
    const shell::AppStrings s = shell::S(this);
    content->setVisible(!failed);
    if (loadFailed_) {
        // Kept while it still stands for this content in the language of the
        // moment; made anew otherwise.
        auto* message = loadFailed_->findChild<QLabel*>(QStringLiteral("status.message"));
        if (failed && loadFailed_->parentWidget() == content->parentWidget() && message
            && message->text() == s.loadFailed())
            return;
        loadFailed_->hide();
        loadFailed_->deleteLater();
        loadFailed_ = nullptr;
    }
    QWidget* holder = content->parentWidget();
    auto* box = holder ? qobject_cast<QBoxLayout*>(holder->layout()) : nullptr;
    if (!failed || !box)
        return;
    auto* view = kit::failedLoadView(holder, [self = QPointer<CompanionPage>(this), retry = std::move(retry)] {
        if (self && retry)
            retry();
    });
    view->setObjectName(screen_ + QStringLiteral(".loadFailed"));
    box->insertWidget(box->indexOf(content) + 1, view, 1);
    loadFailed_ = view;
}

} // namespace companions
