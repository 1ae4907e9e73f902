#pragma once
// The forward-target screen's host ("com.oru.chat/forwardtarget", entry type
// 16, the cached engine): the recent chats, friends and groups a user can
// forward to, and for each target the page names, the pending content handed
// to the caller's block (every message of several in their order, one
// message, or a picture file). The host never clears what is pending: each
// "forwardTo" sends it again to its one target, and is answered once its
// messages went out: null, or "FORWARD_FAILED" when any of them did not (a
// picture's answer comes at once). "close" ends a multi-select
// forward (its done block runs once) and closes the screen. The page lives
// in the cached engine from one forward to the next: each appearance asks it
// to start afresh ("reloadForwardTargets"), so that it lists today's chats and
// nothing of the last forward stays chosen.
#include "companions/CompanionHost.h"
#include "screens/ViewControllerFactory.h"

class ForwardTargetVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 16;
    static constexpr const char* kChannel = "com.oru.chat/forwardtarget";

    static ForwardTargetVeneerViewController* createWithMessage(
        const std::shared_ptr<CVXMessage>& message, ForwardTargetRequest::Forward callback);
    static ForwardTargetVeneerViewController* createWithMessages(
        const std::optional<QList<std::shared_ptr<CVXMessage>>>& messages, ForwardTargetRequest::Forward callback);
    static ForwardTargetVeneerViewController* createWithImageFileName(
        const QString& fileName, ForwardTargetRequest::Image callback);
    // The router's request: several messages, one, or a picture, in that order.
    static ForwardTargetVeneerViewController* create(ForwardTargetRequest request);
    void setMultiSelectDoneCallback(std::function<void()> done) { multiSelectDoneCallback_ = std::move(done); }

    // The candidate lists as the page gets them: {"recentChats", "friends", "groups"}.
    static QVariantMap candidates();

protected:
    void addMethods(VeneerMethodTable& table) override;
    void viewDidAppear(bool animated) override;

private:
    using CompanionHost::CompanionHost;
    static ForwardTargetVeneerViewController* make();
    void forwardTo(const QVariantMap& args, veneer::MethodReply& reply);
    void close(veneer::MethodReply& reply);

    std::shared_ptr<CVXMessage> pendingMessage_;
    std::optional<QList<std::shared_ptr<CVXMessage>>> pendingMessages_;
    ForwardTargetRequest::Forward forwardCallback_;
    QString pendingImageFileName_;
    ForwardTargetRequest::Image imageCallback_;
    std::function<void()> multiSelectDoneCallback_;
};
