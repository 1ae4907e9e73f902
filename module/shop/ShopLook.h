#pragma once
// The drawing helpers the order pages share: the title bar, white cards, the
// label-value rows and plain-text labels (server and buyer texts never turn
// into markup). Names are "<prefix>.<part>".
#include "kit/Palette.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace shop::look {

inline const QColor kAccent { palette::shop::accent };
inline const QColor kText { palette::shop::text };
inline const QColor kGrey { palette::shop::grey };
inline const QColor kPage { palette::shop::page };
inline const QColor kRed { palette::shop::red };

// A plain-text label of that colour, size and weight.
QLabel* label(
    const QString& name, const QString& text, const QColor& color, int size, QWidget* parent, int weight = 400);
// A 44-high white bar: a back arrow ("<prefix>.back") running onBack, the
// centred title and a thin rule under it.
QWidget* titleBar(const QString& prefix, const QString& title, std::function<void()> onBack, QWidget* parent,
    QWidget* trailing = nullptr);
// A white rounded card; its column is the returned layout.
QVBoxLayout* card(const QString& name, QWidget* parent, QWidget** box = nullptr);
// Label on the left, value (named "<name>") on the right.
QWidget* infoRow(const QString& name, const QString& title, const QString& value, QWidget* parent,
    const QColor& valueColor = kText, int valueSize = 14);
QWidget* divider(QWidget* parent);
// A flat button with a pointing cursor.
QPushButton* flatButton(const QString& name, const QString& text, const QString& style, QWidget* parent);
// "#RRGGBB" on a tint of itself, rounded.
QLabel* chip(const QString& name, const QString& text, const QColor& color, int tintPercent, QWidget* parent);

// A page holding only a centred spinner named `name`.
QWidget* spinnerPage(const QString& name, QWidget* parent);
// The shop's page for a load that failed: the kit's failed-load view
// ("failedLoad", with "status.message" and "status.button") in the
// catalogue's Chinese texts, as shop pages read Chinese in every language;
// its button runs onRetry.
QWidget* failedPage(std::function<void()> onRetry, QWidget* parent);
// A tab of a strip, drawn chosen or not.
void styleTab(QPushButton* tab, bool chosen);

// The rounded search field of the order lists: "<prefix>.searchBox" with a
// glass, the field "<prefix>.search" and its clear button "<prefix>.searchClear".
struct SearchBox {
    QWidget* box = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* clear = nullptr;
};
SearchBox searchBox(const QString& prefix, const QString& hint, QWidget* parent);

} // namespace shop::look
