#pragma once
// The pieces the two location screens share around their map: the map area
// with the map view and the round button over it, the fixed centre pin, and
// the white panel with rounded top corners below. The map view comes from
// the map kit (maps/MapKit.h); without it the area shows a notice instead
// and mapView is null.
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class QGridLayout;
class QVBoxLayout;

namespace maps {
class MapView;
}

struct MapArea {
    QWidget* container = nullptr;
    QGridLayout* grid = nullptr;
    maps::MapView* mapView = nullptr;
    // Shown in place of the map when the map kit cannot be opened.
    QLabel* notice = nullptr;
    QPushButton* button = nullptr;
};

// A location screen's root: white, a column with the map area on top.
struct MapScreen {
    QWidget* root = nullptr;
    QVBoxLayout* layout = nullptr;
    MapArea area;
};

class MapScreenParts {
public:
    // The root of the screen named screen: its map "<screen>.map" (or the
    // notice "<screen>.mapUnavailable") and the button "<screen>.<buttonName>";
    // the map area takes mapStretch.
    static MapScreen makeMapScreen(const QString& screen, const QString& buttonName, int mapStretch);
    // A map area holding a standard map view without compass and a round
    // button at its lower right (named buttonName) that brings the map back;
    // without the map kit, a notice that the map cannot be shown.
    static MapArea makeMapArea(QWidget* parent, const QString& buttonName);
    // A white background for a screen's root, not passed on to its children.
    static void fillWhite(QWidget* widget);
    // A pin whose tip marks the middle of the map area.
    static QWidget* addCenterPin(const MapArea& area, const QString& name);
    static QWidget* makePanel(QWidget* parent, const QString& name);
};
