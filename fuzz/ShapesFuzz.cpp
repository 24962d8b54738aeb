// A shapes file: the texture sheet built from the bytes in memory is the one
// built from the same bytes read as a file, and building is repeatable.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "textures/ShapesFile.h"
#include "textures/TextureSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vask;
    ShapesFile memory(std::vector<uint8_t>(data, data + size));
    TextureSheet fromMemory;
    const TextureSheet::BuildResult built = fromMemory.Build(memory);

    // The same bytes through the file reader, from a file that lives in memory.
    const int fd = memfd_create("shapes", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0, "a memory file can be made");
    FUZZ_CHECK(size == 0 || write(fd, data, size) == ssize_t(size), "the memory file takes the bytes");
    auto file = ShapesFile::Open("/proc/self/fd/" + std::to_string(fd));
    FUZZ_CHECK(file != nullptr, "the memory file opens");
    FUZZ_CHECK(file->Size() == size, "the file reader sees every byte");
    TextureSheet fromFile;
    const TextureSheet::BuildResult read = fromFile.Build(*file);
    close(fd);
    FUZZ_CHECK(read.usable == built.usable, "both readers find the same textures usable");
    FUZZ_CHECK(fromFile.Pixels() == fromMemory.Pixels(), "both readers build the same sheet");
    return 0;
}
