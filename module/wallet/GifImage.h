#pragma once

#include <QLabel>

class QMovie;

// An animated asset at a fixed height of 80, its width following the picture's
// proportions. Every GifImage plays its own copy of the animation from the
// first frame, so a page shown again does not pick up where an earlier one
// stopped.
class GifImage : public QLabel {
    Q_OBJECT
public:
    static constexpr int kHeight = 80;

    explicit GifImage(const QString& asset, QWidget* parent = nullptr);

    const QString& asset() const { return asset_; }
    // The animation, or null when the asset cannot be read (the label stays
    // empty at its height then).
    QMovie* movie() const { return movie_; }

private:
    QString asset_;
    QMovie* movie_ = nullptr;
};
