#pragma once
// Helpers of the wallet's model-backed lists: the list view itself, the
// fonts its delegates paint with, and the round pictures (logos, chain icons)
// they draw, which come from the wallet's package or, for network addresses,
// from the picture cache once it has them. Main thread only.
#include <QFont>
#include <QPixmap>
#include <QString>

class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;
class QPainter;
class QWidget;

namespace listparts {

// A borderless, transparent list of rows of one height, scrolled by pixel, without selection.
QListView* listView(QAbstractItemModel* model, QAbstractItemDelegate* delegate, QWidget* parent, const QString& name);
QFont font(const QFont& base, int pixelSize, int weight = 400);
// The picture at `address`; null while a network picture is not cached yet.
QPixmap picture(const QWidget* context, const QString& address);
// The picture clipped to a circle, or the letter tile of `name` when there is none.
void paintRound(QPainter& painter, const QRect& rect, const QPixmap& picture, const QString& name);

} // namespace listparts
