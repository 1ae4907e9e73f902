#include "FuzzTargets.h"

namespace fuzztargets {

const std::vector<Target>& all()
{
    static const std::vector<Target> targets{
        {"standard_codec", standardCodec},
        {"im_frames", imFrames},
        {"message_bodies", messageBodies},
        {"im_rest_reply", imRestReply},
        {"finance_token", financeToken},
        {"voice_files", voiceFiles},
    };
    return targets;
}

} // namespace fuzztargets
