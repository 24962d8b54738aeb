// The walkthrough's ray caster. For each block column it finds, in two
// dimensions, the chain of polygon edges the column's rays cross, starting
// in the camera's polygon; each ray of the column then follows that chain
// until it meets a floor, a ceiling or a wall and takes one texel. One ray
// per block of pixels. The field of view is 90 by 60 degrees.
#pragma once

#include <cstdint>
#include <vector>

namespace vask {

class WalkCamera;
class WalkScene;

struct WalkFrame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xFFRRGGBB, top row first
};

// What a frame met on its way, for the window to tell once.
struct WalkFrameStats {
    int longestChain = 0;    // edges in the longest chain of the frame
    int failedSearches = 0;  // columns whose edge search found no exit
    int longChains = 0;      // columns whose chain reached the bound
    int badRays = 0;         // rays that met nothing to show (level, horizontal)
};

class WalkRenderer {
public:
    static constexpr int kMaxChain = 256;  // entries of a column's chain, its end included
    static constexpr int kMaxBlock = 16;
    static constexpr uint32_t kVoid = 0xFFFF0000;   // a line with no polygon behind
    static constexpr uint32_t kBlank = 0xFFFFFFFF;  // no texture
    static constexpr uint32_t kFar = 0xFF000000;    // what the rays could not reach

    // Renders into `frame` (its size stays; an empty frame draws nothing).
    // Block sizes are taken into 1..16.
    WalkFrameStats Render(const WalkScene& scene, const WalkCamera& camera, int blockWidth, int blockHeight,
                          WalkFrame& frame);

private:
    struct Link {
        int polygon;
        int edge;
        float s;            // where the column's rays cross the edge, in units of the ray direction
        int wallColumn[2];  // texel column on the primary and secondary texture
    };
    enum class End { Void, Failed, Long, Bad };

    std::vector<Link> chain_;
};

}  // namespace vask
