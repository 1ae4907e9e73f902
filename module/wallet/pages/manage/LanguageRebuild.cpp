#include "LanguageRebuild.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

LanguageRebuild::LanguageRebuild(std::function<void()> rebuild, QObject* parent)
    : QObject(parent)
    , rebuild_(std::move(rebuild))
{
    if (parent)
        parent->installEventFilter(this);
}

bool LanguageRebuild::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { rebuild_(); });
    return QObject::eventFilter(watched, event);
}

LanguageHolder::LanguageHolder(std::function<QWidget*()> make, QWidget* parent)
    : QWidget(parent)
    , make_(std::move(make))
    , engine_(shell::EngineRef::current())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void LanguageHolder::build()
{
    pending_ = false;
    QWidget* next = engine_ ? engine_.run([this] { return make_(); }) : make_();
    if (page_) {
        page_->hide();
        page_->setObjectName(QString());
        page_->deleteLater();
    }
    page_ = next;
    layout()->addWidget(next);
}

void LanguageHolder::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || pending_)
        return;
    pending_ = true;
    QPointer<LanguageHolder> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->build();
    });
}
