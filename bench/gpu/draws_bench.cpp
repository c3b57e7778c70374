// 10,000 draws of one mesh a frame, one pipeline, each draw with its own constants and four textures:
// the d3d11 layer beside a bare OpenGL program making the same GL draws (gpu_bench.h).
#include "gpu_bench.h"

int main() {
    return gpubench::Run("bench_gpu_draws", 1);
}
