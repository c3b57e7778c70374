// Problems found with shader stages: printed as they are found and kept for the tests that make every
// pipeline of the shader build.
#include <cstdio>
#include <mutex>

#include "d3d11/backend.h"
#include "d3d11/internal.h"

namespace d3d11 {
namespace {

std::mutex gMutex;
std::vector<std::string> gProblems;

} // namespace

std::vector<std::string> ShaderProblems() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gProblems;
}

void ClearShaderProblems() {
    std::lock_guard<std::mutex> lock(gMutex);
    gProblems.clear();
}

namespace detail {

void ReportShaderProblem(const std::string& message) {
    std::fprintf(stderr, "[d3d11] %s\n", message.c_str());
    std::lock_guard<std::mutex> lock(gMutex);
    gProblems.push_back(message);
}

} // namespace detail
} // namespace d3d11
