#include "screens/MapScreenParts.h"

#include "app/LanguageManager.h"
#include "maps/MapKit.h"
#include "maps/MapView.h"
#include "ui/HostPalette.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPixmap pinPixmap()
{
    QPixmap pixmap(28, 80);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The tip sits at the pixmap's middle, so centring the pixmap puts the tip
    // on the map's centre.
    p.setPen(QPen(hostpalette::blue56, 3));
    p.drawLine(QPointF(14, 24), QPointF(14, 40));
    p.setPen(QPen(hostpalette::white, 3));
    p.setBrush(hostpalette::blue56);
    p.drawEllipse(QPointF(14, 14), 11, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(hostpalette::blackAlpha24);
    p.drawEllipse(QPointF(14, 40), 4, 2);
    return pixmap;
}

// White, with rounded top corners and a soft shadow along its top edge.
class RoundedPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 4; ++i) {
            QPainterPath shade;
            shade.addRoundedRect(QRectF(rect()).adjusted(0, 3 - i, 0, 20), 18, 18);
            p.fillPath(shade, hostpalette::blackAlpha4);
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0, 4, 0, 20), 18, 18);
        p.fillPath(path, hostpalette::white);
    }
};

QIcon crosshairIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hostpalette::blue56, 3.5));
    p.drawEllipse(QPointF(24, 24), 11, 11);
    p.drawLine(QPointF(24, 4), QPointF(24, 13));
    p.drawLine(QPointF(24, 35), QPointF(24, 44));
    p.drawLine(QPointF(4, 24), QPointF(13, 24));
    p.drawLine(QPointF(35, 24), QPointF(44, 24));
    p.setBrush(hostpalette::blue56);
    p.drawEllipse(QPointF(24, 24), 3, 3);
    return QIcon(pixmap);
}

} // namespace

void MapScreenParts::fillWhite(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, hostpalette::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

MapScreen MapScreenParts::makeMapScreen(const QString& screen, const QString& buttonName, int mapStretch)
{
    MapScreen out;
    out.root = new QWidget;
    fillWhite(out.root);
    out.layout = new QVBoxLayout(out.root);
    out.layout->setContentsMargins(0, 0, 0, 0);
    out.layout->setSpacing(0);
    out.area = makeMapArea(out.root, screen + QLatin1Char('.') + buttonName);
    if (out.area.mapView)
        out.area.mapView->setObjectName(screen + QStringLiteral(".map"));
    else
        out.area.notice->setObjectName(screen + QStringLiteral(".mapUnavailable"));
    out.layout->addWidget(out.area.container, mapStretch);
    return out;
}

MapArea MapScreenParts::makeMapArea(QWidget* parent, const QString& buttonName)
{
    MapArea area;
    area.container = new QWidget(parent);
    area.grid = new QGridLayout(area.container);
    area.grid->setContentsMargins(0, 0, 0, 0);
    maps::MapKit* kit = maps::kit();
    QWidget* map = nullptr;
    if (kit) {
        area.mapView = kit->mapView(area.container);
        area.mapView->setMapType(maps::MapView::MapType::Standard);
        area.mapView->setShowsCompass(false);
        map = area.mapView;
    } else {
        area.notice = new QLabel(
            LanguageManager::sharedManager().localizedString(QStringLiteral("map_unavailable")), area.container);
        area.notice->setAlignment(Qt::AlignCenter);
        area.notice->setWordWrap(true);
        area.notice->setContentsMargins(24, 24, 24, 24);
        area.notice->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @grey60; font-size: 14px;")));
        map = area.notice;
    }
    // The map spans the whole area; the button sits in the lower right cell,
    // 16 from the edges.
    area.grid->setSpacing(0);
    area.grid->addWidget(map, 0, 0, 2, 2);
    area.grid->setRowStretch(0, 1);
    area.grid->setColumnStretch(0, 1);
    area.grid->setRowMinimumHeight(1, 60);
    area.grid->setColumnMinimumWidth(1, 60);
    area.button = new QPushButton(area.container);
    area.button->setIcon(crosshairIcon());
    area.button->setIconSize(QSize(24, 24));
    area.button->setObjectName(buttonName);
    area.button->setFixedSize(44, 44);
    area.button->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QPushButton { background: @white; border-radius: 22px;"
                                          " border: 1px solid @separator; }")));
    area.grid->addWidget(area.button, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    area.button->raise();
    // With no map there is nothing to bring back.
    area.button->setVisible(area.mapView != nullptr);
    return area;
}

QWidget* MapScreenParts::addCenterPin(const MapArea& area, const QString& name)
{
    auto* pin = new QLabel(area.container);
    pin->setObjectName(name);
    pin->setPixmap(pinPixmap());
    pin->setAttribute(Qt::WA_TransparentForMouseEvents);
    pin->setStyleSheet(QStringLiteral("background: transparent;"));
    area.grid->addWidget(pin, 0, 0, 2, 2, Qt::AlignCenter);
    pin->setVisible(area.mapView != nullptr);
    pin->raise();
    area.button->raise();
    return pin;
}

QWidget* MapScreenParts::makePanel(QWidget* parent, const QString& name)
{
    auto* panel = new RoundedPanel(parent);
    panel->setObjectName(name);
    return panel;
}
