#pragma once
// The wallet home's and coin pages' small icons, drawn in place of their
// pictures when the build has no asset files: settings, all chains, close,
// the down arrow, send, receive, records, search, token edit, information,
// add, and the check boxes of the token list. `iconOrDrawn` takes the asset
// when it exists and carries its path in the property "assetPath", as the
// wallet's other drawn icons do.
#include "DrawnIcon.h"

#include <QColor>

class HomeGlyph : public DrawnSquare {
public:
    enum class Kind {
        settings,
        allChains,
        close,
        arrowDown,
        send,
        receive,
        records,
        search,
        edit,
        info,
        add,
        checked,
        unchecked
    };

    HomeGlyph(Kind kind, int size, QColor color, QWidget* parent = nullptr);
    Kind kind() const { return kind_; }
    static QWidget* iconOrDrawn(const QString& path, Kind kind, int size, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
};
