#include "ListParts.h"

#include "companions/Avatar.h"
#include "kit/KitWidgets.h"
#include "wallet/widgets/PImage.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace listparts {

QListView* listView(QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent, const QString& name)
{
    auto* list = new QListView(parent);
    list->setObjectName(name);
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return list;
}

QFont font(const QFont& base, int pixelSize, int weight)
{
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QPixmap picture(const QWidget* context, const QString& address)
{
    if (address.isEmpty())
        return QPixmap();
    const QString scheme = QUrl(address).scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QPixmap(kit::SvgImage::assetFile(address, QString::fromLatin1(PImage::kPackage)));
    return companions::AvatarCache::of(context).picture(address, QString());
}

void paintRound(QPainter& painter, const QRect& rect, const QPixmap& picture, const QString& name)
{
    if (picture.isNull()) {
        companions::LetterAvatar::paint(painter, rect, name, 0);
        return;
    }
    painter.save();
    QPainterPath round;
    round.addEllipse(QRectF(rect));
    painter.setClipPath(round);
    painter.drawPixmap(rect, picture);
    painter.restore();
}

} // namespace listparts
