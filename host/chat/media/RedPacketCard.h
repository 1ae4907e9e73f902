#pragma once
// What a red-packet bubble shows, apart from the drawing: the colours by
// currency and state, the coin (the USDT image or a symbol), the title,
// greeting and state lines. Read from the packet's message content; every
// member may be missing. Any thread.
#include <QColor>
#include <QString>

class RedPacketMediaItem;

struct RedPacketCard {
    bool finished = false; // status 2 or 3
    QColor start;
    QColor end;
    QColor coin;
    QColor coinText;
    bool usdtImage = false; // the plain key is exactly "USDT"
    QString symbol; // drawn when there is no image
    QString title;
    QString greeting; // empty: no greeting line
    QString state;

    static RedPacketCard of(const RedPacketMediaItem& item);
    // The coin symbol of a currency code (as the message carries it).
    static QString symbolOf(const QString& currency);
};
