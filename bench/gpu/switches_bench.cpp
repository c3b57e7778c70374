// The draws of bench_gpu_draws cycling through 50 warm pipelines (a new shader pair every draw): the
// d3d11 layer beside a bare OpenGL program binding the same program pipelines (gpu_bench.h).
#include "gpu_bench.h"

int main() {
    return gpubench::Run("bench_gpu_switches", 50);
}
