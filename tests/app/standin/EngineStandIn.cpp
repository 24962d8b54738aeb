// Stands in for the engine in the play-test tests: writes each argument it
// was given, NUL-terminated, to the file VASK_STANDIN_OUT names, prints a few
// lines and ends with exit status 3.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* out = std::getenv("VASK_STANDIN_OUT");
    if (!out) return 1;
    std::FILE* f = std::fopen(out, "wb");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
    std::fclose(f);
    for (int i = 1; i <= 30; ++i) std::printf("stand-in line %d\n", i);
    return 3;
}
