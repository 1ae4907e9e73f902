#pragma once
// The panel shown while there is no playable video: a spinner, the download
// bar with its percentage and "加载中" while loading, or an error icon with a
// text. The screen owns it; the views are the screen's. Main thread only.
#include <QObject>
#include <QPointer>
#include <QString>

class ActivityIndicatorView;
class HWVideoProgress;
class QLabel;
class QWidget;

class NoVideoWrapper : public QObject {
    Q_OBJECT
public:
    NoVideoWrapper(QWidget* layoutVideoView, QWidget* layoutOfNoVideo, QLabel* viewIcon,
        HWVideoProgress* progressForDownload, QLabel* viewHint, QObject* parent = nullptr);

    void setVisible(bool visible);
    void setVisible(bool visible, bool progressVisible);
    void setProgress(double fraction);
    void setText(const QString& text);
    // An error icon by name (the panel's only icon); hides the loading parts.
    void setIcon(const QString& name);
    void setLoadingState(bool loading);
    void showLoadingState();

    bool isSpinning() const { return spinning_; }
    ActivityIndicatorView* loadingSpinner() const { return loadingSpinner_; }
    QLabel* progressText() const { return progressText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layout();
    void setSpinning(bool on);

    QPointer<QWidget> layoutVideoView_;
    QPointer<QWidget> layoutOfNoVideo_;
    QPointer<QLabel> viewIcon_;
    QPointer<HWVideoProgress> progress_;
    QPointer<QLabel> viewHint_;
    ActivityIndicatorView* loadingSpinner_ = nullptr;
    QLabel* progressText_ = nullptr;
    bool spinning_ = false;
};
