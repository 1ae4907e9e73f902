#pragma once
// The companion pages as the homes of their entries' root apps.
#include <QString>

class QWidget;

namespace companions {

// The page for a home named in the entry table; null when it is not a companion page.
QWidget* makeHome(const QString& home);

} // namespace companions
