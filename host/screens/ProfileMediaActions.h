#pragma once
// What the profile photo and voice lists share: deleting one of the user's
// own files after a confirmation, and the OK toast. Main thread only.
#include "screens/PhotosOrVoiecesDTO.h"

#include <functional>
#include <memory>

class ViewController;

class ProfileMediaActions {
public:
    // An action sheet titled warning; only "确认删除" deletes the record on
    // the IM server (resType "0" photos, "1" voices). Done: "删除成功", then
    // deleted. Refused: the alert failed. A network or token failure is left
    // to the REST client's own alert. Nothing runs once the screen is gone.
    static void confirmDelete(ViewController* screen, std::shared_ptr<PhotosOrVoiecesDTO> record,
        const QString& resType, const QString& warning, const QString& failed, std::function<void()> deleted);
    // The application's OK toast, or one on the screen when there is no application.
    static void showOk(ViewController* screen, const QString& text);
};
