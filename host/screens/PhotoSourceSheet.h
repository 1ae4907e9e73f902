#pragma once
// The sheet that asks where a picture comes from: the camera or the phone's
// album (pictures only), or nothing ("取消"). The chosen source is opened on
// the screen's picker, when the screen and its picker are still there.
#include <functional>

class ImagePicker;
class ViewController;

class PhotoSourceSheet {
public:
    static void present(ViewController* screen, std::function<ImagePicker*()> picker);
};
