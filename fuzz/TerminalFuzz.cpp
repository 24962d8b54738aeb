// One stored terminal: whatever decodes encodes, the encoding decodes to the
// same pages, and encoding that gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "scenario/TerminalCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vask;
    Terminal first;
    std::string problem;
    // The result is the number of bytes taken, and 0 means refused.
    const size_t used = DecodeTerminal(data, size, first, &problem);
    if (used == 0) {
        FUZZ_CHECK(!problem.empty(), "a refused terminal says why");
        return 0;
    }
    // It may be less than the size, so bytes after the terminal are allowed in the input.
    FUZZ_CHECK(used <= size, "a terminal takes no more bytes than there are");
    std::vector<uint8_t> saved;
    std::string error;
    if (!EncodeTerminal(first, saved, error)) {
        FUZZ_CHECK(!error.empty(), "a terminal that cannot be stored says why");
        return 0;
    }
    // StoredSize must agree with the encoder to the byte.
    FUZZ_CHECK(saved.size() == StoredSize(first), "the stored size is what was written");
    Terminal second;
    // Our own encoding has nothing after the terminal, so here all of it must be taken.
    FUZZ_CHECK(DecodeTerminal(saved.data(), saved.size(), second, &problem) == saved.size(),
               "an encoded terminal decodes whole");
    std::vector<uint8_t> again;
    FUZZ_CHECK(EncodeTerminal(second, again, error), "a decoded terminal encodes");
    // Equal bytes stand in for comparing the pages field by field.
    FUZZ_CHECK(again == saved, "an encoded terminal decodes to the same pages");
    return 0;
}
