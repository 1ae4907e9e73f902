#pragma once
// The parts the native profile screens (own profile, another user's) are
// built of: a scrolling column on the grouped background, white rounded
// cards, and a round avatar that takes taps. Names are "<prefix>.scroll",
// "<prefix>.content", the card's name and "<prefix>.avatar"/".avatarTap".
#include <QString>
#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

class ProfileLayout {
public:
    // The column (margins 15 at the sides) of a scroll area filling root.
    static QVBoxLayout* scrollingColumn(QWidget* root, const QString& prefix);
    static QWidget* card(QWidget* parent, const QString& name);
    // A round avatar of side points whose taps run onTap; the tap area is
    // added where the caller puts *area.
    static QLabel* avatar(
        QWidget* parent, const QString& prefix, int side, std::function<void()> onTap, QWidget** area);
    // Until a picture is set: the first character of name in the avatar's
    // circle ("?" for an empty name).
    static void showInitial(QLabel* avatar, const QString& name);
};
