#pragma once
// The document picker of the big-file send: the desktop's open-file dialog
// over the chat, or what a test installs. The answer is the picked file's
// path, or none when the user cancelled. Main thread only.
#include <QString>
#include <functional>
#include <optional>

class ViewController;

class ChatDocumentPicker {
public:
    using Done = std::function<void(const std::optional<QString>& path)>;
    using Picker = std::function<void(ViewController* parent, Done done)>;

    static void pick(ViewController* parent, Done done);
    // Replaces the dialog; an empty picker puts the dialog back.
    static void setPicker(Picker picker);
};
