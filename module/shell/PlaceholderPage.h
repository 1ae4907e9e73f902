#pragma once
// The home of a root app whose screens belong to a subsystem not built yet:
// an empty page named after its entry point ("placeholder_<entry>").
#include <QWidget>

namespace shell {

class PlaceholderPage : public QWidget {
public:
    PlaceholderPage(const QString& entry, const QString& home, QWidget* parent = nullptr);
};

} // namespace shell
