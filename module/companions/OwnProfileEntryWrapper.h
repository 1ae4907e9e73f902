#pragma once
// The home of the profile engine ("profileMain"): asks the host for the basic
// user ("getUserInfo"), shows a spinner meanwhile, then the own profile page
// with "ID:" and the uid, the nickname, the avatar address and no e-mail
// address (an empty id after a failure; the page's own load fills it). It
// keeps the entry's handler on the mine channel. Named "_ProfileEntryWrapper".
#include "CompanionPage.h"

class QStackedLayout;

namespace companions {

class ProfilePage;

class ProfileEntryWrapper : public CompanionPage {
public:
    explicit ProfileEntryWrapper(QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }
    ProfilePage* page() const { return page_; }

protected:
    void retranslate() override { }

private:
    QCoro::Task<void> load();

    QStackedLayout* stack_ = nullptr;
    ProfilePage* page_ = nullptr;
    bool loading_ = true;
};

} // namespace companions
