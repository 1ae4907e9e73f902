#pragma once
// The system's full-screen video player screen: the item's picture fills the
// view, black around it, and a content overlay view above it takes the
// screen's own controls. The phone's playback controls, picture-in-picture and
// seeking are switches that this player keeps off. Main thread only.
#include "meeting/live/PlayerItem.h"
#include "ui/ViewController.h"

#include <QImage>
#include <QPointer>

class VideoPlayerViewController : public ViewController {
    Q_OBJECT
public:
    // Owns the item.
    explicit VideoPlayerViewController(PlayerItem* item, QObject* parent = nullptr);

    PlayerItem* item() const { return item_; }
    QWidget* contentOverlayView();
    // The picture shown now (null before the first frame).
    QImage currentFrame() const { return frame_; }

    bool showsPlaybackControls = false;
    bool allowsPictureInPicture = false;
    bool requiresLinearPlayback = true;

protected:
    QWidget* loadView() override;

private:
    PlayerItem* item_;
    QImage frame_;
    QPointer<QWidget> overlay_;
};
