#pragma once
// Round avatars: the picture drawn into a square of the diameter, cut to the
// inscribed circle. No initials, no placeholder avatars.
#include <QImage>

class CVXMessagesAvatarImageFactory {
public:
    static QImage avatarImageWithImage(const QImage& image, unsigned diameter);
    static QImage circularAvatarImage(const QImage& image, unsigned diameter);
};
