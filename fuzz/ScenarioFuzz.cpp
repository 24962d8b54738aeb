// Whole scenario files, MacBinary wrapped or not: whatever loads encodes, and
// what it encodes to is a fixed point of loading and encoding again.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "model/DefaultRecords.h"
#include "scenario/Scenario.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vask::ResetDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vask;
    const EditorSettings settings = fuzz::CodecOnly();
    // Both sinks are quiet, as the loader and encoder may report on nearly every input.
    ScenarioSinks sinks;
    sinks.report = &fuzz::Quiet();
    sinks.messages = &fuzz::Quiet();
    Scenario first;
    std::string error;
    // Refusing an input is fine as long as a reason is given; most properties below concern only
    // what loads.
    if (!first.LoadBytes(data, size, "", settings, sinks, error)) {
        FUZZ_CHECK(!error.empty(), "a refused file says why");
        return 0;
    }
    std::vector<uint8_t> saved;
    // The same holds for encoding: a loaded scenario may be impossible to store, but not silently.
    if (!first.Encode(settings, sinks, saved, error)) {
        FUZZ_CHECK(!error.empty(), "a level that cannot be stored says why");
        return 0;
    }
    Scenario second;
    // From here on nothing may be refused, since the bytes are our own output.
    FUZZ_CHECK(second.LoadBytes(saved.data(), saved.size(), "", settings, sinks, error),
               "a saved file loads");
    FUZZ_CHECK(second.levels.size() == first.levels.size(), "a saved file keeps its levels");
    std::vector<uint8_t> again;
    FUZZ_CHECK(second.Encode(settings, sinks, again, error), "a loaded save saves");
    // The input is not compared, only the two saves, so loading may normalise a file once but not
    // again.
    FUZZ_CHECK(again == saved, "a save loads back to the same records");
    return 0;
}
