#include "app/FinanceUnavailableViewController.h"

#include "app/LanguageManager.h"
#include "os/NotificationCenter.h"
#include "ui/HostPalette.h"

#include <QLabel>
#include <QVBoxLayout>

FinanceUnavailableViewController::FinanceUnavailableViewController(QObject* parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("financeUnavailable"));
}

FinanceUnavailableViewController::~FinanceUnavailableViewController()
{
    NotificationCenter::defaultCenter().removeObservers(this);
}

QWidget* FinanceUnavailableViewController::loadView()
{
    auto* root = new QWidget;
    root->setStyleSheet(hostpalette::sheet(QStringLiteral("background-color: @white;")));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(32, 120, 32, 0);
    layout->setSpacing(12);
    title_ = new QLabel(root);
    title_->setObjectName(QStringLiteral("financeUnavailable.title"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey11; font-size: 18px; font-weight: 600;")));
    layout->addWidget(title_);
    message_ = new QLabel(root);
    message_->setObjectName(QStringLiteral("financeUnavailable.message"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey57; font-size: 15px;")));
    layout->addWidget(message_);
    layout->addStretch();
    retranslate();
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(LanguageManager::kLanguageDidChangeNotification), nullptr,
        [this](const Notification&) { retranslate(); }, this);
    return root;
}

void FinanceUnavailableViewController::retranslate()
{
    const LanguageManager& texts = LanguageManager::sharedManager();
    title_->setText(texts.localizedString(QStringLiteral("finance_unavailable_title")));
    message_->setText(texts.localizedString(QStringLiteral("finance_unavailable_message")));
}
