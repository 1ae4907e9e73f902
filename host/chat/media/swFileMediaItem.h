#pragma once
// The bubble of a file message: the file's name and size on the left, its
// type icon on the right and, for outgoing files, an upload bar at the
// bottom that follows the upload.
#include "chat/messages/model/media/CVXMediaViewItem.h"
#include "im/store/FileMeta.h"

#include <QRectF>
#include <optional>

class swFileMediaItem : public CVXMediaViewItem {
public:
    explicit swFileMediaItem(const std::optional<FileMeta>& fileMeta);

    const std::optional<FileMeta>& fileMeta() const { return fileMeta_; }
    QSizeF mediaViewDisplaySize() const override { return QSizeF(256, 84); }
    void clearCachedMediaViews() override;
    bool isEqual(const CVXMediaViewItem& other) const override { return isEqualAs<swFileMediaItem>(other); }
    std::shared_ptr<CVXMediaItem> copy() const override { return copyAs<swFileMediaItem>(); }

    void refreshUploadProgress(int sendStatusSecondary, int sendStatusSecondaryProgress);
    // The upload bar (outgoing only; an incoming item has none).
    bool hasProgressView() const { return appliesMediaViewMaskAsOutgoing(); }
    bool isProgressViewHidden() const { return progressHidden_; }
    double progress() const { return progress_; }

    QString fileSizeText() const;
    QRectF fileIconFrame() const;
    QRectF fileNameFrame() const;
    QRectF fileSizeFrame() const;
    QRectF progressFrame() const;

protected:
    const char* className() const override { return "swFileMediaItem"; }
    // Nothing without a record.
    bool hasMediaContent() const override { return fileMeta_.has_value(); }
    QImage drawMediaView() const override;

private:
    std::optional<FileMeta> fileMeta_;
    bool progressHidden_ = true;
    double progress_ = 0;
};
