#include "chat/VoiceWork.h"

#include "chat/AmrWavConverter.h"
#include "im/base/FileWork.h"

#include <QFile>

namespace VoiceWork {

void recordingToAmr(
    const QString& recordingPath, const QString& toDir, std::function<void(std::optional<QString> amrPath)> done)
{
    FileWork::run(
        [recordingPath, toDir] {
            auto amr = AmrWavConverter::convertCAFtoAMR(recordingPath, toDir);
            QFile::remove(recordingPath);
            return amr;
        },
        std::move(done));
}

void amrFileToWav(const QString& path, std::function<void(Wav)> done)
{
    FileWork::run(
        [path] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return Wav { {}, QStringLiteral("cannot read %1").arg(path) };
            Wav wav;
            wav.data = AmrWavConverter::amrDataToWavData(file.readAll(), &wav.why).value_or(QByteArray());
            return wav;
        },
        std::move(done));
}

} // namespace VoiceWork
