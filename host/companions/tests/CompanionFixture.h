#pragma once
// The messaging road (this process's IM client logged in at the loopback IM
// server, the IM REST fake, peers) with a window whose navigation stack the
// companion hosts are pushed on, engines that load the test module, and the
// chat screens and address book replaced by recorders. The fake IM server
// hands friend requests and their answers to the REST fake, as the real
// server keeps them.
#include "MessagingFixture.h"
#include "companions/CompanionHost.h"
#include "companions/PhoneBook.h"
#include "harness/ChannelCall.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"
#include "veneer/Engine.h"

#include <memory>

class RecordingPhoneBook : public PhoneBook {
public:
    Authorization authorizationStatus() const override { return status; }
    void requestAccess(std::function<void(bool)> granted) override { granted(grant); }
    QList<PhoneBookContact> fetchContacts() const override { return contacts; }
    bool canSendText() const override { return true; }
    void composeText(ViewController*, const QString& recipient, const QString& body) override
    {
        texts << recipient + u'|' + body;
    }
    bool canOpenSettings() const override { return true; }
    void openSettings() override { ++settingsOpened; }

    Authorization status = Authorization::Authorized;
    bool grant = true;
    QList<PhoneBookContact> contacts;
    QStringList texts;
    int settingsOpened = 0;
};

// Records what a host sends to its page.
struct HostListener {
    QStringList methods;
    void listen(veneer::Engine* engine, const QString& channel)
    {
        veneer::MethodChannel(engine->context()->messenger(), channel)
            .setMethodCallHandler([this](const veneer::MethodCall& c, veneer::MethodReply reply) {
                methods << c.method;
                reply.success();
            });
    }
};

class CompanionFixture : public MessagingFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in and waits until the roster holds rosterSize friends.
    void login(int rosterSize = 2);
    // Pushes the host and waits until its channel is open.
    template <typename Host> Host* show(Host* host)
    {
        nav->pushViewController(host, false);
        testsupport::runUntil([&] { return host->isViewLoaded(); });
        settle();
        return host;
    }
    // A call from the page's side of the host's engine.
    static veneer::MethodResponse call(CompanionHost* host, const QString& method, const QVariant& args = {});
    ViewController* top() const { return nav->topViewController(); }

    std::unique_ptr<ApplicationWindow> window;
    NavigationController* nav = nullptr;
    RecordingPhoneBook phoneBook;
    QStringList opened; // chat screens and editors the hosts opened
};
