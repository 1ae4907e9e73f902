#pragma once
// The small widgets the meeting detail page is made of: labels, buttons,
// chips, cards and rows in the page's look. Every one is named, so tests find it.
#include "kit/Palette.h"
#include "meeting/MeetingDetailRules.h"

#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace meeting::detailparts {

enum class ButtonLook { red, outlined, redOutlined, grey };

QLabel* textLabel(const QString& name, int px, int weight, const QColor& colour, QWidget* parent);
QLabel* sectionTitle(const QString& name, QWidget* parent);
QPushButton* squareButton(const QString& name, const QString& glyph, QWidget* parent);
QPushButton* iconButton(const QString& name, const QString& glyph, QWidget* parent);
QPushButton* chipButton(const QString& name, QWidget* parent);
QPushButton* actionButton(const QString& name, ButtonLook look, QWidget* parent);
// The meeting pages' one look of a list that did not load: 加载失败 and 重试,
// which runs retry while the page lives. Hidden until the page shows it.
QWidget* failedLoadView(const QString& name, QWidget* page, std::function<void()> retry, QWidget* parent);
QString actionSheet(ButtonLook look);
// The join button in the colour of its row of the join table.
QString toneSheet(JoinTone tone);
QLabel* hostChip(const QString& name, QWidget* parent);
QLabel* pill(const QString& name, const QColor& colour, QWidget* parent);
// A 34-point light blue circle with the name's letter.
QLabel* letterAvatar(const QString& name, QWidget* parent);
// A person's 34-point avatar: the picture at an address beginning with
// "http" (a letter tile while it loads or when it fails), else the letter circle.
QWidget* avatar(const QString& name, const QString& address, const std::optional<QString>& person, QWidget* parent);
QWidget* divider(QWidget* parent);
QWidget* card(const QString& name, QWidget* parent, const QColor& colour = palette::white);

struct InfoRow {
    QWidget* widget = nullptr;
    QHBoxLayout* row = nullptr;
    QLabel* label = nullptr;
    QLabel* value = nullptr; // right-aligned, one line
};
// Named "<name>Row", "<name>Label" and "<name>".
InfoRow infoRow(const QString& name, QWidget* parent);

// A small "●" whose colour changes over 600 ms from the one shown to a new
// one. The tween is a child named "<name>.tween".
class TweenDot : public QWidget {
public:
    static constexpr int kTweenMs = 600;
    TweenDot(const QString& name, int px, const QColor& colour, QWidget* parent);
    // Tweens to the colour (nothing when it is the one aimed at already).
    void setColour(const QColor& colour);
    // Shows the colour at once.
    void jumpTo(const QColor& colour);
    QColor shown() const { return shown_; }
    QColor target() const { return target_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont glyphFont() const;

    int px_;
    QColor shown_;
    QColor target_;
    QVariantAnimation* tween_;
};

} // namespace meeting::detailparts
