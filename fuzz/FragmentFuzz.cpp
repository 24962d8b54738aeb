// A copy on the clipboard: whatever decodes is sound, pastes into an empty
// level and beside itself, leaves a pasted region that copies again, and
// encodes to bytes that decode to the same records.
#include <cstdint>
#include <string>
#include <vector>

#include "editing/Edit.h"
#include "editing/FragmentBytes.h"
#include "editing/LevelFragment.h"
#include "fuzz/FuzzCheck.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "model/LevelCopy.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vask::ResetDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vask;
    std::string error;
    auto fragment = DecodeFragment(data, size, error);
    if (!fragment) {
        FUZZ_CHECK(!error.empty(), "a refused copy says why");
        return 0;
    }
    FUZZ_CHECK(FragmentProblem(*fragment).empty(), "a decoded copy is sound");

    FragmentForms forms;
    if (!EncodeFragment(*fragment, forms, error)) {
        FUZZ_CHECK(!error.empty(), "a copy that cannot be stored says why");
        return 0;
    }
    auto again = DecodeFragment(forms.bytes.data(), forms.bytes.size(), error);
    FUZZ_CHECK(again != nullptr, "an encoded copy decodes");
    FragmentForms second;
    FUZZ_CHECK(EncodeFragment(*again, second, error), "a decoded copy encodes");
    FUZZ_CHECK(second.bytes == forms.bytes, "an encoded copy decodes to the same records");

    // Into an empty level, then once more beside the first copy.
    Level target;
    Edit edit(target);
    for (int32_t dx : {0, 1024}) {
        PasteResult r = PasteFragment(edit, *fragment, dx, 0, 1);
        if (!r.pasted) {
            FUZZ_CHECK(!r.error.empty(), "a refused paste says why");
            return 0;
        }
        auto copied = CopySelection(target);
        FUZZ_CHECK(copied != nullptr || r.elements.empty(), "the pasted selection copies");
        if (copied) FUZZ_CHECK(FragmentProblem(*copied).empty(), "a pasted region copies soundly");
    }
    return 0;
}
