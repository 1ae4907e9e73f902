#include "screens/VoicesViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "chat/VoiceWork.h"
#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/base/TimeTool.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/SafeFileName.h"
#include "im/files/SendVoiceHelper.h"
#include "im/files/UploadPVoiceHelper.h"
#include "im/rest/HttpRestHelper.h"
#include "media/AudioPlayback.h"
#include "os/Log.h"
#include "screens/ProfileMediaActions.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/LoadFailedView.h"
#include "ui/ProgressHUD.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QString kTag = QStringLiteral("【VoicesViewController】");
constexpr int kProfileVoice = 1;
} // namespace

// ---- model

int VoicesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(records.size());
}

QVariant VoicesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= records.size())
        return {};
    const auto& r = records[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case DurationRole:
        return TimeTool::getVoiceDurationHuman(TimeTool::getDurationFromVoiceFileName(r->res_file_name));
    case ViewCountRole:
        return r->view_count;
    case SizeRole:
        return r->res_human_size;
    case StatusRole:
        return r->downloadStatus.status;
    case ProgressRole:
        return r->downloadStatus.progress;
    case PlayingRole:
        return playing && playing == r;
    case FrameRole:
        return animationFrame;
    case CanDeleteRole:
        return canDelete;
    default:
        return {};
    }
}

void VoicesModel::setRecords(QList<std::shared_ptr<PhotosOrVoiecesDTO>> list)
{
    beginResetModel();
    records = std::move(list);
    endResetModel();
}

void VoicesModel::refresh(const std::shared_ptr<PhotosOrVoiecesDTO>& record)
{
    const int row = int(records.indexOf(record));
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

void VoicesModel::refreshAll()
{
    if (!records.isEmpty())
        emit dataChanged(index(0), index(int(records.size()) - 1));
}

// ---- cell

QSize VoiceCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return { (ApplicationWindow::kWidth - 60) / 3, 100 };
}

void VoiceCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect.adjusted(4, 0, -4, 0);
    QPainterPath card;
    card.addRoundedRect(cell, 10, 10);
    painter->fillPath(card, hostpalette::pressedFill);
    QFont font = option.font;
    // The voice mark: still, or three growing arcs in turn while it plays.
    const bool playing = index.data(VoicesModel::PlayingRole).toBool();
    const int arcs = playing ? 1 + index.data(VoicesModel::FrameRole).toInt() % 3 : 3;
    painter->setPen(QPen(hostpalette::blue58, 2.5, Qt::SolidLine, Qt::RoundCap));
    const QPoint centre(cell.left() + 24, cell.top() + 30);
    for (int i = 0; i < arcs; ++i) {
        const int r = 5 + i * 6;
        painter->drawArc(QRect(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    font.setPixelSize(16);
    painter->setFont(font);
    painter->setPen(hostpalette::coolGrey19);
    painter->drawText(QRect(cell.left() + 50, cell.top() + 18, cell.width() - 56, 24), Qt::AlignLeft | Qt::AlignVCenter,
        index.data(VoicesModel::DurationRole).toString());
    font.setPixelSize(11);
    painter->setFont(font);
    painter->setPen(hostpalette::coolGrey51B);
    painter->drawText(QRect(cell.left() + 10, cell.bottom() - 30, cell.width() - 20, 16),
        Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("▶ %1   %2")
            .arg(index.data(VoicesModel::ViewCountRole).toString(), index.data(VoicesModel::SizeRole).toString()));
    if (index.data(VoicesModel::StatusRole).toInt() == 1) {
        const QRect bar(cell.left() + 10, cell.bottom() - 10, cell.width() - 20, 3);
        painter->fillRect(bar, hostpalette::coolGrey87B);
        painter->fillRect(QRect(bar.topLeft(),
                              QSize(int(bar.width() * index.data(VoicesModel::ProgressRole).toFloat()), bar.height())),
            hostpalette::blue58);
    }
    if (index.data(VoicesModel::CanDeleteRole).toBool()) {
        painter->setPen(hostpalette::danger);
        font.setPixelSize(14);
        painter->setFont(font);
        painter->drawText(deleteRect(option.rect), Qt::AlignCenter, QStringLiteral("✕"));
    }
    painter->restore();
}

bool VoiceCellDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && index.data(VoicesModel::CanDeleteRole).toBool()
        && deleteRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        if (onDelete)
            onDelete(index.row());
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---- screen

VoicesViewController::VoicesViewController(const QString& uid, bool canMgr, QObject* parent)
    : ViewController(parent)
    , photoOfUid_(uid)
    , canMgr_(canMgr)
{
    setObjectName(QStringLiteral("voices"));
    animation_.setCallback([this] {
        ++model_->animationFrame;
        model_->refresh(model_->playing);
    });
}

VoicesViewController::~VoicesViewController()
{
    if (player_)
        player_->stop();
}

void VoicesViewController::viewDidLoad()
{
    if (canMgr_) {
        setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("voices_mine_title")));
        setRightBarButtonItem({ LanguageManager::sharedManager().localizedString(QStringLiteral("general_add_symbol")),
            QIcon(), [this] { doAddVoice(); } });
    } else {
        setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("voices_title")));
    }
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(15, 15, 15, 0);
    model_ = new VoicesModel(this);
    model_->canDelete = canMgr_;
    grid_ = new QListView(view());
    grid_->setObjectName(QStringLiteral("voices.grid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setMovement(QListView::Static);
    grid_->setUniformItemSizes(true);
    grid_->setSpacing(0);

    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setModel(model_);
    auto* delegate = new VoiceCellDelegate(grid_);
    delegate->onDelete = [this](int row) { doDeleteVoice(row); };
    grid_->setItemDelegate(delegate);
    emptyHint_ = new QLabel(LanguageManager::sharedManager().localizedString(QStringLiteral("voices_empty")), view());
    emptyHint_->setObjectName(QStringLiteral("voices.emptyHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @coolGrey64; font-size: 14px;")));
    layout->addWidget(grid_, 1);
    layout->addWidget(emptyHint_, 1);
    loadFailed_ = LoadFailedView::standard([this] { loadDatas(); }, view());
    layout->addWidget(loadFailed_, 1);
    connect(grid_, &QListView::clicked, this, [this](const QModelIndex& index) { clickCellToPlay(index.row()); });
    refreshUI();
    loadDatas();
}

void VoicesViewController::viewWillAppear(bool)
{
    refreshUI();
}

void VoicesViewController::refreshUI()
{
    const bool empty = model_->records.isEmpty();
    // A list that could not be read is no empty list.
    const bool failed = empty && loadFailed_ && failed_;
    grid_->setVisible(!empty);
    emptyHint_->setVisible(empty && !failed);
    if (loadFailed_)
        loadFailed_->setVisible(failed);
}

void VoicesViewController::loadDatas()
{
    QPointer<VoicesViewController> weak(this);
    HttpRestHelper::sharedInstance().queryPhotosOrVoicesListFromServer(
        photoOfUid_, kProfileVoice,
        [weak](bool success, const QList<QVariantMap>& rows, const RestOutcome&) {
            if (!weak)
                return;
            weak->failed_ = !success;
            if (!success) {
                BasicTool::showAlertError(
                    LanguageManager::sharedManager().localizedString(QStringLiteral("general_load_failed")), weak);
                weak->refreshUI();
                return;
            }
            QList<std::shared_ptr<PhotosOrVoiecesDTO>> list;
            for (const QVariantMap& row : rows)
                list.append(std::make_shared<PhotosOrVoiecesDTO>(PhotosOrVoiecesDTO::fromMap(row)));
            weak->model_->setRecords(std::move(list));
            weak->refreshUI();
        },
        view());
}

void VoicesViewController::setCurrentPlayingCell(const std::shared_ptr<PhotosOrVoiecesDTO>& record)
{
    model_->playing = record;
    model_->animationFrame = 0;
    if (record)
        animation_.start(350, true);
    else
        animation_.stop();
    model_->refreshAll();
}

void VoicesViewController::clickCellToPlay(int row)
{
    if (row < 0 || row >= model_->records.size())
        return;
    const auto record = model_->records[row];
    Log::info(kTag + QStringLiteral("点击了语音：%1").arg(record->res_file_name));
    if (model_->playing == record) {
        stopAudio(true);
        return;
    }
    if (model_->playing)
        stopAudio(true);
    setCurrentPlayingCell(record);
    // Only a plain file name from the server becomes a path on the device.
    const QString path = SafeFileName::pathIn(UploadPVoiceHelper::getSendVoiceSavedDir(), record->res_file_name);
    if (!path.isEmpty() && FileTool::fileExists(path)) {
        playFile(record, path);
        return;
    }
    download(record);
}

void VoicesViewController::download(const std::shared_ptr<PhotosOrVoiecesDTO>& record)
{
    QPointer<VoicesViewController> weak(this);
    auto fail = [weak, record] {
        if (!weak)
            return;
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("voices_download_failed")), weak);
        record->downloadStatus.status = 3;
        if (weak->model_->playing == record)
            weak->setCurrentPlayingCell(nullptr);
        weak->model_->refresh(record);
    };
    if (SafeFileName::baseName(record->res_file_name) != record->res_file_name || record->res_file_name.isEmpty()) {
        fail();
        return;
    }
    record->downloadStatus.status = 1;
    record->downloadStatus.progress = 0;
    model_->refresh(record);
    FileDownloadHelper::downloadCommonFile(
        UploadPVoiceHelper::getVoiceDownloadURL(record->res_file_name), UploadPVoiceHelper::getSendVoiceSavedDir(),
        record->res_file_name,
        [weak, record](qint64 received, qint64 total) {
            if (!weak || total <= 0)
                return;
            record->downloadStatus.progress = float(received) / float(total);
            weak->model_->refresh(record);
        },
        [weak, record, fail](bool ok, const QString& savedPath) {
            if (!weak)
                return;
            if (!ok) {
                fail();
                return;
            }
            Log::info(kTag + QStringLiteral("语音下载完成：%1").arg(savedPath));
            record->downloadStatus.status = 2;
            record->downloadStatus.progress = 1.0f;
            weak->model_->refresh(record);
            // Another voice tapped meanwhile: this one stays stored, unplayed.
            if (weak->model_->playing != record)
                return;
            weak->playFile(record, savedPath);
        });
}

void VoicesViewController::playFile(const std::shared_ptr<PhotosOrVoiecesDTO>& record, const QString& path)
{
    QPointer<VoicesViewController> weak(this);
    VoiceWork::amrFileToWav(path, [weak, record](const VoiceWork::Wav& wav) {
        // Stopped, or another voice tapped, while the file was decoded.
        if (!weak || weak->model_->playing != record)
            return;
        weak->audioData_ = wav.data;
        weak->playAudio();
    });
}

void VoicesViewController::playAudio()
{
    if (audioData_.isEmpty() || !audioData_.startsWith("RIFF")) {
        // Data that is no playable audio would leave the voice "playing" for ever.
        Log::warn(kTag + QStringLiteral("语音数据无法播放"));
        audioData_.clear();
        setCurrentPlayingCell(nullptr);
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("voices_download_failed")), this);
        return;
    }
    if (isAudioPlaying())
        stopAudio(false);
    player_ = media::AudioPlayer::create();
    if (!player_) {
        audioData_.clear();
        setCurrentPlayingCell(nullptr);
        BasicTool::showAlertInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("cannot_play_sound")), this);
        return;
    }
    connect(player_.get(), &media::AudioPlayer::finished, this, [this](bool ok) {
        if (!ok)
            Log::warn(kTag + QStringLiteral("语音解码出错"));
        stopAudio(true);
        audioData_.clear();
    });
    if (!player_->play(audioData_)) {
        stopAudio(true);
        audioData_.clear();
    }
}

void VoicesViewController::stopAudio(bool clear)
{
    if (clear)
        setCurrentPlayingCell(nullptr);
    if (player_) {
        if (player_->isPlaying())
            audioData_.clear();
        player_->disconnect(this);
        player_->stop();
        // The player may be the one reporting its end: it goes after this turn.
        player_.release()->deleteLater();
    }
}

bool VoicesViewController::isAudioPlaying() const
{
    return player_ && player_->isPlaying();
}

void VoicesViewController::doAddVoice()
{
    if (!canMgr_)
        return;
    presentViewController(new AudioRecorderViewController(this, 60,
                              LanguageManager::sharedManager().localizedString(QStringLiteral("voices_tap_upload"))),
        true);
}

void VoicesViewController::audioRecorderControllerDidFinishWithAudioAtPath(
    AudioRecorderViewController*, const QString& path)
{
    QPointer<VoicesViewController> weak(this);
    VoiceWork::recordingToAmr(path, UploadPVoiceHelper::getSendVoiceSavedDir(), [weak, path](const auto& amr) {
        const QString fileName = amr ? QFileInfo(*amr).fileName() : QString();
        Log::info(kTag + QStringLiteral("录音：%1 → %2").arg(path, fileName));
        if (!weak)
            return;
        weak->dismissViewController(true, [weak, fileName] {
            if (!weak)
                return;
            if (fileName.isEmpty()) {
                BasicTool::showAlertError(
                    LanguageManager::sharedManager().localizedString(QStringLiteral("voices_prepare_failed")), weak);
                return;
            }
            weak->upload(fileName);
        });
    });
}

void VoicesViewController::audioRecorderControllerDidCancel(AudioRecorderViewController*)
{
    dismissViewController(true);
}

void VoicesViewController::upload(const QString& fileName)
{
    QPointer<VoicesViewController> weak(this);
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view());
    QPointer<ProgressHUD> weakHud(hud);
    SendVoiceHelper::processVoiceUpload(
        fileName, 1,
        [weakHud] {
            if (weakHud)
                weakHud->setLabelText(
                    LanguageManager::sharedManager().localizedString(QStringLiteral("general_uploading")));
        },
        [weak] {
            if (!weak)
                return;
            ProgressHUD::hideHUDForView(weak->view());
            BasicTool::showAlertError(
                LanguageManager::sharedManager().localizedString(QStringLiteral("voices_upload_failed")), weak);
        },
        [weak] {
            if (!weak)
                return;
            ProgressHUD::hideHUDForView(weak->view());
            weak->showOk(LanguageManager::sharedManager().localizedString(QStringLiteral("general_upload_ok")));
            weak->loadDatas();
        });
}

void VoicesViewController::doDeleteVoice(int row)
{
    if (!canMgr_ || row < 0 || row >= model_->records.size())
        return;
    QPointer<VoicesViewController> weak(this);
    ProfileMediaActions::confirmDelete(this, model_->records[row], QStringLiteral("1"),
        LanguageManager::sharedManager().localizedString(QStringLiteral("voices_delete_warning")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("voices_delete_failed")), [weak] {
            if (weak)
                weak->loadDatas();
        });
}

void VoicesViewController::showOk(const QString& text)
{
    ProfileMediaActions::showOk(this, text);
}
