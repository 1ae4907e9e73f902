#pragma once
// Screens that only carry a title: the discover screen's AI robot, moments and
// nearby-people entries, the mall placeholder, and the screen the router shows
// for a destination whose screen is not installed in this build. The label
// "<screen>.placeholder" names the destination. Main thread only.
#include "screens/ChatScreen.h"
#include "screens/CommonViewController.h"

#include <QVariantList>

class PlaceholderViewController : public CommonViewController {
    Q_OBJECT
public:
    // screenName: the destination's class name (also the object name).
    PlaceholderViewController(
        const QString& screenName, const QString& title, QVariantList arguments = {}, QObject* parent = nullptr);
    QString screenName() const { return objectName(); }
    // What the router handed over, in the entry's order.
    QVariantList arguments() const { return arguments_; }

protected:
    void viewDidLoad() override;

private:
    QVariantList arguments_;
};

class AIViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    AIViewController();
};

class MomentViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    MomentViewController();
};

class NearbyViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    NearbyViewController();
};

class MallViewController : public PlaceholderViewController {
    Q_OBJECT
public:
    MallViewController();
};

// Stands for a chat screen until the chat screens are installed, so that the
// router's return-to-an-open-chat works the same.
class PlaceholderChatViewController : public PlaceholderViewController, public ChatScreen {
    Q_OBJECT
public:
    PlaceholderChatViewController(const QString& screenName, Kind kind, const QString& targetId, const QString& name,
        QVariantList arguments = {});
    Kind chatKind() const override { return kind_; }
    QString chatTargetId() const override { return targetId_; }
    void setHighlightOnceMsgFingerprint(const QString& fingerprint) override { highlight_ = fingerprint; }
    QString highlightOnceMsgFingerprint() const { return highlight_; }

private:
    Kind kind_;
    QString targetId_;
    QString highlight_;
};
