// A bitmap file imported as a level picture: what is read has the size it
// states, and stored in a level it decodes back the same.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "scenario/BitmapImport.h"
#include "scenario/LevelCodec.h"

// libFuzzer calls this once before the first input, so each level made below starts from the
// default records.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vask::ResetDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vask;
    const std::span<const uint8_t> bytes(data, size);
    auto picture = ReadPicture(bytes, &fuzz::Quiet());
    // Read before the picture is tested, so the colour reader also sees inputs that the picture
    // reader refuses.
    auto colours = ReadColours(bytes, &fuzz::Quiet());
    if (!picture) return 0;
    FUZZ_CHECK(picture->width > 0 && picture->height > 0, "a picture has a size");
    FUZZ_CHECK(picture->pixels.size() == size_t(picture->width) * size_t(picture->height),
               "a picture holds width x height pixels");
    Level level;
    // The level gets its own copy; the original stays for the comparison at the end.
    level.picture = std::make_unique<LevelImage>(*picture);
    if (colours) level.pictureColours = std::make_unique<LevelPalette>(*colours);
    const EditorSettings settings = fuzz::CodecOnly();
    std::vector<uint8_t> saved;
    std::string error;
    // Any picture that was read must be storable, so a refusal here is a failure and not an early
    // return.
    FUZZ_CHECK(EncodeLevel(level, DirectoryEntry{}, settings, fuzz::Quiet(), saved, error),
               "a picture stores");
    Level back;
    DecodeLevel(saved.data(), saved.size(), DirectoryEntry{}, back, settings, fuzz::Quiet());
    // The decoder's result is not looked at; this check stops the run if no picture came back, so
    // the next one can dereference it.
    FUZZ_CHECK(back.picture && back.picture->pixels == picture->pixels,
               "a stored picture reads back the same");
    FUZZ_CHECK(back.picture->width == picture->width && back.picture->height == picture->height,
               "a stored picture keeps its size");
    return 0;
}
