#include "companions/GroupQrForward.h"

#include "im/client/GMessageSender.h"
#include "im/client/MessageSender.h"
#include "im/core/Protocal.h"
#include "im/files/SendImageHelper.h"
#include "os/Log.h"
#include "screens/TargetEntity.h"
#include "screens/UserChooseCompleteDelegate.h"
#include "screens/ViewControllerFactory.h"
#include "ui/NavigationController.h"

#include <QObject>

namespace {

// text-check: allow (log tag)
const QString kTag = QStringLiteral("【Veneer GroupQR】");
constexpr int kRecentFriendsGroups = 7;

// Lives with the navigation controller until a target was chosen.
class ForwardPicture : public QObject, public UserChooseCompleteDelegate {
public:
    ForwardPicture(const QString& fileName, QObject* parent)
        : QObject(parent)
        , fileName_(fileName)
    {
    }

    void processTargetChooseComplete(const TargetPtr& target, const QVariant&, int) override
    {
        deleteLater();
        if (!target)
            return;
        const QString fileName = fileName_;
        const QString to = target->targetId;
        const bool group = target->targetChatType == TargetEntity::Group;
        SendImageHelper::processImageUpload(
            fileName, 0, {}, [fileName] { Log::warn(kTag + QStringLiteral("二维码图片上传失败: ") + fileName); },
            [fileName, to, group] {
                const QString fp = Protocal::genFingerPrint();
                if (group)
                    GMessageSender::sendImageMessageAsync(to, fileName, fp, {});
                else
                    MessageSender::sendImageMessageAsync(to, fileName, fp, {});
            });
    }

private:
    QString fileName_;
};

} // namespace

void GroupQrForward::chooseTargetAndSend(NavigationController* nav, const QString& fileName)
{
    if (!nav)
        return;
    TargetChooseRequest request;
    request.supportedTargetSource = kRecentFriendsGroups;
    request.requestCode = UserChooseCompleteDelegate::ForwardMessage;
    request.delegate = new ForwardPicture(fileName, nav);
    ViewControllerFactory::goTargetChooseViewController(nav, request);
}
