#include "KycWebViewPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shell {

KycWebViewPage::KycWebViewPage(QString sessionUrl, QString callbackUrl, std::function<void(bool)> onResult, QWidget* parent)
    : QWidget(parent)
    , sessionUrl_(std::move(sessionUrl))
    , callbackUrl_(std::move(callbackUrl))
    , onResult_(std::move(onResult))
{
    setObjectName(QStringLiteral("kyc.web"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("KYC"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void KycWebViewPage::finish(bool success)
{
    if (!onResult_)
        return;
    const auto callback = std::move(onResult_);
    onResult_ = nullptr;
    callback(success);
}

} // namespace shell
