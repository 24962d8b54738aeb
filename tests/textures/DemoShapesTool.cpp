// Writes the made-up shapes file of DemoShapes.h, for trying the texture
// shading (vask-cli render --shapes, the editor) without the game's file.
#include <cstdio>
#include <fstream>

#include "textures/DemoShapes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: vask-demo-shapes OUT.shp2\n");
        return 2;
    }
    const auto bytes = vask::test::BuildDemoShapes();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "vask-demo-shapes: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
