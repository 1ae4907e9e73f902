#include "account/AboutViewController.h"

#include "account/AccountWidgets.h"
#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/files/FileServlets.h"
#include "os/Config.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using accountui::text;

namespace {
// The text of key in simplified Chinese or in English, by the phone's language.
QString phoneLanguageText(const char* key, bool chineseSimple)
{
    const auto& strings = chineseSimple ? LanguageManager::chineseStrings() : LanguageManager::englishStrings();
    return strings.value(QString::fromLatin1(key));
}
} // namespace

AboutViewController::AboutViewController(QObject* parent)
    : CommonViewController(parent)
{
    setObjectName(QStringLiteral("about"));
}

QString AboutViewController::termsUrl()
{
    return FileServlets::webBase() + QStringLiteral("clause/agreement_cn.html");
}

QString AboutViewController::privacyUrl()
{
    return FileServlets::webBase() + QStringLiteral("clause/privacy_cn.html");
}

QString AboutViewController::termsTitle(bool chineseSimple)
{
    return phoneLanguageText("account_terms", chineseSimple);
}

QString AboutViewController::privacyTitle(bool chineseSimple)
{
    return phoneLanguageText("account_privacy", chineseSimple);
}

QString AboutViewController::versionText(const QString& shortVersion, const QString& build)
{
    return text("about_version").arg(shortVersion, build);
}

void AboutViewController::viewDidLoad()
{
    setTitle(text("about_title"));
    QWidget* root = view();
    fillBackground(root, hostpalette::white);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 40, 24, 24);
    layout->setSpacing(12);
    viewVersion_ = new QLabel(root);
    viewVersion_->setObjectName(QStringLiteral("about.version"));
    viewVersion_->setAlignment(Qt::AlignCenter);
    viewVersion_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey11; font-size: 16px;")));
    viewVersion_->setText(versionText(Config::instance().string(QStringLiteral("app.version")),
        Config::instance().string(QStringLiteral("app.build"))));
    layout->addWidget(viewVersion_);
    layout->addSpacing(24);

    const bool chinese = BasicTool::isChineseSimple();
    const struct {
        const char* name;
        QString title;
        void (AboutViewController::*action)();
    } rows[] = {
        { "about.terms", termsTitle(chinese), &AboutViewController::gotoFuwutiaokuan },
        { "about.privacy", privacyTitle(chinese), &AboutViewController::gotoPrivacy },
        { "about.website", text("about_website"), &AboutViewController::gotoMainSite },
        { "about.feedback", text("about_feedback"), &AboutViewController::gotoFeedback },
    };
    for (const auto& row : rows) {
        QPushButton* b = accountui::button(QLatin1String(row.name), row.title, false, root);
        connect(b, &QPushButton::clicked, this, row.action);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    auto* social = new QHBoxLayout;
    for (const char* name : { "facebook", "twitter", "tumblr" }) {
        QString title = QString::fromLatin1(name);
        title[0] = title[0].toUpper();
        QPushButton* b = accountui::link(QStringLiteral("about.") + QLatin1String(name), title, root);
        connect(b, &QPushButton::clicked, this, &AboutViewController::gotoSocial);
        social->addWidget(b);
    }
    layout->addLayout(social);
}

void AboutViewController::gotoFuwutiaokuan()
{
    ViewControllerFactory::goWebViewController(
        termsUrl(), termsTitle(BasicTool::isChineseSimple()), navigationController());
}

void AboutViewController::gotoPrivacy()
{
    ViewControllerFactory::goWebViewController(
        privacyUrl(), privacyTitle(BasicTool::isChineseSimple()), navigationController());
}

void AboutViewController::gotoMainSite()
{
    ViewControllerFactory::goWebViewController(
        Config::instance().string(QStringLiteral("app.projectWebsite")), text("about_website"), navigationController());
}

void AboutViewController::gotoFeedback()
{
    BasicTool::showAlertInfo(
        text("about_feedback_to").arg(Config::instance().string(QStringLiteral("app.feedbackMail"))), this);
}

void AboutViewController::gotoSocial()
{
    BasicTool::showAlertInfo(text("about_demo_link"), this);
}
