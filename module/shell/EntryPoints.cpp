// The 24 entry points of App. Each engine runs one of them once; the common
// start-up (EntryStart) reads the entry's row of the entry table.
#include "shell/EntryStart.h"
#include "shell/Homes.h"
#include "shell/ModuleShell.h"
#include "veneer/EngineContext.h"

#ifdef TOLVANA_WALLET_APP
#include "wallet/MainApp.h"
#endif

#define SHELL_ENTRY(name)                                                                                              \
    APP_ENTRY_POINT void name(veneer::EngineContext* context)                                                          \
    {                                                                                                                  \
        shell::startEntry(context, QStringLiteral(#name), shell::makeHome);                                            \
    }

SHELL_ENTRY(launchMain)
SHELL_ENTRY(loginMain)
SHELL_ENTRY(uboMain)
// The finance engine hosts the wallet: its openings through the SDK show the
// wallet's root app over the finance home.
APP_ENTRY_POINT void financeMain(veneer::EngineContext* context)
{
#ifdef TOLVANA_WALLET_APP
    MainApp::install();
#endif
    shell::startEntry(context, QStringLiteral("financeMain"), shell::makeHome);
}
SHELL_ENTRY(mineMain)
SHELL_ENTRY(meetingMain)
SHELL_ENTRY(voiceRoomMain)
SHELL_ENTRY(profileMain)
SHELL_ENTRY(kycMain)
SHELL_ENTRY(friendInfoMain)
SHELL_ENTRY(groupInfoMain)
SHELL_ENTRY(groupQRMain)
SHELL_ENTRY(memberSelectMain)
SHELL_ENTRY(mentionSelectMain)
SHELL_ENTRY(transferOwnerMain)
SHELL_ENTRY(forwardTargetMain)
SHELL_ENTRY(chatInfoMain)
SHELL_ENTRY(chatSearchMain)
SHELL_ENTRY(contactsMain)
SHELL_ENTRY(groupsMain)
SHELL_ENTRY(friendRequestsMain)
SHELL_ENTRY(addFriendMain)
SHELL_ENTRY(createGroupMain)

APP_ENTRY_POINT void mallMain(veneer::EngineContext* context) __asm__("main");
APP_ENTRY_POINT void mallMain(veneer::EngineContext* context)
{
    shell::startEntry(context, QStringLiteral("main"), shell::makeHome);
}
