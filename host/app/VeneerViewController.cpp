#include "app/VeneerViewController.h"

#include "os/Config.h"
#include "os/Log.h"
#include "ui/NavigationController.h"

#include <QPointer>
#include <QVBoxLayout>

VeneerViewController::VeneerViewController(std::shared_ptr<veneer::Engine> engine, QObject* parent)
    : ViewController(parent)
    , engine_(std::move(engine))
{
}

VeneerViewController::~VeneerViewController()
{
    // The engine's view belongs to the engine: take it out of our view before
    // Qt deletes our widgets, so that a cached engine keeps it.
    if (engine_ && engine_->view() && isViewLoaded())
        engine_->view()->setParent(nullptr);
}

veneer::BinaryMessenger* VeneerViewController::messenger() const
{
    return engine_ ? engine_->messenger() : nullptr;
}

QWidget* VeneerViewController::loadView()
{
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    if (engine_ && engine_->view()) {
        layout->addWidget(engine_->view());
        engine_->view()->show();
    }
    return root;
}

bool VeneerViewController::openChannel(
    std::optional<veneer::MethodChannel>& channel, const QString& name, ChannelHandler handler)
{
    if (!messenger())
        return false;
    channel.emplace(messenger(), name);
    QPointer<VeneerViewController> weak(this);
    channel->setMethodCallHandler(
        [weak, handler = std::move(handler)](const veneer::MethodCall& call, veneer::MethodReply reply) {
            if (weak)
                handler(call, reply);
            else
                reply.notImplemented();
        });
    return true;
}

void VeneerViewController::closeAnimated()
{
    if (presentingViewController()) {
        dismissViewController(true);
        return;
    }
    if (NavigationController* nav = navigationController()) {
        if (nav->viewControllers().size() > 1 && nav->topViewController() == this)
            nav->popViewController(true);
        else if (nav->presentingViewController())
            nav->dismissViewController(true);
    }
}

QString VeneerViewController::moduleLibrary()
{
    return Config::instance().string(QStringLiteral("veneer.moduleLibrary"), QStringLiteral("App"));
}

std::shared_ptr<veneer::Engine> VeneerViewController::makeStandaloneEngine(
    const QString& name, const QString& entryPoint, const QString& logTag)
{
    auto engine = std::make_shared<veneer::Engine>(name, moduleLibrary());
    const bool started = engine->run(entryPoint);
    Log::info(QStringLiteral("%1引擎 %2 在 %3 启动%4")
            .arg(logTag, name, entryPoint, started ? QStringLiteral("成功") : QStringLiteral("失败")));
    return engine;
}
