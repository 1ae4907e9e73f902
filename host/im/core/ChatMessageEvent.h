#pragma once
// Application data and server errors from the IM core, called on the main thread.
#include <QString>
#include <functional>

class ChatMessageEvent {
public:
    virtual ~ChatMessageEvent() = default;
    virtual void onRecieveMessage(const QString& fingerPrint, const QString& userId, const QString& content, int typeu)
        = 0;
    virtual void onErrorResponse(int errorCode, const QString& errorMsg) = 0;

    // A data packet the server wants acknowledged: handled as onRecieveMessage,
    // then kept(true) once what it carried is stored, or kept(false) when it
    // could not be. The core acknowledges the packet only after kept(true),
    // so the server sends a packet that was not kept again. kept is called
    // once, on the main thread; by default at once.
    virtual void onRecieveMessageToKeep(const QString& fingerPrint, const QString& userId, const QString& content,
        int typeu, std::function<void(bool kept)> kept)
    {
        onRecieveMessage(fingerPrint, userId, content, typeu);
        kept(true);
    }
    // False while the application cannot keep what arrives: such packets are
    // then neither handled nor acknowledged.
    virtual bool canKeepMessages() const { return true; }
    // Runs the handling of the packets that arrived together (one read of the
    // socket), so that what they carry can be stored together.
    virtual void keepTogether(const std::function<void()>& handle) { handle(); }
};
