#include "BottomActionSheetAction.h"

#include "kit/Palette.h"

#include <QHBoxLayout>
#include <QPainter>

BottomActionSheetAction::BottomActionSheetAction(
    std::function<void()> onPressed, QWidget* child, bool isDefault, QWidget* parent)
    : QAbstractButton(parent)
    , isDefault_(isDefault)
{
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(QStringLiteral("button"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    child->setParent(this);
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(child, 1, Qt::AlignLeft | Qt::AlignVCenter);
    if (onPressed)
        connect(this, &QAbstractButton::clicked, this, [tap = std::move(onPressed)] { tap(); });
}

void BottomActionSheetAction::paintEvent(QPaintEvent*)
{
    // The press feedback stays inside the row.
    if (!isDown())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette::blackAlpha6);
}
