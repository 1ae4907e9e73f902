#include "DetailPicture.h"

#include "kit/Palette.h"
#include "os/Network.h"

namespace shop {

DetailPicture::DetailPicture(net::AccessManager* http, const QString& url, Fit fit, QWidget* parent)
    : QLabel(parent)
    , url_(url)
    , fit_(fit)
{
    setObjectName(QStringLiteral("detailPicture"));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(palette::sheet(QStringLiteral("background: @grey93; color: @grey73; font-size: 28px;")));
    setText(QStringLiteral("🖼"));
    if (fit_ == Fit::naturalWidth) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    const QUrl address(url);
    if (url.isEmpty() || !address.isValid() || address.isRelative()) {
        state_ = State::failed;
        render();
        return;
    }
    net::Request request(address);
    request.setRawHeader("X-AppId", QByteArray(""));
    request.setTransferTimeout(30000);
    net::Reply* reply = http->get(request);
    connect(reply, &net::Reply::finished, this, [this, reply] {
        reply->deleteLater();
        QPixmap loaded;
        if (reply->error() == net::Reply::NoError && loaded.loadFromData(reply->readAll())) {
            picture_ = loaded;
            state_ = State::loaded;
        } else {
            state_ = State::failed;
        }
        render();
    });
}

int DetailPicture::heightForWidth(int width) const
{
    if (state_ == State::failed)
        return 0;
    if (picture_.isNull() || picture_.width() == 0)
        return width / 2;
    return width * picture_.height() / picture_.width();
}

void DetailPicture::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (state_ == State::loaded)
        render();
}

void DetailPicture::render()
{
    if (state_ == State::loaded) {
        setStyleSheet(QString());
        setText(QString());
        const QSize box = size().isEmpty() ? picture_.size() : size();
        const QPixmap scaled = picture_.scaled(
            box, fit_ == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio, Qt::SmoothTransformation);
        setPixmap(scaled.copy(
            (scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(), box.height()));
    } else if (state_ == State::failed) {
        if (fit_ == Fit::naturalWidth) {
            hide();
            updateGeometry();
            return;
        }
        setText(QStringLiteral("⊘"));
    }
    updateGeometry();
}

} // namespace shop
