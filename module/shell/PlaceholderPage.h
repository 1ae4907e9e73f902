#pragma once
// The page of a screen whose subsystem is not built yet, named
// "placeholder_<entry>": a bar titled with the screen's name over that name,
// and a way back. Pushed on a navigator, its back arrow pops it; as the first
// page of a screen's own engine, the arrow runs `atFirstRoute` (the host's
// back), and without one there is nothing to go back to.
#include <QWidget>
#include <functional>

namespace shell {

class PlaceholderPage : public QWidget {
public:
    PlaceholderPage(
        const QString& entry, const QString& home, QWidget* parent = nullptr, std::function<void()> atFirstRoute = {});
};

} // namespace shell
