#pragma once
// This process's IM client logged in as kClientUser at a loopback IM server
// and REST endpoint, with one friend in its roster, for the benchmarks that
// send and receive (built into their programs). Main thread.
#include "ImBenchSupport.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/PLoginInfo.h"
#include "im/core/TCPFrameCodec.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/HttpServiceFactory.h"
#include "im/store/MyDataBase.h"
#include "os/Config.h"
#include "os/Reachability.h"

#include <QCoreApplication>

namespace imbench {
inline const QString kClientUser = QStringLiteral("910001");
inline const QString kClientFriend = QStringLiteral("910002");
inline const QString kRestPath = QStringLiteral("/sparrowtalk-pro/rest_post");

// The token each side logs in with, as the servers are told.
inline QString tokenOf(const QString& uid)
{
    return QStringLiteral("tok-") + uid;
}

class ImClient {
public:
    // imPort: the IM server; restBase: "http://127.0.0.1:<port>" of the REST endpoint.
    ImClient(quint16 imPort, const QString& restBase)
    {
        TCPFrameCodec::setTCP_FRAME_MAX_BODY_LENGTH(61440);
        HttpServiceFactory::addServices(HttpServiceFactory::kDefaultServiceName, restBase + kRestPath, true);
        Config::instance().set(QStringLiteral("im.host"), QStringLiteral("127.0.0.1"));
        Config::instance().set(QStringLiteral("imrest.baseUrl"), restBase);
        Config::instance().set(QStringLiteral("im.port"), int(imPort));
        ClientCoreSDK::setSSL(false);
        Reachability::instance().setStatusForTesting(Reachability::ReachableViaWiFi);
        IMClientUi::setCurrent(&ui_);

        IMClientManager& manager = IMClientManager::sharedInstance();
        manager.initQuorvalink();
        auto me = std::make_shared<UserEntity>();
        me->setUser_uid(kClientUser);
        me->setToken(tokenOf(kClientUser));
        manager.setLocalUserInfo(me);
        PLoginInfo info;
        info.loginUserId = kClientUser;
        info.loginToken = tokenOf(kClientUser);
        manager.loginIMServer(info);
        loggedIn_ = pump([&] {
            const auto roster = manager.getFriendsListProvider();
            return ClientCoreSDK::sharedInstance().isLoginHasInit() && roster && roster->size() == 1;
        });
    }
    ~ImClient()
    {
        IMClientManager::sharedInstance().releaseQuorvalink();
        MyDataBase::waitForWrites();
        QCoreApplication::processEvents();
        IMClientUi::setCurrent(nullptr);
        MyDataBase::clean();
    }
    bool loggedIn() const { return loggedIn_; }

private:
    struct QuietUi : IMClientUi {
    } ui_;
    bool loggedIn_ = false;
};
} // namespace imbench
