/*
 * Packs a whole document into one checksummed file and restores it. The layout is the magic, the
 * time, the flags, four blocks with their lengths (path, title, scenario, side file) and a CRC-32
 * of everything before it; EncodeRecovery and Decode must agree on this order. Both readers go
 * through ReadAndDecode, which checks the file before its contents are used. The decoded scenario
 * and side data point into the byte buffer, so that buffer has to outlive them. Listing relies on
 * the names RecoveryPath builds.
 */
#include "document/Recovery.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "scenario/SafeFile.h"
#include "scenario/Scenario.h"
#include "scenario/SideFile.h"

namespace vask {
namespace fs = std::filesystem;

namespace {

// "VASKRCV" and the layout's version.
constexpr uint8_t kMagic[8] = {'V', 'A', 'S', 'K', 'R', 'C', 'V', 1};
// The scenario came from a file of the oldest format, which a save must not
// replace.
constexpr uint32_t kConvertedFlag = 1;
// Decode refuses a path or title over these limits, so EncodeRecovery checks the same ones before
// writing.
constexpr size_t kMaxPath = 64 * 1024;
constexpr size_t kMaxTitle = 4 * 1024;
constexpr size_t kMaxRecoverySize = kMaxScenarioFileSize + kMaxSideFileSize;

// Lowest byte first on every machine, as Fields::U32 reads it: 0x01020304 is stored as 04 03 02
// 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutBlock(std::vector<uint8_t>& out, const uint8_t* data, size_t size) {
    PutU32(out, uint32_t(size));
    out.insert(out.end(), data, data + size);
}

uint32_t Checksum(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most a uInt at a time.
    while (size > 0) {
        const uInt n = uInt(std::min<size_t>(size, 1u << 30));
        crc = crc32(crc, data, n);
        data += n;
        size -= n;
    }
    return uint32_t(crc);
}

// Bounded reads of the file's fields.
class Fields {
public:
    Fields(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool U32(uint32_t& v) {
        // at_ never passes size_, so the difference cannot wrap below zero. Block and Skip compare
        // against it too, because at_ + n could overflow.
        if (size_ - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(data_[at_ + size_t(i)]) << (8 * i);
        at_ += 4;
        return true;
    }
    bool U64(uint64_t& v) {
        if (size_ - at_ < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(data_[at_ + size_t(i)]) << (8 * i);
        at_ += 8;
        return true;
    }
    // Reads a length and gives back a pointer into the buffer without copying. The length must be
    // within both the limit and the bytes left; a zero length is valid.
    bool Block(size_t limit, const uint8_t*& start, size_t& length) {
        uint32_t n = 0;
        if (!U32(n) || n > limit || n > size_ - at_) return false;
        start = data_ + at_;
        length = n;
        at_ += n;
        return true;
    }
    bool Skip(size_t n) {
        if (n > size_ - at_) return false;
        at_ += n;
        return true;
    }
    size_t At() const { return at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// What Decode finds. info owns its strings, while scenario and side point into the bytes given to
// Decode and are valid only as long as those are.
struct Decoded {
    RecoveryInfo info;
    const uint8_t* scenario = nullptr;
    size_t scenarioSize = 0;
    const uint8_t* side = nullptr;
    size_t sideSize = 0;
    bool convertedFromOldFormat = false;
};

bool Decode(const std::vector<uint8_t>& bytes, Decoded& out, std::string& problem) {
    const size_t size = bytes.size();
    // Twelve bytes is the least that holds the magic and the checksum, which also keeps size - 4
    // from wrapping below. The version byte is compared too, so another version is refused here.
    if (size < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        problem = "not a recovery file of this editor";
        return false;
    }
    uint32_t stored = 0;
    Fields tail(bytes.data() + size - 4, 4);
    tail.U32(stored);
    if (Checksum(bytes.data(), size - 4) != stored) {
        problem = "the recovery file is incomplete or damaged";
        return false;
    }
    // The reader stops short of the checksum, so no block can reach into it.
    Fields f(bytes.data(), size - 4);
    uint64_t written = 0;
    uint32_t flags = 0;
    const uint8_t *path = nullptr, *title = nullptr;
    size_t pathSize = 0, titleSize = 0;
    // The reads run left to right in the order of the layout, and the first failure ends them. The
    // last test refuses bytes left over after the fourth block.
    if (!f.Skip(sizeof kMagic) || !f.U64(written) || !f.U32(flags) || !f.Block(kMaxPath, path, pathSize) ||
        !f.Block(kMaxTitle, title, titleSize) ||
        !f.Block(kMaxScenarioFileSize, out.scenario, out.scenarioSize) ||
        !f.Block(kMaxSideFileSize, out.side, out.sideSize) || f.At() != size - 4) {
        problem = "the recovery file's fields do not fit together";
        return false;
    }
    out.info.writtenAt = int64_t(written);
    out.convertedFromOldFormat = (flags & kConvertedFlag) != 0;
    out.info.originalPath.assign(reinterpret_cast<const char*>(path), pathSize);
    out.info.title.assign(reinterpret_cast<const char*>(title), titleSize);
    return true;
}

// The caller supplies the bytes because decoded keeps pointers into them.
bool ReadAndDecode(const std::string& path, std::vector<uint8_t>& bytes, Decoded& decoded,
                   std::string& error) {
    if (!ReadWholeFile(path, kMaxRecoverySize, bytes, error)) return false;
    std::string problem;
    if (!Decode(bytes, decoded, problem)) {
        error = "Unable to read the recovery file \"" + path + "\": " + problem + ".";
        return false;
    }
    return true;
}

// Letters and digits only. With no dot allowed, the stem "a.b.1" is refused, as its session would
// be "a.b".
bool IsSessionName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

std::string RecoveryPath(const std::string& folder, const std::string& session, int number) {
    return (fs::path(folder) / (session + "." + std::to_string(number) + kRecoveryExtension)).string();
}

std::vector<RecoveryFile> ListRecoveryFiles(const std::string& folder) {
    std::vector<RecoveryFile> files;
    // A folder that is missing or cannot be read gives an empty or shortened list, not an error.
    std::error_code ec;
    const std::string extension = kRecoveryExtension;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= extension.size() ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        const std::string stem = name.substr(0, name.size() - extension.size());
        // The stem "ab12.3" splits into session "ab12" and number "3", the reverse of
        // RecoveryPath.
        const size_t dot = stem.rfind('.');
        if (dot == std::string::npos) continue;
        const std::string session = stem.substr(0, dot), number = stem.substr(dot + 1);
        if (!IsSessionName(session) || number.empty() ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // A separate error code, since a failure stored in ec would end the loop over one bad
        // entry.
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        files.push_back({it->path().string(), session});
    }
    // Directory order is unspecified. This is text order, so number 10 of a session comes before
    // number 2.
    std::sort(files.begin(), files.end(),
              [](const RecoveryFile& a, const RecoveryFile& b) { return a.path < b.path; });
    return files;
}

bool EncodeRecovery(Scenario& scenario, const RecoveryInfo& info, const EditorSettings& settings,
                    std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (info.originalPath.size() > kMaxPath || info.title.size() > kMaxTitle) {
        error = "The document's path or name is too long for a recovery file.";
        return false;
    }
    std::vector<uint8_t> file;
    ScenarioSinks quiet;  // no repairs: the recovery keeps the document as it is
    if (!scenario.Encode(settings, quiet, file, error)) return false;
    std::vector<const Level*> levels;
    for (const auto& level : scenario.levels) levels.push_back(level.get());
    const std::vector<uint8_t> side = EncodeSideFile(levels);
    if (file.size() > kMaxScenarioFileSize || side.size() > kMaxSideFileSize) {
        error = "The scenario is too large for a recovery file.";
        return false;
    }
    // The 20 is the flags plus four block lengths, at four bytes each.
    out.reserve(sizeof kMagic + 8 + 20 + info.originalPath.size() + info.title.size() + file.size() +
                side.size() + 4);
    out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
    PutU64(out, uint64_t(info.writtenAt));
    PutU32(out, scenario.convertedFromOldFormat ? kConvertedFlag : 0);
    PutBlock(out, reinterpret_cast<const uint8_t*>(info.originalPath.data()), info.originalPath.size());
    PutBlock(out, reinterpret_cast<const uint8_t*>(info.title.data()), info.title.size());
    PutBlock(out, file.data(), file.size());
    PutBlock(out, side.data(), side.size());
    // The checksum is worked out before its own bytes are added, so it covers just what Decode
    // checks: everything but the last four bytes.
    PutU32(out, Checksum(out.data(), out.size()));
    return true;
}

bool WriteRecovery(const std::string& path, Scenario& scenario, const RecoveryInfo& info,
                   const EditorSettings& settings, std::string& error) {
    std::vector<uint8_t> bytes;
    // Encoding comes first, so a document that cannot be encoded leaves no new folder or file
    // behind.
    if (!EncodeRecovery(scenario, info, settings, bytes, error)) return false;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        error = "Unable to make the recovery folder \"" + folder.string() + "\": " + ec.message() + ".";
        return false;
    }
    return WriteFileSafely(path, bytes, error);
}

// Reads and checks the whole file, because the checksum spans it, but does not load the scenario.
// info changes on success alone.
bool ReadRecoveryInfo(const std::string& path, RecoveryInfo& info, std::string& error) {
    std::vector<uint8_t> bytes;
    Decoded decoded;
    if (!ReadAndDecode(path, bytes, decoded, error)) return false;
    info = decoded.info;
    return true;
}

bool ReadRecovery(const std::string& path, const EditorSettings& settings, RecoveryInfo& info,
                  std::unique_ptr<Scenario>& scenario, std::string& error) {
    std::vector<uint8_t> bytes;
    Decoded decoded;
    if (!ReadAndDecode(path, bytes, decoded, error)) return false;
    EditorSettings asWritten = settings;
    asWritten.preserve = 1;
    auto loaded = std::make_unique<Scenario>(false);
    CollectingSink report;
    ScenarioSinks sinks;
    sinks.report = &report;
    if (!loaded->LoadBytes(decoded.scenario, decoded.scenarioSize, "", asWritten, sinks, error)) return false;
    // Every level was read (no selection), so position i is levels[i].
    std::vector<Level*> byPosition;
    for (auto& level : loaded->levels) byPosition.push_back(level.get());
    std::istringstream side(std::string(reinterpret_cast<const char*>(decoded.side), decoded.sideSize));
    ApplySideFile(side, byPosition, report);
    // Set after LoadBytes, so the stored flag wins over whatever the load left there.
    loaded->convertedFromOldFormat = decoded.convertedFromOldFormat;
    // Both outputs are assigned after the last possible failure, so a false return leaves the
    // caller's values alone.
    info = decoded.info;
    scenario = std::move(loaded);
    return true;
}

bool RemoveRecovery(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    // A file that is already gone sets no error, so removing it twice succeeds.
    return !ec;
}

}  // namespace vask
