#pragma once
// What the finance home's function rows share: asset pictures with a glyph
// standing in while the bundle has none, and items spread over a row (an
// icon above a one-line label, the whole item taking the tap).
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QWidget;

namespace finance {

// An asset picture tinted with a colour, or the glyph standing for it while
// the bundle has no such picture.
QLabel* assetIcon(const QString& asset, const QString& glyph, int size, const QColor& tint, QWidget* parent);

struct FunctionSpec {
    const char* key;
    const char* asset;
    const char* glyph;
    std::function<void()> tap;
};

// The items spread evenly over a row, each named "<prefix>.<key>"; their labels are appended to `labels`.
void spreadItems(QHBoxLayout* row, const QString& prefix, std::initializer_list<FunctionSpec> items, const QColor& tint,
    int box, int width, QList<QLabel*>& labels, QWidget* parent);
// Shrinks a label's font from `size` until its text fits the width.
void fitText(QLabel* label, int width, int size);

} // namespace finance
