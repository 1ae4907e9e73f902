#pragma once
// What the machine has to play and to film with. Asking opens the media
// backend library; without it the machine has neither. Main thread only.

namespace media {

bool hasAudioOutput();
bool hasVideoInput();

} // namespace media
