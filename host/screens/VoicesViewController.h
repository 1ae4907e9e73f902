#pragma once
// A user's profile voices in a grid: a tap plays a voice (downloading it
// first when it is not on the device), a second tap stops it; on the user's
// own list a voice can be recorded and uploaded, and deleted. One voice plays
// at a time. Widgets: "voices.grid", "voices.emptyHint"; the add button is the
// navigation bar's right button. Main thread only.
#include "os/Timer.h"
#include "screens/AudioRecorderViewController.h"
#include "screens/PhotosOrVoiecesDTO.h"
#include "ui/ViewController.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <memory>

class LoadFailedView;
class QLabel;
class QListView;
namespace media {
class AudioPlayer;
}

// The grid's rows: one per voice, with its download state and whether it plays.
class VoicesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        DurationRole = Qt::UserRole + 1,
        ViewCountRole,
        SizeRole,
        StatusRole,
        ProgressRole,
        PlayingRole,
        FrameRole,
        CanDeleteRole
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QList<std::shared_ptr<PhotosOrVoiecesDTO>> records;
    std::shared_ptr<PhotosOrVoiecesDTO> playing;
    int animationFrame = 0;
    bool canDelete = false;
    void setRecords(QList<std::shared_ptr<PhotosOrVoiecesDTO>> list);
    void refresh(const std::shared_ptr<PhotosOrVoiecesDTO>& record);
    void refreshAll();
};

class VoiceCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void(int row)> onDelete;
    static QRect deleteRect(const QRect& cell) { return { cell.right() - 26, cell.top() + 4, 22, 22 }; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
};

class VoicesViewController : public ViewController, public AudioRecorderDelegate {
    Q_OBJECT
public:
    VoicesViewController(const QString& uid, bool canMgr, QObject* parent = nullptr);
    ~VoicesViewController() override;

    VoicesModel* model() const { return model_; }
    bool canMgr() const { return canMgr_; }

    void loadDatas();
    void clickCellToPlay(int row);
    void doAddVoice();
    void doDeleteVoice(int row);
    bool isAudioPlaying() const;

    void audioRecorderControllerDidFinishWithAudioAtPath(
        AudioRecorderViewController* recorder, const QString& path) override;
    void audioRecorderControllerDidCancel(AudioRecorderViewController* recorder) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshUI();
    void playAudio();
    void stopAudio(bool clear);
    void setCurrentPlayingCell(const std::shared_ptr<PhotosOrVoiecesDTO>& record);
    void download(const std::shared_ptr<PhotosOrVoiecesDTO>& record);
    // Reads and decodes the voice file off the main thread, then plays it while it is still the one tapped.
    void playFile(const std::shared_ptr<PhotosOrVoiecesDTO>& record, const QString& path);
    void upload(const QString& fileName);
    void showOk(const QString& text);

    QString photoOfUid_;
    bool canMgr_;
    VoicesModel* model_ = nullptr;
    QListView* grid_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    LoadFailedView* loadFailed_ = nullptr; // "loadFailed.message", "loadFailed.retry"
    bool failed_ = false; // the last list could not be read
    std::unique_ptr<media::AudioPlayer> player_;
    QByteArray audioData_;
    Timer animation_;
};
