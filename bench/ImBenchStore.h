#pragma once
// A logged-in user and a message provider over the real message database, for
// the benchmarks that read and write chats (built into their programs).
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/CVXMessage.h"
#include "im/store/MyDataBase.h"

#include <QCoreApplication>
#include <memory>

namespace imbench {
inline const QString kStoreUser = QStringLiteral("900001");

struct Store {
    Store()
    {
        me->setUser_uid(kStoreUser);
        IMClientHooks::setLocalUserProvider([user = me] { return user; });
        CVXMessage::setLoginUserIdSource([] { return kStoreUser; });
        MyDataBase::sharedInstance();
    }
    ~Store()
    {
        MyDataBase::waitForWrites();
        QCoreApplication::processEvents();
        IMClientHooks::setLocalUserProvider({});
        CVXMessage::setLoginUserIdSource({});
        MyDataBase::clean();
    }
    std::shared_ptr<UserEntity> me = std::make_shared<UserEntity>();
    std::shared_ptr<MessagesProvider> provider = std::make_shared<MessagesProvider>();
};
} // namespace imbench
