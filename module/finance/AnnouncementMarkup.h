#pragma once
// Announcement bodies come with simple HTML markup; the finance pages show
// them as plain text, never rendered.
#include <QString>

namespace finance {

struct AnnouncementMarkup {
    // "&nbsp;" a space, "<br>" dropped, every other tag dropped, trimmed.
    static QString cardText(const QString& content);
    // "&nbsp;" a space, "<br>" a line break, every other tag dropped; not trimmed.
    static QString detailText(const QString& content);
};

} // namespace finance
