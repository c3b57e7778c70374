// The shader build: compiles every output of the manifest with glslangValidator to SPIR-V and writes
// it as a `.hlslo` file (4-byte little-endian length, then the code) under the Precompiled folder.
//
//   ke2_shaderc --manifest <file> --sources <dir> --include <dir>... --out <dir> --glslang <exe>
//               [--limits <glslang .conf>] [--jobs N] [--stamp <file>]
//
// Manifest lines: <output path under Precompiled, backslashes> <stage vs|hs|ds|gs|ps|cs> <source>
// [NAME=VALUE ...]. `{a,b,c}` or `{1..6}` in the output path expands into one output per choice (several
// groups multiply), and `$1`, `$2` ... in the stage, source and macros stand for the choice of group 1, 2 ...
// `pipeline` lines name the stages the engine binds together; the tool checks they name listed outputs.
// An output is rebuilt when it is missing, older than its source or any include, or made with another
// command. Files under the output folder that the manifest does not list are removed. Any failure
// prints glslang's messages and ends with status 1, so the build fails.
#include <sys/wait.h>
#include <spawn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "manifest.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// glslang's name of each stage, by stage number.
const char* const kGlslangStages[ke2::shaders::kStageCount] = {"vert", "tesc", "tese",
                                                               "geom", "frag", "comp"};

int Run(const std::vector<std::string>& args, std::string& output) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        output = "cannot run " + args[0];
        return -1;
    }
    char buf[4096];
    ssize_t got;
    while ((got = read(pipefd[0], buf, sizeof buf)) > 0)
        output.append(buf, size_t(got));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Wrap(const fs::path& spirv, const fs::path& out) {
    std::ifstream in(spirv, std::ios::binary);
    std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return false;
    uint32_t n = static_cast<uint32_t>(code.size());
    fs::create_directories(out.parent_path());
    fs::path tmp = out;
    tmp += ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        char len[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char((n >> 24) & 0xFF)};
        o.write(len, 4);
        o.write(code.data(), std::streamsize(code.size()));
        if (!o) return false;
    }
    fs::rename(tmp, out);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string manifest, sources, outDir, glslang, stamp, limits;
    std::vector<std::string> includes;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--manifest")
            manifest = v;
        else if (k == "--sources")
            sources = v;
        else if (k == "--include")
            includes.push_back(v);
        else if (k == "--out")
            outDir = v;
        else if (k == "--glslang")
            glslang = v;
        else if (k == "--jobs")
            jobs = std::max(1, std::stoi(v));
        else if (k == "--stamp")
            stamp = v;
        else if (k == "--limits")
            limits = v;
        else {
            std::cerr << "ke2_shaderc: unknown option " << k << "\n";
            return 2;
        }
    }
    if (manifest.empty() || sources.empty() || outDir.empty() || glslang.empty()) {
        std::cerr << "ke2_shaderc: --manifest, --sources, --out and --glslang are required\n";
        return 2;
    }
    std::vector<ke2::shaders::ManifestStage> entries;
    try {
        entries = ke2::shaders::ReadManifest(manifest).stages;
    } catch (const std::exception& e) {
        std::cerr << "ke2_shaderc: " << e.what() << "\n";
        return 1;
    }
    // Every source present.
    std::set<std::string> outputs;
    for (const auto& e : entries) {
        if (!fs::exists(fs::path(sources) / e.source)) {
            std::cerr << manifest << ":" << e.line << ": no source " << e.source << "\n";
            return 1;
        }
        std::string key = e.output;
        std::transform(key.begin(), key.end(), key.begin(), ::tolower);
        outputs.insert(key);
    }
    // The newest include decides for every output; a source decides for its own; a changed manifest
    // line changes its output's command.
    fs::file_time_type newestInclude = fs::file_time_type::min();
    for (const std::string& dir : includes) {
        if (!fs::exists(dir)) continue;
        for (auto& f : fs::recursive_directory_iterator(dir))
            if (f.is_regular_file() && (f.path().extension() == ".glsl" || f.path().extension() == ".h"))
                newestInclude = std::max(newestInclude, f.last_write_time());
    }
    if (!limits.empty()) newestInclude = std::max(newestInclude, fs::last_write_time(limits));
    fs::file_time_type toolTime = fs::last_write_time(fs::canonical("/proc/self/exe"));
    newestInclude = std::max(newestInclude, toolTime);

    fs::path work =
        stamp.empty() ? fs::path(outDir).parent_path() / ".shaderc" : fs::path(stamp).parent_path() / "work";
    fs::create_directories(work);
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0}, built{0};
    std::mutex printMutex;
    auto worker = [&](unsigned id) {
        for (size_t i; (i = next++) < entries.size();) {
            const auto& e = entries[size_t(i)];
            fs::path out = fs::path(outDir) / e.output;
            fs::path src = fs::path(sources) / e.source;
            std::vector<std::string> args = {glslang, "-G", "-S", kGlslangStages[e.stage],
                                             "-DKE2_STAGE=" + std::to_string(e.stage)};
            for (const auto& inc : includes)
                args.push_back("-I" + inc);
            for (const auto& m : e.macros)
                args.push_back("-D" + m);
            fs::path spirv = work / ("job" + std::to_string(id) + ".spv");
            args.push_back("-o");
            args.push_back(spirv.string());
            if (!limits.empty()) args.push_back(limits);
            args.push_back(src.string());
            std::string command;
            for (size_t a = 1; a + 3 < args.size(); ++a)
                command += args[a] + " ";
            command += src.string();
            fs::path sig = work / (std::to_string(std::hash<std::string>{}(e.output)) + ".cmd");
            bool upToDate = false;
            if (fs::exists(out) && fs::exists(sig)) {
                std::ifstream s(sig);
                std::string old((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
                auto t = fs::last_write_time(out);
                upToDate = old == command && t >= fs::last_write_time(src) && t >= newestInclude;
            }
            if (upToDate) continue;
            std::string messages;
            int rc = Run(args, messages);
            if (rc != 0 || !Wrap(spirv, out)) {
                std::lock_guard<std::mutex> lock(printMutex);
                std::cerr << "ke2_shaderc: " << e.output << " (" << manifest << ":" << e.line << ") failed:\n"
                          << messages << "\n";
                std::error_code ec;
                fs::remove(out, ec);
                ++failures;
                continue;
            }
            std::ofstream(sig) << command;
            ++built;
        }
    };
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < std::min<size_t>(jobs, std::max<size_t>(entries.size(), 1)); ++j)
        threads.emplace_back(worker, j);
    for (auto& t : threads)
        t.join();
    // Only what the manifest lists stays in the tree.
    std::vector<fs::path> stale;
    if (fs::exists(outDir))
        for (auto& f : fs::recursive_directory_iterator(outDir)) {
            if (!f.is_regular_file()) continue;
            std::string rel = fs::relative(f.path(), outDir).generic_string();
            std::transform(rel.begin(), rel.end(), rel.begin(), ::tolower);
            if (!outputs.count(rel)) stale.push_back(f.path());
        }
    for (const fs::path& f : stale) {
        std::error_code ec;
        fs::remove(f, ec);
    }
    if (failures) {
        std::cerr << "ke2_shaderc: " << failures << " shader(s) failed\n";
        return 1;
    }
    std::cout << "ke2_shaderc: " << entries.size() << " stages, " << built << " compiled\n";
    if (!stamp.empty()) std::ofstream(stamp) << entries.size() << "\n";
    return 0;
}
