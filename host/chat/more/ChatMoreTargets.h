#pragma once
// What the more panel's items open for a chat: the album and the camera
// through the image picker wrapper, the card choosers through the router.
// Picked images go to the chat screen's callbacks; a chosen card goes to the
// chat's text input, which sends it.
#include "app/ScreenHostServices.h"

#include <QImage>
#include <functional>
#include <memory>

class ChatTextInput;
class NavigationController;
class SWImagePickerWrapper;
class ViewController;

class ChatMoreTargets : public ImagePickerDelegate {
public:
    // The action ids of the chat screens' more panels.
    enum ActionId : int {
        Album = 1,
        Camera = 2,
        BigFile = 6,
        ShortVideo = 7,
        Location = 8,
        UserCard = 9,
        GroupCard = 10,
        RedPacket = 11,
    };

    ChatMoreTargets(ViewController* screen, ChatTextInput* input);
    ~ChatMoreTargets() override;

    // One picture (camera or album) and several from the album, with the
    // picker's tag.
    std::function<void(const QImage& image, const QString& tag)> sendImage;
    std::function<void(const QList<QImage>& images, const QString& tag)> sendImages;
    // A video from the album: its exported file and whole seconds.
    std::function<void(const QString& path, int duration, const QString& tag)> sendVideo;

    // Opens what the item stands for; false for an id this does not open
    // (the screen's own items: big file, short video, location, red packet,
    // others).
    bool open(int actionId, NavigationController* nav);

    void processImagePickerComplete(const QImage& image, const QString& tag) override;
    void processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag) override;
    void processVideoPickerComplete(const QString& path, int durationSeconds, const QString& tag) override;

private:
    ViewController* screen_;
    ChatTextInput* input_;
    std::unique_ptr<SWImagePickerWrapper> picker_;
};
