// The two forms a copied fragment (LevelFragment.h) takes on the clipboard:
// bytes of our own, a short header in front of the level chunks the
// scenario file uses, and the JSON that `vask-cli dump` writes for a level.
// The bytes come back from outside the program, so decoding bounds every
// read, refuses anything the encoder would not have written and checks the
// links before a fragment is handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Level.h"

namespace vask {

inline constexpr const char* kFragmentMimeType = "application/x-vask-selection";
// More than any level the format can hold needs.
inline constexpr size_t kMaxFragmentBytes = size_t(64) << 20;

struct FragmentForms {
    std::vector<uint8_t> bytes;
    std::string json;
};

// False with `error` set when the fragment cannot be stored (a terminal too
// long for its fields, say).
bool EncodeFragment(const Level& fragment, FragmentForms& out, std::string& error);

// The fragment the bytes hold, or nullptr with `error` saying why not.
std::unique_ptr<Level> DecodeFragment(const uint8_t* data, size_t size, std::string& error);

}  // namespace vask
