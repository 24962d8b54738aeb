// A shapes file: the reader on the bytes in memory and the reader on the same
// bytes as a file agree on every texture, colour table and bitmap the sheet
// uses, and no read goes past the end.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "textures/ShapesFile.h"
#include "textures/TextureSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vask;
    const ShapesFile memory(std::vector<uint8_t>(data, data + size));
    // The same bytes through the file reader, from a file that lives in memory.
    const int fd = memfd_create("shapes", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0, "a memory file can be made");
    FUZZ_CHECK(size == 0 || write(fd, data, size) == ssize_t(size), "the memory file takes the bytes");
    auto file = ShapesFile::Open("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    FUZZ_CHECK(file != nullptr, "the memory file opens");
    FUZZ_CHECK(file->Size() == size, "the file reader sees every byte");

    std::array<PaletteEntry, ShapesFile::kMaxColours> a{}, b{};
    FUZZ_CHECK(memory.ReadPalette(TextureSheet::kPaletteCollection, a.data(), false) ==
                   file->ReadPalette(TextureSheet::kPaletteCollection, b.data(), false),
               "both readers find the same colours");
    FUZZ_CHECK(std::memcmp(a.data(), b.data(), sizeof a) == 0, "both readers read the same colours");
    std::vector<uint8_t> x(ShapesFile::kTextureSize * ShapesFile::kTextureSize),
        y(ShapesFile::kTextureSize * ShapesFile::kTextureSize);
    for (int collection : TextureSheet::kCollections) {
        const auto located = memory.LocateCollection(collection);
        FUZZ_CHECK(located.has_value() == file->LocateCollection(collection).has_value(),
                   "both readers find the same collections");
        for (int i = 0; i < TextureSheet::kTexturesPerSet; ++i) {
            const bool readA = memory.ReadTexture(collection, i, x.data());
            const bool readB = file->ReadTexture(collection, i, y.data());
            FUZZ_CHECK(readA == readB, "both readers can read the same textures");
            FUZZ_CHECK(!readA || x == y, "both readers read the same texture pixels");
            if (const auto bitmap = memory.LocateBitmap(collection, i); bitmap && readA)
                FUZZ_CHECK(bitmap->pixelOffset <= size, "a texture read lies within the file");
        }
    }
    return 0;
}
