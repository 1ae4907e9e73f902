#pragma once
// What every companion screen host shares: one engine shown in the host's view,
// one channel to its page with a method table, the answers of the pattern
// (null at once, then the screen change on the next main-queue turn), the
// selection state of the choosers and an idempotent close. Main thread only;
// list answers are built on the global queue from a snapshot of the IM stores
// taken on the main thread (cloned records), so the builder never reads a
// list the IM core is changing. Every call is answered, also when the server
// cannot be reached (each host says how). A second host on a cached engine
// still on the stack replaces the first one's channel handler; nothing guards
// against it.
#include "app/VeneerMethodTable.h"
#include "app/VeneerViewController.h"
#include "ui/HostPalette.h"
#include "veneer/MethodChannel.h"

#include <QColor>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The chosen friend or group of a selection (a card to send into a chat).
struct CompanionTarget {
    QString targetId;
    QString targetName;
    int targetChatType = 0; // 0 user, 2 group
};

class CompanionHost : public VeneerViewController {
    Q_OBJECT
public:
    using OnSelect = std::function<void(const CompanionTarget& target)>;

    ~CompanionHost() override;

    // The light grey of the list screens (contacts, groups, requests, add friend).
    static QColor listBackground() { return hostpalette::companions::listBackground; }

    QString channelName() const { return channelName_; }
    bool selectionMode() const { return selectionMode_; }
    int selectionChatType() const { return selectionChatType_; }
    QString selectionToId() const { return selectionToId_; }

    // A text argument: missing or null reads as "".
    static QString text(const QVariantMap& args, const QString& key);
    // What the server could not give (a list, a search) is answered as the
    // error "LOAD_FAILED" with what was asked for: never as an empty list or
    // as "nothing found", which the page would show as such.
    static void answerLoadFailed(const veneer::MethodReply& reply, const QString& what);
    // A text of a record: null becomes "".
    static QString orEmpty(const QString& value) { return value.isNull() ? QString(QLatin1String("")) : value; }

protected:
    CompanionHost(std::shared_ptr<veneer::Engine> engine, QString channelName, QColor background);

    void viewDidLoad() override;
    // Each host fills its table here; called once from viewDidLoad.
    virtual void addMethods(VeneerMethodTable& table) = 0;
    // A call whose argument is not a map; true when it was answered here.
    virtual bool handleCall(const veneer::MethodCall&, veneer::MethodReply&) { return false; }

    void setSelection(int chatType, const QString& toId, OnSelect onSelect);
    // In selection mode: hands the target to onSelect, answers null, closes on
    // the next turn; otherwise only answers null.
    void select(const CompanionTarget& target, veneer::MethodReply& reply);
    // "getContext": {"selectionMode": false}, or in selection mode with the title and hint.
    void answerContext(veneer::MethodReply& reply, const QString& title, const QString& hint) const;

    // Runs a screen change on the next main-queue turn, after the reply left,
    // and only while this host still exists.
    void postNavigation(std::function<void()> action);
    // Null now, close on the next turn. Closing twice, or closing a host that
    // is no longer on top of its stack, does nothing.
    void answerAndClose(veneer::MethodReply& reply);
    void closeHost();

    // Builds an answer on the global queue and sends it on the main queue
    // while the host exists (a late answer for a closed host is dropped, as
    // its channel is gone with it). A build that gives none could not read
    // its store: answered as answerLoadFailed with `what`.
    void answerLater(veneer::MethodReply reply, std::function<std::optional<QVariant>()> build, QString what = {});
    // Calls the page; no reply expected.
    void send(const QString& method, const QVariant& arguments = QVariant());

private:
    QString channelName_;
    QColor background_;
    std::optional<veneer::MethodChannel> methodChannel_;
    VeneerMethodTable methods_;
    bool closing_ = false;

    bool selectionMode_ = false;
    int selectionChatType_ = 0;
    QString selectionToId_ = QStringLiteral("");
    OnSelect onSelect_;
};
