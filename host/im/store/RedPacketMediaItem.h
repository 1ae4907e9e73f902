#pragma once
// The bubble item of a red-packet message (content type 10), made from the
// packet's JSON as it travels in the message. The red-packet screens read the
// packet fields from it; the JSON itself is kept unchanged.
#include "im/store/CVXMediaItem.h"

#include <QString>
#include <QVariantMap>
#include <memory>

class RedPacketMediaItem : public CVXMediaItem {
public:
    // Never null: a text that is not a JSON object gives an item without fields.
    static std::shared_ptr<RedPacketMediaItem> itemWithJson(const QString& json, bool isOutgoing);

    QString json() const { return json_; }
    bool isOutgoing() const { return outgoing_; }
    // The packet's fields ("packet_id" and the others the red-packet screens write).
    const QVariantMap& fields() const { return fields_; }
    QString packetId() const;
    // "status" of the packet as the chat keeps it (0 when missing or unreadable).
    int status() const { return status_; }
    void setStatus(int status);
    // The bubble drawn for the old status is dropped; the next draw shows
    // the new one (drawers check the generation).
    void clearCachedMediaViews() { ++drawnGeneration_; }
    int drawnGeneration() const { return drawnGeneration_; }

    // The same packet on the same side: equal ids and outgoing flags.
    bool isEqual(const RedPacketMediaItem& other) const
    {
        return outgoing_ == other.outgoing_ && packetId() == other.packetId();
    }
    // Alike for equal items, whatever their status.
    size_t mediaHash() const override;

private:
    QString json_;
    bool outgoing_ = false;
    QVariantMap fields_;
    int status_ = 0;
    int drawnGeneration_ = 0;
};
