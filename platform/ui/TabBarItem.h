#pragma once
// What a tab bar shows for one view controller: title, normal and selected
// image, and a badge text (empty: no badge). Owned by its view controller;
// the tab bar redraws on changed(). Main thread only.
#include <QIcon>
#include <QObject>
#include <QString>

class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QIcon image() const { return image_; }
    void setImage(const QIcon& image);
    QIcon selectedImage() const { return selectedImage_; }
    void setSelectedImage(const QIcon& image);
    QString badgeValue() const { return badgeValue_; }
    void setBadgeValue(const QString& badge);

signals:
    void changed();

private:
    QString title_;
    QIcon image_;
    QIcon selectedImage_;
    QString badgeValue_;
};
