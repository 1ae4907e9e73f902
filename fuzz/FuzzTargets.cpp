#include "FuzzTargets.h"

namespace fuzztargets {

const std::vector<Target>& all()
{
    static const std::vector<Target> targets {
        { "standard_codec", standardCodec },
        { "im_frames", imFrames },
        { "message_bodies", messageBodies },
        { "im_rest_reply", imRestReply },
        { "finance_token", financeToken },
        { "voice_files", voiceFiles },
        { "evm_node_reply", evmNodeReply },
        { "tron_node_reply", tronNodeReply },
        { "solana_node_reply", solanaNodeReply },
        { "solana_fee_reply", solanaFeeReply },
        { "sui_node_reply", suiNodeReply },
        { "bridge_reply", bridgeReply },
    };
    return targets;
}

} // namespace fuzztargets
