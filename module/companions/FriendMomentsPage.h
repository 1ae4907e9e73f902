#pragma once
// A friend's photos and voice introductions as one time line, newest first,
// under a header made from the friend's avatar. A voice plays on tap, one at
// a time, from the local file the host downloads it to. Pushed by the friend
// information page; Chinese in every language. Widgets "friendMoments.<widget>".
#include "CompanionPage.h"
#include "MomentsFeed.h"

#include <optional>

namespace media {
class MediaPlayer;
}

namespace companions {

class CompanionListView;

class FriendMomentsPage : public CompanionPage {
public:
    FriendMomentsPage(QString shownName, QString whatsUp, QString avatarUrl, QVariantList photos, QVariantList voices,
        QWidget* parent = nullptr);
    ~FriendMomentsPage() override;
    const QList<MomentItem>& feed() const { return feed_; }
    std::optional<QString> loadingKey() const { return loadingKey_; }
    std::optional<QString> playingKey() const { return playingKey_; }

protected:
    void retranslate() override;
    void handleBack() override { popNavigator(); }

private:
    QCoro::Task<void> toggleVoice(QString key, QString url);
    void viewFullscreen(const QString& url);
    void refresh();
    media::MediaPlayer* player();

    QString name_, whatsUp_, avatarUrl_;
    QVariantList photos_, voices_;
    QList<MomentItem> feed_;
    CompanionListView* list_ = nullptr;
    media::MediaPlayer* player_ = nullptr;
    std::optional<QString> loadingKey_, playingKey_;
    bool playing_ = false;
};

} // namespace companions
