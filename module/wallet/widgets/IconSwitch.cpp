#include "IconSwitch.h"

#include <QHBoxLayout>

IconSwitch::IconSwitch(
    bool value, std::function<void(bool)> onChanged, QWidget* onView, QWidget* offView, QWidget* parent)
    : QAbstractButton(parent)
    , value_(value)
    , onChanged_(std::move(onChanged))
    , on_(onView)
    , off_(offView)
{
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* view : { on_, off_ }) {
        view->setParent(this);
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(view);
    }
    setValue(value);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onChanged_)
            onChanged_(!value_);
    });
}

void IconSwitch::setValue(bool value)
{
    value_ = value;
    on_->setVisible(value_);
    off_->setVisible(!value_);
}

QSize IconSwitch::sizeHint() const
{
    return shownView()->sizeHint();
}
