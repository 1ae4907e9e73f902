#include "companions/UserInfoVeneerViewController.h"

#include "companions/MineChannelServer.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"

UserInfoVeneerViewController* UserInfoVeneerViewController::create()
{
    return new UserInfoVeneerViewController;
}

UserInfoVeneerViewController* UserInfoVeneerViewController::presentFrom(
    ViewController* presenter, std::function<void()> completion)
{
    UserInfoVeneerViewController* host = create();
    host->setModalPresentationStyle(PresentationStyle::FullScreen);
    presenter->presentViewController(host, true, std::move(completion));
    return host;
}

void UserInfoVeneerViewController::install()
{
    ViewControllerFactory::setMaker(
        QStringLiteral("UserInfoVeneerViewController"), [](const ScreenArguments&) { return create(); });
}

UserInfoVeneerViewController::UserInfoVeneerViewController(QObject* parent)
    : BaseVeneerViewController(kEntryType, parent)
{
}

void UserInfoVeneerViewController::viewDidLoad()
{
    BaseVeneerViewController::viewDidLoad();
    setViewBackgroundColor(hostpalette::white);
}

bool UserInfoVeneerViewController::handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply)
{
    return MineChannelServer::handle(MineChannelServer::Host::profile, this, call, reply);
}
