#pragma once
// What a stream's encoders are told. The names follow the publishing library
// the host was written against; settings this machine's encoders have no use
// for (the hardware switch, data-rate limits) are kept and read back as given.
#include <QSize>
#include <QString>
#include <optional>

namespace rtmp {

struct VideoCodecSettings {
    enum class ScalingMode { Normal, LetterBox, Trim, CropSourceToCleanAperture };
    enum class BitRateMode { Average, Constant };

    QSize videoSize = { 854, 480 };
    int bitRate = 640'000;
    // "<profile>_<level>", e.g. "Baseline_3_1".
    QString profileLevel = QStringLiteral("Baseline_3_1");
    ScalingMode scalingMode = ScalingMode::Trim;
    BitRateMode bitRateMode = BitRateMode::Average;
    double maxKeyFrameIntervalDuration = 2.0;
    std::optional<bool> allowFrameReordering;
    int dataRateLimitBytes = 0;
    int dataRateLimitSeconds = 0;
    bool isHardwareEncoderEnabled = true;
    // The frames a second the camera's picture is encoded at.
    int frameRate = 15;
};

struct AudioCodecSettings {
    int bitRate = 64'000;
    int sampleRate = 44'100;
};

// The capture unit a camera is attached with; its configuration step sets it up.
struct VideoCaptureUnit {
    bool isVideoMirrored = false;
};

} // namespace rtmp
