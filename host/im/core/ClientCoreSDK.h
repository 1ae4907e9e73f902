#pragma once
// The IM core's state: started or not, link up, login done, the login info that
// the next (re-)login sends, and the application's three listeners.
// State changes happen on the main thread; the getters are safe from any thread.
#include "ChatBaseEvent.h"
#include "ChatMessageEvent.h"
#include "MessageQoSEvent.h"
#include "PLoginInfo.h"
#include "os/NotificationCenter.h"

#include <QMutex>
#include <atomic>
#include <memory>
#include <optional>

class ClientCoreSDK {
public:
    static ClientCoreSDK& sharedInstance();

    static bool isENABLED_DEBUG();
    static void setENABLED_DEBUG(bool on);
    static bool isAutoReLogin();
    static void setAutoReLogin(bool on);
    static bool isSSL();
    static void setSSL(bool on);

    // Main thread.
    void initCore();
    // Main thread: stops every daemon, closes the socket and clears the QoS stores.
    // The listeners and the current login info stay.
    void releaseCore();
    bool isInitialed() const { return init_.load(); }

    void saveFirstLoginTime(qint64 firstLoginTime);
    // Empty before any login info was set.
    QString currentLoginUserId() const;
    bool internetReachable() const;
    // Main thread: the reachability change notice.
    void reachabilityChanged(int status);

    bool isConnectedToServer() const { return connectedToServer_.load(); }
    void setConnectedToServer(bool on) { connectedToServer_.store(on); }
    bool isLoginHasInit() const { return loginHasInit_.load(); }
    void setLoginHasInit(bool on) { loginHasInit_.store(on); }
    std::optional<PLoginInfo> getCurrentLoginInfo() const;
    void setCurrentLoginInfo(const std::optional<PLoginInfo>& info);

    std::shared_ptr<ChatBaseEvent> getChatBaseEvent() const;
    void setChatBaseEvent(std::shared_ptr<ChatBaseEvent> listener);
    std::shared_ptr<ChatMessageEvent> getChatMessageEvent() const;
    void setChatMessageEvent(std::shared_ptr<ChatMessageEvent> listener);
    std::shared_ptr<MessageQoSEvent> getMessageQoSEvent() const;
    void setMessageQoSEvent(std::shared_ptr<MessageQoSEvent> listener);

private:
    ClientCoreSDK() = default;
    ~ClientCoreSDK();

    std::atomic<bool> init_ { false };
    bool reachabilitySubscribed_ = false;
    bool reachabilityNotifierOn_ = false;
    NotificationCenter::Token reachabilityToken_ = 0;
    std::atomic<bool> connectedToServer_ { false };
    std::atomic<bool> loginHasInit_ { false };
    mutable QMutex mutex_;
    std::optional<PLoginInfo> currentLoginInfo_;
    std::shared_ptr<ChatMessageEvent> chatMessageEvent_;
    std::shared_ptr<ChatBaseEvent> chatBaseEvent_;
    std::shared_ptr<MessageQoSEvent> messageQoSEvent_;
};
