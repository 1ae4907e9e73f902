#pragma once
// Small drawing helpers the wallet's setup screens share: a plain-text label
// in a theme colour and size, a white page, and a submit button that is
// enabled only with a tap callback (the kit's rule), swapped in place when
// that changes.
#include "kit/SubmitButton.h"

#include <QColor>
#include <QLabel>
#include <QLayout>
#include <functional>

namespace screenparts {

QLabel* label(const QString& text, int size, const QColor& color, QWidget* parent, const QString& name = {},
    int weight = 0, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
void whitePage(QWidget* page);
// The primary button named `name`, enabled when `onTap` is set.
kit::SubmitButton* primaryButton(
    const QString& title, std::function<void()> onTap, QWidget* parent, const QString& name);
// The three hints above a mnemonic: copy by hand, no copying, no screenshots.
QLayout* backupHints(QWidget* parent);
// The wallet language of the engine `page` belongs to (the current engine's
// while the page is being built).
QString pageLocale(const QWidget* page);
// Builds the route holding `page` again on the next turn (a new language):
// the route is a feature provider that makes the page from its state.
void rebuildRoute(QWidget* page);
// Replaces `old` in its parent's layout by a new primary button; returns the new one.
kit::SubmitButton* swapPrimaryButton(kit::SubmitButton* old, const QString& title, std::function<void()> onTap);

} // namespace screenparts
