#include "InfoPageHome.h"

#include "kit/Toast.h"

#include <QStackedLayout>

namespace companions {

InfoPageHome::InfoPageHome(const QString& screen, const QString& channel, QWidget* parent)
    : CompanionPage(screen, channel, Back::popOrFalse, parent)
{
    stack_ = new QStackedLayout(this);
    spinner_ = new QWidget(this);
    spinner_->setObjectName(screen + QStringLiteral(".spinner"));
    stack_->addWidget(spinner_);
    installHandler();
}

QCoro::Task<void> InfoPageHome::load()
{
    QPointer<InfoPageHome> self(this);
    loading_ = true;
    stack_->setCurrentWidget(spinner_);
    kit::Progress::show(spinner_);
    if (page_) {
        page_->deleteLater();
        page_ = nullptr;
    }
    co_await fetch();
    if (!self)
        co_return;
    loading_ = false;
    kit::Progress::hide(spinner_);
    page_ = makePage();
    stack_->addWidget(page_);
    stack_->setCurrentWidget(page_);
}

} // namespace companions
