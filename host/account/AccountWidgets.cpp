#include "account/AccountWidgets.h"

#include "app/LanguageManager.h"
#include "ui/HostPalette.h"

#include <QLineEdit>
#include <QPushButton>

namespace accountui {

QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}

QLineEdit* field(const QString& name, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setFixedHeight(46);
    edit->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid @coolGrey92; padding: 0 4px; "
                       "font-size: 16px; color: @grey11; background: transparent; }")));
    return edit;
}

QPushButton* button(const QString& name, const QString& title, bool primary, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setFixedHeight(46);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(primary
            ? hostpalette::sheet(QStringLiteral("QPushButton { background: @blue58B; color: @white; border: none; "
                                                "border-radius: 23px; font-size: 17px; }"))
            : hostpalette::sheet(
                  QStringLiteral("QPushButton { background: @white; color: @blue58B; "
                                 "border: 1px solid @blue58B; border-radius: 23px; font-size: 17px; }")));
    return b;
}

QPushButton* link(const QString& name, const QString& title, QWidget* parent)
{
    auto* b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { border: none; color: @coolGrey57; font-size: 14px; }")));
    return b;
}

} // namespace accountui
