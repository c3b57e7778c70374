// Reading the shader manifest (format in shaders/manifest.txt).
#include "manifest.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ke2::shaders {

// Turns the manifest's text into a checked list of shader stages and pipelines. ReadManifest takes
// the file line by line, and Expand multiplies each pattern into its outputs through ExpandGroups
// and Substitute. Stage lines are collected first; pipeline lines wait until every output is known
// and are then checked against them. Errors surface as exceptions, those found by ReadManifest's
// own checks with file and line. A stage's number is its position in this table, and the pipeline
// checks use those positions directly, 0 for vs and 5 for cs, so the order must not change.
const char* const kStageNames[kStageCount] = {"vs", "hs", "ds", "gs", "ps", "cs"};

// Gives -1 for an unknown name, which callers turn into an error; the match is case-sensitive.
int StageNumber(const std::string& name) {
    for (int i = 0; i < kStageCount; ++i)
        if (name == kStageNames[i]) return i;
    return -1;
}

namespace {

// Expands the first {...} group of `text`, recursively; `choices` collects the values chosen.
void ExpandGroups(const std::string& text, std::vector<std::string> choices,
                  const std::function<void(const std::string&, const std::vector<std::string>&)>& emit) {
    // A text without groups is emitted once as it is. "a{x,y}{1..2}" emits ax1, ax2, ay1 and ay2,
    // the last group changing fastest.
    size_t open = text.find('{');
    if (open == std::string::npos) {
        emit(text, choices);
        return;
    }
    // The nearest closing brace ends the group, so groups can't be nested.
    size_t close = text.find('}', open);
    if (close == std::string::npos) throw std::runtime_error("unclosed { in " + text);
    std::string body = text.substr(open + 1, close - open - 1);
    std::vector<std::string> values;
    size_t dots = body.find("..");
    // A range counts only without a comma, and includes both ends. Numbers are written back
    // without leading zeros, so {01..03} gives 1, 2, 3.
    if (dots != std::string::npos && body.find(',') == std::string::npos) {
        int from = std::stoi(body.substr(0, dots)), to = std::stoi(body.substr(dots + 2));
        for (int i = from; i <= to; ++i)
            values.push_back(std::to_string(i));
    } else {
        std::stringstream ss(body);
        std::string v;
        // An empty choice counts at the front or in the middle but not at the end: "{,a}" gives
        // two values, "{a,}" only one.
        while (std::getline(ss, v, ','))
            values.push_back(v);
    }
    for (const std::string& v : values) {
        // Each value gets its own copy of the list, so the choices of one branch don't show up in
        // the next.
        auto c = choices;
        c.push_back(v);
        ExpandGroups(text.substr(0, open) + v + text.substr(close + 1), c, emit);
    }
}

std::string Substitute(std::string s, const std::vector<std::string>& choices) {
    // Highest number first, or $1 would also match the start of $12. A number beyond the last
    // group stays in the text as written.
    for (size_t i = choices.size(); i-- > 0;) {
        std::string key = "$" + std::to_string(i + 1);
        for (size_t p; (p = s.find(key)) != std::string::npos;)
            s.replace(p, key.size(), choices[i]);
    }
    return s;
}

// Outputs are compared without regard to case, so two spellings of one path count as the same
// output.
std::string Key(std::string path) {
    std::transform(path.begin(), path.end(), path.begin(), ::tolower);
    return path;
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

// Every expansion has its fields in the order given. The pattern "Sky{A,B}" with the field
// "MODE=$1" gives SkyA with MODE=A and SkyB with MODE=B.
std::vector<Expansion> Expand(const std::string& pattern, const std::vector<std::string>& fields) {
    std::vector<Expansion> out;
    ExpandGroups(pattern, {}, [&](const std::string& p, const std::vector<std::string>& choices) {
        Expansion e{Substitute(p, choices), {}};
        for (const auto& f : fields)
            e.fields.push_back(Substitute(f, choices));
        out.push_back(std::move(e));
    });
    return out;
}

Manifest ReadManifest(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read manifest " + file);
    Manifest m;
    std::vector<std::pair<int, std::vector<std::string>>> pipelineLines;
    std::string line;
    int n = 0;
    // Always throws, so the code after a failed check can rely on the condition it tested.
    auto fail = [&](int at, const std::string& why) {
        throw std::runtime_error(file + ":" + std::to_string(at) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++n;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::stringstream ss(line);
        std::vector<std::string> words;
        for (std::string w; ss >> w;)
            words.push_back(w);
        if (words.empty()) continue;
        if (words[0] == "pipeline") {
            words.erase(words.begin());
            // Kept for later, so a pipeline may name outputs that are listed further down.
            pipelineLines.emplace_back(n, words);
            continue;
        }
        // Guarantees that fields[0] and fields[1] exist below; whatever follows them is macros.
        if (words.size() < 3) fail(n, "expected <output> <stage> <source>");
        for (const Expansion& e : Expand(Slashes(words[0]), {words.begin() + 1, words.end()})) {
            ManifestStage s;
            s.output = e.path;
            s.stage = StageNumber(e.fields[0]);
            if (s.stage < 0) fail(n, "unknown stage " + e.fields[0]);
            s.source = e.fields[1];
            s.macros.assign(e.fields.begin() + 2, e.fields.end());
            s.line = n;
            m.stages.push_back(std::move(s));
        }
    }
    std::map<std::string, int> stageOf; // output key -> stage
    for (const ManifestStage& s : m.stages)
        if (!stageOf.emplace(Key(s.output), s.stage).second) fail(s.line, "output listed twice: " + s.output);

    // A pipeline line is one pattern: its groups may sit in any of its fields.
    for (const auto& [at, words] : pipelineLines) {
        // Joining the fields first numbers the groups across the whole line: "vs=A{1,2} ps=B$1"
        // gives A1 with B1 and A2 with B2, while a second group in ps would give all four pairs.
        std::string joined;
        for (const auto& w : words)
            joined += (joined.empty() ? "" : " ") + Slashes(w);
        for (const Expansion& e : Expand(joined, {})) {
            ManifestPipeline p;
            p.line = at;
            std::stringstream ss(e.path);
            for (std::string w; ss >> w;) {
                size_t eq = w.find('=');
                int stage = eq == std::string::npos ? -1 : StageNumber(w.substr(0, eq));
                if (stage < 0) fail(at, "expected <stage>=<output>, got " + w);
                std::string path = w.substr(eq + 1);
                auto it = stageOf.find(Key(path));
                if (it == stageOf.end()) fail(at, "pipeline names an output not listed: " + path);
                if (it->second != stage) fail(at, path + " is not a " + kStageNames[stage] + " stage");
                if (!p.outputs[size_t(stage)].empty())
                    fail(at, std::string("two ") + kStageNames[stage] + " stages");
                p.outputs[size_t(stage)] = path;
            }
            bool compute = !p.outputs[5].empty(), graphics = false;
            for (int s = 0; s < 5; ++s)
                graphics = graphics || !p.outputs[size_t(s)].empty();
            // Equal means both kinds or neither, so this also rejects a pipeline line that names
            // no stage at all.
            if (compute == graphics) fail(at, "a pipeline is a compute stage alone or has a vertex stage");
            if (graphics && p.outputs[0].empty()) fail(at, "a graphics pipeline needs a vertex stage");
            if (p.outputs[1].empty() != p.outputs[2].empty())
                fail(at, "hull and domain stages come together");
            m.pipelines.push_back(std::move(p));
        }
    }
    return m;
}

} // namespace ke2::shaders
