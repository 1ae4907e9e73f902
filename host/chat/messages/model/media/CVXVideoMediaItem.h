#pragma once
// The short-video bubble: the preview picture, a play icon in the middle, the
// duration at the lower right and, for outgoing videos, a progress cover that
// follows the upload.
#include "chat/messages/model/media/CVXMediaViewItem.h"
#include "im/store/FileMeta.h"

#include <QRectF>
#include <optional>

class CVXVideoMediaItem : public CVXImageMediaItem {
public:
    CVXVideoMediaItem(const std::optional<FileMeta>& fileMeta, const QImage& previewImage, bool maskAsOutgoing = true);

    const std::optional<FileMeta>& fileMeta() const { return fileMeta_; }
    QSizeF mediaViewDisplaySize() const override { return QSizeF(100, 140); }

    // The upload state and percent of an outgoing video.
    void refreshUploadProgress(int sendStatusSecondary, int sendStatusSecondaryProgress);
    void setPlayIconImageViewVisible(bool visible);
    bool isProgressViewHidden() const { return progressHidden_; }
    double progress() const { return progress_; }
    bool isPlayIconHidden() const { return playIconHidden_; }
    // The duration label: minutes, a colon, two-digit seconds.
    QString durationText() const;
    QRectF previewImageViewFrame() const;
    QRectF playIconFrame() const;
    QRectF progressLabelFrame() const;

    bool isEqual(const CVXMediaViewItem& other) const override { return isEqualAs<CVXVideoMediaItem>(other); }
    std::shared_ptr<CVXMediaItem> copy() const override { return copyAs<CVXVideoMediaItem>(); }

protected:
    const char* className() const override { return "CVXVideoMediaItem"; }
    // Nothing without a file record.
    bool hasMediaContent() const override { return fileMeta_.has_value(); }
    QImage drawMediaView() const override;

private:
    double inset() const { return appliesMediaViewMaskAsOutgoing() ? 0.5 : 4; }
    double tailGap() const { return appliesMediaViewMaskAsOutgoing() ? 3.5 : 0; }

    std::optional<FileMeta> fileMeta_;
    bool progressHidden_ = true;
    double progress_ = 0;
    bool playIconHidden_ = false;
};
