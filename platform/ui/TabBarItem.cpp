#include "ui/TabBarItem.h"

TabBarItem::TabBarItem(QObject* parent)
    : QObject(parent)
{
}

void TabBarItem::setTitle(const QString& title)
{
    if (title_ == title)
        return;
    title_ = title;
    emit changed();
}

void TabBarItem::setImage(const QIcon& image)
{
    image_ = image;
    emit changed();
}

void TabBarItem::setSelectedImage(const QIcon& image)
{
    selectedImage_ = image;
    emit changed();
}

void TabBarItem::setBadgeValue(const QString& badge)
{
    if (badgeValue_ == badge)
        return;
    badgeValue_ = badge;
    emit changed();
}
