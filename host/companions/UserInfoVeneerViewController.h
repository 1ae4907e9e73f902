#pragma once
// The own profile's screen host (entry type 8, "profileMain"): its own engine
// shows the module's profile page, which talks over the mine channel
// ("com.oru.chat/mine", served by MineChannelServer for the profile host);
// everything else goes to the base. The router's own-profile opener pushes
// it. Main thread only.
#include "app/BaseVeneerViewController.h"

#include <functional>

class UserInfoVeneerViewController : public BaseVeneerViewController {
    Q_OBJECT
public:
    static constexpr int kEntryType = 8;

    static UserInfoVeneerViewController* create();
    // Presents a new one full screen from presenter.
    static UserInfoVeneerViewController* presentFrom(ViewController* presenter, std::function<void()> completion = {});
    // Puts the host on the router under its own name.
    static void install();

    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::DarkContent; }

protected:
    explicit UserInfoVeneerViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    bool handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply) override;
};
