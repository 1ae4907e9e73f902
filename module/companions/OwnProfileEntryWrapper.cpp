#include "OwnProfileEntryWrapper.h"

#include "OwnProfilePage.h"
#include "kit/Toast.h"

#include <QStackedLayout>

namespace companions {

ProfileEntryWrapper::ProfileEntryWrapper(QWidget* parent)
    : CompanionPage(QStringLiteral("_ProfileEntryWrapper"), QStringLiteral("mine"), Back::popOrFalse, parent)
{
    stack_ = new QStackedLayout(this);
    auto* spinner = new QWidget(this);
    spinner->setObjectName(QStringLiteral("profileEntry.spinner"));
    stack_->addWidget(spinner);
    kit::Progress::show(spinner);
    load();
}

QCoro::Task<void> ProfileEntryWrapper::load()
{
    QPointer<ProfileEntryWrapper> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getUserInfo"));
    if (!self)
        co_return;
    QString idText, nickname, avatarUrl, email;
    if (!r.isSuccess()) {
        // text-check: allow (log line)
        log(QStringLiteral("profileMain: getUserInfo 失败: ") + errorText(r));
    } else {
        const QVariantMap m = r.value.toMap();
        idText = QStringLiteral("ID:") + text(m, QStringLiteral("uid"));
        nickname = text(m, QStringLiteral("nickname"));
        avatarUrl = text(m, QStringLiteral("avatarUrl"));
        email = text(m, QStringLiteral("email"));
    }
    loading_ = false;
    page_ = new ProfilePage(idText, nickname, avatarUrl, email, this);
    stack_->addWidget(page_);
    stack_->setCurrentWidget(page_);
}

} // namespace companions
