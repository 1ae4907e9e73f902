#pragma once
// Puts the companion screen hosts (contacts, friend requests, add friend,
// groups, create group, friend info) on the host's router, so that every way
// into them (the Messages tab, the "+" menu, the chats, the IM flows) opens
// the hosted screen rather than a placeholder. Main thread; called once at
// start-up, and by tests that open the hosts through the router.
namespace CompanionScreens {
void install();
} // namespace CompanionScreens
