// One libFuzzer program per target; TOLVANA_FUZZ_TARGET names its function.
#include "FuzzTargets.h"
#include "os/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The parsers log what they skip; millions of inputs would drown the findings.
    Log::setConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzztargets::TOLVANA_FUZZ_TARGET(data, size);
}
