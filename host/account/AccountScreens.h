#pragma once
// Makes the router and the application object build the native account
// screens: login, registration, password reset, about and invitation, and
// the settings' about entry open the about screen.
class AccountScreens {
public:
    static void install();
};
