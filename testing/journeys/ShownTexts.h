#pragma once
// What a person sees of the window's texts: those cut at the window's edge or
// wider than their own room, and the scroll areas that scroll sideways, so a
// journey can check that nothing is wider than the phone's window.
#include "JourneyApp.h"

#include <QJsonArray>
#include <QStringList>

namespace journeys {

// The texts cut at the window's edge (only part of their width shown) or
// wider than their own room on one line.
inline QStringList clippedIn(const QJsonArray& texts)
{
    QStringList found;
    for (const QJsonValue& t : texts) {
        if (t[QStringLiteral("row")].toBool())
            continue;
        const QJsonArray geometry = t[QStringLiteral("geometry")].toArray();
        const QJsonArray shown = t[QStringLiteral("shown")].toArray();
        const bool onScreen = shown.at(2).toInt() > 0 && shown.at(3).toInt() > 0;
        const bool cutAtEdge = onScreen && shown.at(2).toInt() < geometry.at(2).toInt();
        const bool tooWide = onScreen && !t[QStringLiteral("wraps")].toBool()
            && t[QStringLiteral("needed")].toInt() > t[QStringLiteral("room")].toInt();
        if (cutAtEdge || tooWide)
            found << QStringLiteral("\"%1\" (%2 in %3: %4 of %5 points shown, needs %6 in %7)")
                         .arg(t[QStringLiteral("text")].toString().left(40), t[QStringLiteral("class")].toString(),
                             t[QStringLiteral("name")].toString())
                         .arg(shown.at(2).toInt())
                         .arg(geometry.at(2).toInt())
                         .arg(t[QStringLiteral("needed")].toInt())
                         .arg(t[QStringLiteral("room")].toInt());
    }
    return found;
}

// Every text cut or too wide and every scroll area that scrolls sideways
// now; empty when the window shows everything within its width.
inline QStringList widerThanTheWindow(JourneyApp& app)
{
    QStringList faults = clippedIn(app.texts());
    for (const QString& area : app.sideways())
        faults << QStringLiteral("scrolls sideways: ") + area;
    return faults;
}

} // namespace journeys
