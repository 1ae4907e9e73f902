#include "screens/ProfileLayout.h"

#include "ui/HostPalette.h"
#include "ui/TapArea.h"
#include "ui/TextLimit.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// A style for the widget named name only, so that children keep their own looks.
QString only(const QString& name, const QString& rules)
{
    return QStringLiteral("#%1 { %2 }").arg(QString(name).replace(u'.', QStringLiteral("\\.")), rules);
}
} // namespace

QVBoxLayout* ProfileLayout::scrollingColumn(QWidget* root, const QString& prefix)
{
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(root);
    scroll->setObjectName(prefix + QStringLiteral(".scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    content->setObjectName(prefix + QStringLiteral(".content"));
    content->setStyleSheet(hostpalette::sheet(only(content->objectName(), QStringLiteral("background: @grey97B;"))));
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 16, 15, 16);
    column->setSpacing(12);
    return column;
}

QWidget* ProfileLayout::card(QWidget* parent, const QString& name)
{
    auto* card = new QWidget(parent);
    card->setObjectName(name);
    card->setStyleSheet(hostpalette::sheet(only(name, QStringLiteral("background: @white; border-radius: 16px;"))));
    return card;
}

QLabel* ProfileLayout::avatar(
    QWidget* parent, const QString& prefix, int side, std::function<void()> onTap, QWidget** area)
{
    auto* tap = new TapArea(parent, std::move(onTap));
    tap->setObjectName(prefix + QStringLiteral(".avatarTap"));
    tap->setFixedSize(side, side);
    auto* avatar = new QLabel(tap);
    avatar->setObjectName(prefix + QStringLiteral(".avatar"));
    avatar->setGeometry(0, 0, side, side);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "background: @coolGrey96D; border-radius: %1px; color: @grey60; font-size: %2px; font-weight: 600;")
            .arg(side / 2)
            .arg(side * 2 / 5)));
    *area = tap;
    return avatar;
}

void ProfileLayout::showInitial(QLabel* avatar, const QString& name)
{
    if (!avatar || !avatar->pixmap().isNull())
        return;
    const QString first = TextLimit::cut(name.trimmed(), 1).toUpper();
    avatar->setText(first.isEmpty() ? QStringLiteral("?") : first);
}
