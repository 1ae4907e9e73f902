#pragma once
// The parsers of outside input, each behind one function that takes arbitrary
// bytes: the libFuzzer programs call them (a clang build, scripts/fuzz) and the
// normal suite replays each seed corpus through them once. A function returns
// 0 and must neither crash nor trip a sanitizer, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace fuzztargets {

int standardCodec(const uint8_t* data, size_t size);
int imFrames(const uint8_t* data, size_t size);
int messageBodies(const uint8_t* data, size_t size);
int imRestReply(const uint8_t* data, size_t size);
int financeToken(const uint8_t* data, size_t size);
int voiceFiles(const uint8_t* data, size_t size);
int evmNodeReply(const uint8_t* data, size_t size);
int tronNodeReply(const uint8_t* data, size_t size);
int solanaNodeReply(const uint8_t* data, size_t size);
int solanaFeeReply(const uint8_t* data, size_t size);
int suiNodeReply(const uint8_t* data, size_t size);
int bridgeReply(const uint8_t* data, size_t size);

struct Target {
    const char* name; // also the folder of its seed corpus under fuzz/corpus
    int (*run)(const uint8_t*, size_t);
};
const std::vector<Target>& all();

// For test names and messages.
inline void PrintTo(const Target& target, std::ostream* out)
{
    *out << target.name;
}

} // namespace fuzztargets
