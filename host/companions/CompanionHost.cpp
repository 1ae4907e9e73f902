#include "companions/CompanionHost.h"

#include "os/DispatchQueue.h"
#include "ui/NavigationController.h"

#include <QPointer>
#include <QWidget>

using veneer::MethodCall;
using veneer::MethodReply;

CompanionHost::CompanionHost(std::shared_ptr<veneer::Engine> engine, QString channelName, QColor background)
    : VeneerViewController(std::move(engine))
    , channelName_(std::move(channelName))
    , background_(background)
{
}

CompanionHost::~CompanionHost()
{
    // A cached engine outlives this host: its page must not reach a gone host.
    if (methodChannel_)
        methodChannel_->setMethodCallHandler({});
}

void CompanionHost::answerLoadFailed(const veneer::MethodReply& reply, const QString& what)
{
    reply.error(QStringLiteral("LOAD_FAILED"), what + QStringLiteral(" could not be fetched"));
}

QString CompanionHost::text(const QVariantMap& args, const QString& key)
{
    const QVariant value = args.value(key);
    if (value.isNull() || !value.isValid())
        return QStringLiteral("");
    return value.toString();
}

void CompanionHost::viewDidLoad()
{
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, background_);
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    addMethods(methods_);
    openChannel(methodChannel_, channelName_, [this](const MethodCall& call, MethodReply reply) {
        if (!handleCall(call, reply) && !methods_.dispatch(call, reply))
            reply.notImplemented();
    });
}

void CompanionHost::setSelection(int chatType, const QString& toId, OnSelect onSelect)
{
    selectionMode_ = true;
    selectionChatType_ = chatType;
    selectionToId_ = orEmpty(toId);
    onSelect_ = std::move(onSelect);
}

void CompanionHost::select(const CompanionTarget& target, MethodReply& reply)
{
    if (!selectionMode_) {
        reply.success();
        return;
    }
    if (onSelect_)
        onSelect_(target);
    answerAndClose(reply);
}

void CompanionHost::answerContext(MethodReply& reply, const QString& title, const QString& hint) const
{
    if (!selectionMode_) {
        reply.success(QVariantMap { { QStringLiteral("selectionMode"), false } });
        return;
    }
    reply.success(QVariantMap { { QStringLiteral("selectionMode"), true }, { QStringLiteral("title"), title },
        { QStringLiteral("hint"), hint } });
}

void CompanionHost::postNavigation(std::function<void()> action)
{
    QPointer<CompanionHost> weak(this);
    DispatchQueue::main().async([weak, action = std::move(action)] {
        if (weak)
            action();
    });
}

void CompanionHost::answerAndClose(MethodReply& reply)
{
    reply.success();
    postNavigation([this] { closeHost(); });
}

void CompanionHost::closeHost()
{
    if (closing_)
        return;
    NavigationController* nav = navigationController();
    if (nav && nav->topViewController() != this)
        return;
    closing_ = true;
    closeAnimated();
}

void CompanionHost::answerLater(MethodReply reply, std::function<std::optional<QVariant>()> build, QString what)
{
    QPointer<CompanionHost> weak(this);
    DispatchQueue::global().async([weak, reply, build = std::move(build), what = std::move(what)] {
        std::optional<QVariant> answer = build();
        DispatchQueue::main().async([weak, reply, answer = std::move(answer), what] {
            if (!weak)
                return;
            if (answer)
                reply.success(*answer);
            else
                answerLoadFailed(reply, what);
        });
    });
}

void CompanionHost::send(const QString& method, const QVariant& arguments)
{
    if (methodChannel_)
        methodChannel_->invokeMethod(method, arguments);
}
