#include "Homes.h"

#include "PlaceholderPage.h"
#include "RootApp.h"
#include "ShellContext.h"
#include "companions/CompanionHomes.h"
#include "finance/FinanceHomePage.h"
#include "kyc/KycApp.h"
#include "kyc/UboHomePage.h"
#include "launch/LaunchFlowPage.h"
#include "login/LoginPage.h"
#include "meeting/MeetingPage.h"
#include "mine/MineHomePage.h"
#include "shop/MallHomePage.h"
#include "voiceroom/VoiceRoomBootstrap.h"
#include "voiceroom/VoiceRoomPage.h"

namespace shell {

QWidget* makeHome(const EntrySpec& spec)
{
    if (spec.home == QLatin1String("LaunchFlowPage"))
        return new LaunchFlowPage();
    if (spec.home == QLatin1String("LoginPage"))
        return new LoginPage();
    if (spec.rootApp == QLatin1String("KycApp"))
        return new KycApp();
    if (spec.home == QLatin1String("UboHomePage"))
        return new kyc::UboHomePage();
    if (spec.home == QLatin1String("FinanceHomePage"))
        return new finance::FinanceHomePage();
    if (spec.home == QLatin1String("MineHomePage"))
        return new mine::MineHomePage();
    if (spec.home == QLatin1String("MeetingPage"))
        return new meeting::MeetingPage(false);
    if (spec.home == QLatin1String("MallHomePage"))
        return new shop::MallHomePage();
    if (spec.home == QLatin1String("_VoiceRoomBootstrap"))
        return new voiceroom::VoiceRoomBootstrap(ShellContext::engine().messenger());
    if (QWidget* page = companions::makeHome(spec.home))
        return page;
    return new PlaceholderPage(spec.entry, spec.home, nullptr, RootApp::hostBack(spec));
}

} // namespace shell
