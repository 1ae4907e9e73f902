// Voice files as they arrive from peers and the file servlets (AMR-NB, or 3GP
// holding AMR), and recordings in the CAF layout.
#include "FuzzTargets.h"
#include "chat/AmrWavConverter.h"

namespace fuzztargets {

int voiceFiles(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    AmrWavConverter::amrDataToWavData(bytes);
    AmrWavConverter::amrDataToWavData(AmrWavConverter::kAmrMagic + bytes);
    AmrWavConverter::android3gpDataToAmrData(bytes);
    AmrWavConverter::cafAudioDataOffset(bytes);
    return 0;
}

} // namespace fuzztargets
