#pragma once
// About the app: its version, the terms of service and privacy pages of the
// IM web host, the official web site, the feedback address, and three
// placeholder social-network links. Widgets: "about.version", "about.terms",
// "about.privacy", "about.website", "about.feedback", "about.facebook",
// "about.twitter", "about.tumblr". Main thread.
#include "screens/CommonViewController.h"

class QLabel;

class AboutViewController : public CommonViewController {
    Q_OBJECT
public:
    explicit AboutViewController(QObject* parent = nullptr);

    // The terms and privacy pages' addresses and titles: the titles follow the
    // phone's first language (simplified Chinese or English), the addresses never.
    static QString termsUrl();
    static QString privacyUrl();
    static QString termsTitle(bool chineseSimple);
    static QString privacyTitle(bool chineseSimple);
    static QString versionText(const QString& shortVersion, const QString& build);

    void gotoFuwutiaokuan();
    void gotoPrivacy();
    void gotoMainSite();
    void gotoFeedback();
    void gotoSocial();

protected:
    void viewDidLoad() override;

private:
    QLabel* viewVersion_ = nullptr;
};
