// Prints how much two PNGs of one size differ: the mean absolute difference of their RGB
// channels, 0 (the same) to 255. The real-X checks (tools/xcheck.sh) tell a turned view by it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: nw_pngdiff A.png B.png\n");
        return 2;
    }
    int w[2], h[2], n;
    unsigned char* px[2];
    for (int i = 0; i < 2; ++i) {
        px[i] = stbi_load(argv[1 + i], &w[i], &h[i], &n, 3);
        if (!px[i]) {
            std::fprintf(stderr, "%s: %s\n", argv[1 + i], stbi_failure_reason());
            return 1;
        }
    }
    if (w[0] != w[1] || h[0] != h[1]) {
        std::fprintf(stderr, "%s is %dx%d, %s is %dx%d\n", argv[1], w[0], h[0], argv[2], w[1], h[1]);
        return 1;
    }
    double sum = 0.0;
    const long count = long(w[0]) * h[0] * 3;
    for (long i = 0; i < count; ++i) sum += std::abs(int(px[0][i]) - int(px[1][i]));
    std::printf("%.2f\n", sum / double(count));
    stbi_image_free(px[0]);
    stbi_image_free(px[1]);
    return 0;
}
