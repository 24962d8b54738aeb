// One level's chunks: whatever decodes encodes, and the encoding decodes to
// records that encode to the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "scenario/LevelCodec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vask::ResetDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vask;
    const EditorSettings settings = fuzz::CodecOnly();
    DirectoryEntry entry;
    Level first;
    // The result is ignored on purpose of the test: whatever records a failed decode leaves must
    // still encode or be refused with a reason.
    DecodeLevel(data, size, entry, first, settings, fuzz::Quiet());
    std::vector<uint8_t> saved;
    std::string error;
    if (!EncodeLevel(first, entry, settings, fuzz::Quiet(), saved, error)) {
        FUZZ_CHECK(!error.empty(), "a level that cannot be stored says why");
        return 0;
    }
    Level second;
    // Decoding may report failure only when the save is empty.
    FUZZ_CHECK(
        DecodeLevel(saved.data(), saved.size(), entry, second, settings, fuzz::Quiet()) || saved.empty(),
        "an encoded level decodes");
    std::vector<uint8_t> again;
    FUZZ_CHECK(EncodeLevel(second, entry, settings, fuzz::Quiet(), again, error), "a decoded save encodes");
    // The two saves are compared, not the save and the input: the input may be stored differently,
    // but the first save must already be stable.
    FUZZ_CHECK(again == saved, "an encoded level decodes to the same records");
    return 0;
}
