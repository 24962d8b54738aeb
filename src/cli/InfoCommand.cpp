// vask-cli info FILE: the header and one line per directory entry.
#include <cinttypes>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "document/ScenarioFiles.h"
#include "model/GameText.h"
#include "scenario/LevelCodec.h"
#include "scenario/LevelJson.h"
#include "scenario/SafeFile.h"

namespace vask::cli {

namespace {

// Prints what a scenario file holds without changing it: header fields first, then one line per
// level. RunInfo reads the whole file into memory, narrows its view to the data fork if the file
// is wrapped as MacBinary, and decodes those bytes twice. ReadScenarioHeader supplies the header
// values, while OpenScenarioBytes builds the entries that the level lines come from. Each step
// that can fail comes before the first result is printed, so a failed run leaves no partial
// listing on stdout.
constexpr const char* kCommand = "info";

// Going through a JSON string puts the text in double quotes and escapes quotes and control
// characters, so a name with a line break still takes one output line.
std::string Quote(const std::string& text) {
    return JsonValue(text).DumpCompact();
}

// Printable tags as they are ('PNTS'), other bytes as \xHH.
std::string TagText(uint32_t tag) {
    std::string out;
    for (char c : TagToString(tag)) {
        // Where char is signed, a byte from 0x80 up would widen to a negative int and print as
        // ffffff80 instead of 80.
        const auto u = static_cast<unsigned char>(c);
        // A space fails this test and prints as \x20, because spaces separate the chunks in the
        // level line.
        if (u > 0x20 && u < 0x7F) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        }
    }
    return out;
}

int RunInfo(const Args& args) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::printf(
            "Usage: vask-cli info FILE\n\nPrints the header fields of a scenario file and one line per "
            "level:\n"
            "its position, index, name, flags, data offset and length, and its chunks with their lengths.\n");
        return 0;
    }
    if (args.size() != 1 || args[0].starts_with('-')) return Fail(kCommand, "usage: vask-cli info FILE");
    const std::string path = args[0];

    std::vector<uint8_t> file;
    std::string error;
    if (!ReadWholeFile(path, kMaxScenarioFileSize, file, error)) return Fail(kCommand, error);
    const uint8_t* data = file.data();
    size_t size = file.size();
    size_t forkOffset = 0, forkLength = 0;
    const bool macBinary = FindMacBinaryDataFork(data, size, forkOffset, forkLength);
    if (macBinary) {
        // From here on, data and size cover the fork alone, so directory offsets, the checksum and
        // the printed file size are relative to it. The pointer still refers into file, which must
        // stay alive and unresized.
        data += forkOffset;
        size = forkLength;
    }
    ScenarioHeader header;
    if (!ReadScenarioHeader(data, size, header, error)) return Fail(kCommand, error);

    // Loading gives the names and flags that 10-byte entries leave to 'Minf'.
    EditorSettings settings;
    settings.fixload = 0;
    StderrSinks sinks(kCommand, false);
    Scenario scenario;
    if (!OpenScenarioBytes(scenario, data, size, "", settings, sinks.Sinks(), error))
        return Fail(kCommand, error);

    if (macBinary) std::printf("MacBinary: data fork of %zu bytes at offset %zu\n", forkLength, forkOffset);
    std::printf("version: %d\n", header.version);
    std::printf("data version: %d\n", header.dataVersion);
    std::printf("file name text: %s\n", Quote(GameTextToUtf8(header.FileNameText())).c_str());
    const uint32_t crc = ScenarioChecksum(data, size);
    std::printf("checksum: 0x%08" PRIx32 " (CRC-32 of the file: 0x%08" PRIx32 ", %s)\n", header.checksum, crc,
                crc == header.checksum ? "matches" : "differs");
    std::printf("directory offset: %" PRIu32 "\n", header.directoryOffset);
    std::printf("entry count: %d\n", header.entryCount);
    std::printf("application data size: %d\n", header.applicationDataSize);
    std::printf("entry header size: %d\n", header.entryHeaderSize);
    std::printf("directory entry base size: %d\n", header.directoryEntryBaseSize);
    std::printf("parent checksum: 0x%08" PRIx32 "\n", header.parentChecksum);
    std::printf("file size: %zu\n", size);

    for (size_t i = 0; i < scenario.entries.size(); ++i) {
        const DirectoryEntry& e = scenario.entries[i];
        std::string chunks;
        // Offset and length come from the file and may reach past its end. With size 1000, offset
        // 900 and length 300, only 100 bytes are searched for chunks. This test also keeps size -
        // e.dataOffset from wrapping; an entry starting at or beyond the end shows "none". The
        // line below still prints the stored length.
        if (e.dataOffset < size) {
            const size_t length = e.dataLength < size - e.dataOffset ? e.dataLength : size - e.dataOffset;
            for (const ChunkInfo& c : ListChunks(data + e.dataOffset, length, header.ChunkHeaderSize())) {
                chunks.append(" ").append(TagText(c.tag)).append(":").append(std::to_string(c.length));
            }
        }
        std::printf("level %zu: index %d name %s mission 0x%04x environment 0x%04x entry points 0x%08" PRIx32
                    " extension %u offset %" PRIu32 " length %" PRIu32 " chunks%s\n",
                    i, e.index, Quote(GameTextToUtf8(e.LevelName())).c_str(), e.missionFlags,
                    e.environmentFlags, e.entryPointFlags, e.nameExtension, e.dataOffset, e.dataLength,
                    chunks.empty() ? " none" : chunks.c_str());
    }
    return 0;
}

}  // namespace

VASK_CLI_COMMAND(info, "info", "Show a scenario file's header and directory", RunInfo);

}  // namespace vask::cli
