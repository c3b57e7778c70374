// What a drovane_net_player wrote to its log, read back by the network tests: the lobby, chat,
// ready flags, positions, results and its events.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace drovane_test {

struct Sample {
    // Microseconds: the race test divides the difference of two of these by 1e6 to get seconds.
    long long t;
    float x, y, z;
    int phase; // the logging machine's race phase
};

struct Log {
    // Whole lines in file order, except those starting with own, view, target or speed, so Has and
    // HasPrefix cannot find these.
    std::vector<std::string> lines;
    std::map<int, std::pair<std::string, std::vector<float>>> lobby; // player: name, colour
    std::vector<std::string> chat;
    std::map<int, int> readySeen; // player: 1 once its flag was seen raised
    std::map<int, int> results;   // player: position
    std::vector<Sample> own;
    std::map<int, std::vector<Sample>> view;
    std::vector<int> counts;
    float maxSpeed = 0;
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool HasPrefix(const std::string& prefix) const {
        // rfind from position 0 can match only at the line's start, so the rest of the line is not
        // searched.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};

// A file that cannot be opened gives an empty Log, not an error. WaitFor relies on this, as it may
// poll before the player has made its log. Each call parses the file again from the top.
inline Log Read(const std::string& path) {
    Log log;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "own" || key == "view") {
            Sample m;
            int p = 0;
            s >> m.t;
            if (key == "view") s >> p;
            // Taken as words because stream extraction into a float fails on "nan" or "inf", which
            // would lose the rest of the line; strtof accepts both.
            std::string x, y, z;
            s >> x >> y >> z;
            m.x = std::strtof(x.c_str(), nullptr), m.y = std::strtof(y.c_str(), nullptr);
            m.z = std::strtof(z.c_str(), nullptr);
            // A failed read would leave 0, which could pass for a real phase, so a line without
            // one gets -1.
            if (!(s >> m.phase)) m.phase = -1;
            (key == "own" ? log.own : log.view[p]).push_back(m);
            continue;
        }
        if (key == "target") continue;
        if (key == "speed") {
            float v;
            s >> v;
            log.maxSpeed = std::max(log.maxSpeed, v);
            continue;
        }
        log.lines.push_back(line);
        if (key == "lobby") {
            int p;
            s >> p;
            std::string rest;
            std::getline(s, rest);
            // The name may hold spaces: the colour is the last three words.
            std::istringstream r(rest);
            std::vector<std::string> words;
            for (std::string w; r >> w;)
                words.push_back(w);
            std::string name;
            // Adding 3 to i avoids the unsigned wrap of size() - 3 on short lines. "lobby 1 Big Al
            // 1 0 0" leaves five words: 0 and 1 make "Big Al", 2 to 4 the colour.
            for (size_t i = 0; i + 3 < words.size(); ++i)
                name += (i ? " " : "") + words[i];
            std::vector<float> colour;
            for (size_t i = words.size() >= 3 ? words.size() - 3 : 0; i < words.size(); ++i)
                colour.push_back(std::stof(words[i]));
            // A player's later lobby line replaces the earlier one.
            log.lobby[p] = {name, colour};
        } else if (key == "chat") {
            log.chat.push_back(line.substr(5));
        } else if (key == "ready") {
            int p, v;
            s >> p >> v;
            // The maximum keeps a raised flag: "ready 1 1" followed by "ready 1 0" still leaves 1.
            log.readySeen[p] = std::max(log.readySeen[p], v);
        } else if (key == "result") {
            int p, pos;
            s >> p >> pos;
            log.results[p] = pos;
        } else if (key == "count") {
            int n;
            s >> n;
            log.counts.push_back(n);
        }
    }
    return log;
}

inline std::string Dump(const Log& log) {
    std::string out;
    // Long lines are cut to 120 characters to keep failure messages readable.
    for (const std::string& l : log.lines)
        out += l.substr(0, 120) + "\n";
    return out;
}

} // namespace drovane_test
