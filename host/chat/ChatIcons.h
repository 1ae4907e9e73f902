#pragma once
// The chat screens' small pictures by their asset names, drawn in code: the
// more panel's function icons ("chatting_more_func_img", ...), the quote
// row's icons ("chatting_msg_item_quote_voice", ...), the file-type icons
// ("file_type_pdf", ...), the input bar's keys ("chat_face_icon_normal", ...),
// the short-video player's error icon, the paper clip ("clip"), the default
// avatars and the stretchable notice background and map-bubble bottom edge.
// An unknown name gives a plain grey tile. Main thread only (pictures are
// kept per name and size).
#include <QIcon>
#include <QImage>
#include <QString>

class ChatIcons {
public:
    static QImage image(const QString& name, const QSize& size);
    static QIcon icon(const QString& name, const QSize& size) { return QIcon(QPixmap::fromImage(image(name, size))); }
};
