// The tweak-bar library's bars, entries and parameters, and the parser of its text definitions.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "anttweakbar/tw_internal.h"

namespace tw {

// Holds the one Library object, made on first use, and the public calls that change or read it
// apart from drawing. TwInit resets it and puts the help bar at index 0, and the other bars follow
// in order of creation. TwDefine and TwSetParam end in the same text-based appliers, numbers being
// printed to text first, so clamping and checks live in one place; TwGetParam reads through
// ParamRead. Bar handles are checked against the list of live bars, and Fail keeps the message
// that LastError returns.
Library& Lib() {
    static Library library;
    return library;
}

// Compares addresses without following the pointer, so a handle whose bar has been deleted can
// still be asked about.
bool BarLive(const TwBar* bar) {
    if (!bar) return false;
    for (const auto& b : Lib().bars)
        if (b.get() == bar) return true;
    return false;
}

// Callers write `return Fail("..."), 0`, where the comma makes 0 the result. Only the latest
// message is kept; TwInit and TwTerminate clear it by replacing the Library.
void Fail(const char* message) {
    Lib().lastError = message;
}

// The pointer is into the stored message, so copy the text if it must outlast the next failure.
const char* LastError() {
    return Lib().lastError.c_str();
}

namespace {

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char above 127 may be, hence
    // the cast.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One `key = value` pair; the value quoted with ' " or `, a doubled quote inside standing for one.
struct Pair {
    // The key keeps its case as written; the appliers lower it. The value has its quotes already
    // removed.
    std::string key, value;
};

// Turns `label='It''s' size='200 100'` into label = It's and size = 200 100. Blank text gives true
// and no pairs. On false the output may hold the pairs read so far, so callers drop them all.
bool ParsePairs(const char* s, std::vector<Pair>& out) {
    out.clear();
    for (;;) {
        while (IsBlank(*s))
            ++s;
        if (!*s) return true;
        Pair p;
        while (*s && !IsBlank(*s) && *s != '=')
            p.key += *s++;
        while (IsBlank(*s))
            ++s;
        // Rejects a word with no equals sign, such as a bare `visible`, and a value with no key.
        if (*s != '=' || p.key.empty()) return false;
        ++s;
        // Blanks after the equals sign are skipped, so `label= size=5` gives label the value
        // "size=5". An empty value in mid-text needs quotes.
        while (IsBlank(*s))
            ++s;
        // Only the quote character that opened the value ends it; the other two kinds are ordinary
        // text inside.
        if (*s == '\'' || *s == '"' || *s == '`') {
            const char quote = *s++;
            for (;;) {
                // The text ended inside a quoted value.
                if (!*s) return false;
                if (*s == quote) {
                    // Looking one ahead stays in bounds, as the character after a quote is at
                    // worst the terminator.
                    if (s[1] != quote) break;
                    ++s;
                }
                p.value += *s++;
            }
            ++s;
        } else {
            while (*s && !IsBlank(*s))
                p.value += *s++;
        }
        out.push_back(std::move(p));
    }
}

// On false, the target is left unchanged. "1" and "0" matter because TwSetParam turns numbers into
// exactly these texts.
bool ParseBool(const std::string& v, bool* out) {
    const std::string l = Lower(v);
    if (l == "true" || l == "1") return *out = true, true;
    if (l == "false" || l == "0") return *out = false, true;
    return false;
}

// Returns how many leading integers were found, up to n. Text after them is ignored: "200 100 7"
// with n of 2 gives 200 and 100, and "12.5" with n of 1 gives 12.
int ParseInts(const std::string& v, int* out, int n) {
    const char* s = v.c_str();
    int k = 0;
    for (; k < n; ++k) {
        char* end = nullptr;
        const long x = std::strtol(s, &end, 10);
        if (end == s) break;
        out[k] = static_cast<int>(x);
        s = end;
    }
    return k;
}

// A bar parameter from a definition; false for an unknown key or a bad value.
bool BarParamApply(CTwBar& b, const std::string& key, const std::string& value) {
    // Keys match in any case. Each branch parses into locals first, so a bad value leaves the bar
    // as it was. The form `return x = value, true` assigns and reports success in one step.
    const std::string k = Lower(key);
    bool flag = false;
    int v[3] = {};
    if (k == "label") return b.label = value, true;
    if (k == "help") return b.help = value, true;
    if (k == "color") {
        // All three channels are required; each is then held to 0..255, so 300 becomes 255.
        if (ParseInts(value, v, 3) != 3) return false;
        for (int i = 0; i < 3; ++i)
            b.color[i] = std::clamp(v[i], 0, 255);
        return true;
    }
    if (k == "alpha") return ParseInts(value, v, 1) == 1 && (b.alpha = std::clamp(v[0], 0, 255), true);
    if (k == "text") {
        const std::string l = Lower(value);
        if (l != "dark" && l != "light") return false;
        return b.dark = l == "dark", true;
    }
    // Clearing placementSent makes the next BarDraw move the window. Without it, BarDraw would
    // copy the window's old place over the new numbers.
    if (k == "position")
        return ParseInts(value, v, 2) == 2 &&
               (b.position[0] = v[0], b.position[1] = v[1], b.placementSent = false, true);
    // A size below 1 is raised to 1 in each direction.
    if (k == "size")
        return ParseInts(value, v, 2) == 2 &&
               (b.size[0] = std::max(v[0], 1), b.size[1] = std::max(v[1], 1), b.placementSent = false, true);
    // Stored as given; BarDraw applies the lower limit.
    if (k == "valueswidth") return ParseInts(value, v, 1) == 1 && (b.valuesWidth = v[0], true);
    if (k == "refresh") {
        char* end = nullptr;
        const double r = std::strtod(value.c_str(), &end);
        return end != value.c_str() && (b.refresh = r, true);
    }
    // The two arrays run in step, and ParamRead repeats the same order. A new switch needs a place
    // in all of them and a larger loop bound.
    bool* switches[] = {&b.visible,   &b.iconified, &b.iconifiable, &b.movable,
                        &b.resizable, &b.alwaysTop, &b.alwaysBottom};
    const char* names[] = {"visible",   "iconified", "iconifiable", "movable",
                           "resizable", "alwaystop", "alwaysbottom"};
    for (int i = 0; i < 7; ++i)
        if (k == names[i]) {
            if (!ParseBool(value, &flag)) return false;
            *switches[i] = flag;
            // Index 1 is iconified. Its window may still be folded in ImGui, so reopening the bar
            // has to send the placement again.
            if (i == 1) b.placementSent = false;
            return true;
        }
    return false;
}

// The settings that TwDefine reaches through "GLOBAL" and TwSetParam through a null bar.
bool GlobalParamApply(const std::string& key, const std::string& value) {
    Library& L = Lib();
    const std::string k = Lower(key);
    int v[2] = {};
    bool flag = false;
    // Any text is accepted here; IconPlace only searches it for "right" and "top", hence the lower
    // case.
    if (k == "iconpos") return L.iconPosition = Lower(value), true;
    if (k == "iconalign") {
        const std::string l = Lower(value);
        if (l != "vertical" && l != "horizontal") return false;
        return L.iconAlign = l, true;
    }
    if (k == "iconmargin")
        return ParseInts(value, v, 2) == 2 && (L.iconMargin[0] = v[0], L.iconMargin[1] = v[1], true);
    // Held to 1..3, the three steps that TwDraw turns into font scales.
    if (k == "fontsize") return ParseInts(value, v, 1) == 1 && (L.fontSize = std::clamp(v[0], 1, 3), true);
    if (k == "fontresizable") return ParseBool(value, &flag) && (L.fontResizable = flag, true);
    return false;
}

// An entry's parameter from its definition. Unknown keys are kept out without failing the entry.
void EntryParamApply(Entry& e, const std::string& key, const std::string& value) {
    const std::string k = Lower(key);
    bool flag = false;
    // min and max raise their own flags because 0 is a valid limit. A number that cannot be read
    // counts as 0, and a bad switch value is ignored.
    if (k == "group")
        e.group = value;
    else if (k == "label")
        e.label = value;
    else if (k == "help")
        e.help = value;
    else if (k == "true")
        e.trueText = value;
    else if (k == "false")
        e.falseText = value;
    else if (k == "min")
        e.hasMin = true, e.min = std::strtod(value.c_str(), nullptr);
    else if (k == "max")
        e.hasMax = true, e.max = std::strtod(value.c_str(), nullptr);
    else if (k == "step")
        e.step = std::strtod(value.c_str(), nullptr);
    else if (k == "precision")
        e.precision = std::atoi(value.c_str());
    else if (k == "coloralpha" && ParseBool(value, &flag))
        e.colorAlpha = flag;
    else if (k == "showval" && ParseBool(value, &flag))
        e.showValue = flag;
}

// The bar a definition names: the longest bar name it starts with, followed by a blank or its end.
CTwBar* DefinedBar(const char*& s) {
    // Bar names may contain blanks, so whole names are compared instead of splitting off a word.
    // With bars "Main" and "Main View", the text "Main View alpha=90" picks the second, and s
    // moves on to " alpha=90".
    CTwBar* found = nullptr;
    size_t best = 0;
    for (const auto& b : Lib().bars) {
        const size_t n = b->name.size();
        // s[n] is read only after the comparison has shown that the text is at least n characters
        // long.
        if (n > best && std::strncmp(s, b->name.c_str(), n) == 0 && (IsBlank(s[n]) || !s[n])) {
            found = b.get();
            best = n;
        }
    }
    // With no match this adds 0, so TwDefine can test the same text for "GLOBAL".
    s += best;
    return found;
}

// The gate for adding entries; it records which of the two checks failed.
bool Known(const TwBar* bar) {
    if (!Lib().initialised) return Fail("library not initialised"), false;
    if (!BarLive(bar)) return Fail("unknown bar"), false;
    return true;
}

// The entry is a private copy until the final push_back, so a failure at any check leaves the bar
// unchanged.
int AddEntry(TwBar* bar, Entry e, const char* definition) {
    if (!Known(bar)) return 0;
    if (e.name.empty()) return Fail("entry without a name"), 0;
    // Names must be unique in a bar: Widget builds its ImGui identity from them and EntryRect
    // looks entries up by them.
    for (const Entry& old : bar->entries)
        if (old.name == e.name) return Fail("an entry of that name exists"), 0;
    std::vector<Pair> pairs;
    // A null definition is allowed and keeps the defaults.
    if (definition && !ParsePairs(definition, pairs)) return Fail("bad definition"), 0;
    for (const Pair& p : pairs)
        EntryParamApply(e, p.key, p.value);
    // Growing the vector can move the entries, so pointers to them must not be kept across an add.
    bar->entries.push_back(std::move(e));
    return 1;
}

// Values of a readable parameter: numbers, or a text.
bool ParamRead(const TwBar* bar, const char* varName, const std::string& k, std::vector<double>& numbers,
               std::string& text, bool* isText) {
    const Library& L = Lib();
    *isText = false;
    // varName is taken as a group name and "opened" is its one parameter. A group nobody has
    // touched reads as 1, and looking it up adds nothing to the map.
    if (varName) {
        if (!bar || k != "opened") return false;
        auto it = bar->groupOpened.find(varName);
        numbers = {it == bar->groupOpened.end() || it->second ? 1.0 : 0.0};
        return true;
    }
    if (!bar) {
        // The comma passes on the value of `*isText = true`, so one statement stores the text,
        // marks it and returns true. k must already be lower case, which TwGetParam sees to.
        if (k == "iconpos") return text = L.iconPosition, *isText = true;
        if (k == "iconalign") return text = L.iconAlign, *isText = true;
        if (k == "iconmargin") return numbers = {double(L.iconMargin[0]), double(L.iconMargin[1])}, true;
        if (k == "fontsize") return numbers = {double(L.fontSize)}, true;
        if (k == "fontresizable") return numbers = {L.fontResizable ? 1.0 : 0.0}, true;
        return false;
    }
    if (k == "label") return text = bar->label, *isText = true;
    if (k == "help") return text = bar->help, *isText = true;
    if (k == "text") return text = bar->dark ? "dark" : "light", *isText = true;
    if (k == "color")
        return numbers = {double(bar->color[0]), double(bar->color[1]), double(bar->color[2])}, true;
    if (k == "alpha") return numbers = {double(bar->alpha)}, true;
    if (k == "position") return numbers = {double(bar->position[0]), double(bar->position[1])}, true;
    if (k == "size") return numbers = {double(bar->size[0]), double(bar->size[1])}, true;
    if (k == "valueswidth") return numbers = {double(bar->valuesWidth)}, true;
    if (k == "refresh") return numbers = {bar->refresh}, true;
    // Same order as the switches in BarParamApply.
    const bool switches[] = {bar->visible,   bar->iconified, bar->iconifiable, bar->movable,
                             bar->resizable, bar->alwaysTop, bar->alwaysBottom};
    const char* names[] = {"visible",   "iconified", "iconifiable", "movable",
                           "resizable", "alwaystop", "alwaysbottom"};
    for (int i = 0; i < 7; ++i)
        if (k == names[i]) return numbers = {switches[i] ? 1.0 : 0.0}, true;
    return false;
}

} // namespace

// A null or deleted bar counts as 0 entries.
int EntryCount(const TwBar* bar) {
    return BarLive(bar) ? static_cast<int>(bar->entries.size()) : 0;
}

// Gives pixels from the last TwDraw. The four outputs are written only when the result is true.
bool EntryRect(const TwBar* bar, const char* name, float* x0, float* y0, float* x1, float* y1) {
    if (!BarLive(bar) || !name) return false;
    for (const Entry& e : bar->entries)
        if (e.name == name && e.drawn) {
            *x0 = e.x0, *y0 = e.y0, *x1 = e.x1, *y1 = e.y1;
            return true;
        }
    return false;
}

} // namespace tw

using tw::Lib;

// Both arguments are unused: the graphics side comes in through RendererSet.
int TwInit(ETwGraphAPI, void*) {
    tw::Library& L = Lib();
    if (L.initialised) return tw::Fail("already initialised"), 0;
    // Starts from defaults, window size included, so TwWindowSize has to follow TwInit.
    L = tw::Library{};
    L.initialised = true;
    auto help = std::make_unique<CTwBar>();
    // TwNewBar refuses names in use, so this one is taken from the start.
    help->name = help->label = "TW_HELP";
    help->help = "Help and shortcuts";
    help->iconified = true;
    // This must be the first bar pushed: TwDraw, TwDeleteBar and TwDeleteAllBars all treat index 0
    // as the help bar.
    L.bars.push_back(std::move(help));
    tw::DrawStart();
    return 1;
}

int TwTerminate() {
    tw::Library& L = Lib();
    if (!L.initialised) return tw::Fail("not initialised"), 0;
    tw::DrawStop();
    // Replacing the Library frees the bars, so TwBar pointers from before this call are dead.
    L = tw::Library{};
    return 1;
}

int TwWindowSize(int width, int height) {
    tw::Library& L = Lib();
    if (!L.initialised) return tw::Fail("not initialised"), 0;
    // Negative sizes are stored as 0.
    L.windowWidth = std::max(width, 0);
    L.windowHeight = std::max(height, 0);
    return 1;
}

TwBar* TwNewBar(const char* name) {
    tw::Library& L = Lib();
    if (!L.initialised) return tw::Fail("not initialised"), nullptr;
    // "GLOBAL" is refused because TwDefine looks for bar names first, and such a bar would hide
    // the library's own settings.
    if (!name || !*name || std::strcmp(name, "GLOBAL") == 0) return tw::Fail("bad bar name"), nullptr;
    for (const auto& b : L.bars)
        if (b->name == name) return tw::Fail("a bar of that name exists"), nullptr;
    auto bar = std::make_unique<CTwBar>();
    bar->name = bar->label = name;
    // Each new bar a little below and right of the one before, as a stack of panels.
    const int n = static_cast<int>(L.bars.size());
    // n counts the help bar, so the first added bar has n = 1 and lands at 16, the second at 40
    // and the eighth at 184; the ninth starts again at 16.
    bar->position[0] = bar->position[1] = 16 + 24 * ((n - 1) % 8);
    L.bars.push_back(std::move(bar));
    // The vector holds owning pointers, so the returned address stays the same when more bars are
    // added.
    return L.bars.back().get();
}

int TwDeleteBar(TwBar* bar) {
    tw::Library& L = Lib();
    // The order matters: bars[0] exists only once the library is initialised. The help bar cannot
    // be deleted.
    if (!L.initialised || !tw::BarLive(bar) || bar == L.bars[0].get()) return tw::Fail("unknown bar"), 0;
    // BarLive has just found the bar, so the search cannot come back empty-handed.
    L.bars.erase(std::find_if(L.bars.begin(), L.bars.end(), [&](const auto& b) { return b.get() == bar; }));
    return 1;
}

int TwDeleteAllBars() {
    tw::Library& L = Lib();
    if (!L.initialised) return tw::Fail("not initialised"), 0;
    // Keeps the help bar and destroys the others.
    L.bars.resize(1);
    return 1;
}

// Includes the help bar, so added bars have indices 1 to count - 1. It is 0 before TwInit.
int TwGetBarCount() {
    return static_cast<int>(Lib().bars.size());
}

// The text belongs to the bar and goes away with it.
const char* TwGetBarName(const TwBar* bar) {
    return tw::BarLive(bar) ? bar->name.c_str() : nullptr;
}

TwBar* TwGetBarByIndex(int index) {
    tw::Library& L = Lib();
    return index >= 0 && index < static_cast<int>(L.bars.size()) ? L.bars[index].get() : nullptr;
}

// Picks the target from the start of the text, then applies the pairs that follow, as in "GLOBAL
// iconalign=horizontal".
int TwDefine(const char* definition) {
    tw::Library& L = Lib();
    if (!L.initialised) return tw::Fail("not initialised"), 0;
    if (!definition) return tw::Fail("no definition"), 0;
    const char* s = definition;
    while (tw::IsBlank(*s))
        ++s;
    bool global = false;
    CTwBar* bar = tw::DefinedBar(s);
    if (!bar) {
        // The check of the seventh character keeps a word such as "GLOBALS" from matching.
        if (std::strncmp(s, "GLOBAL", 6) != 0 || (s[6] && !tw::IsBlank(s[6])))
            return tw::Fail("unknown bar"), 0;
        global = true;
        s += 6;
    }
    std::vector<tw::Pair> pairs;
    if (!tw::ParsePairs(s, pairs)) return tw::Fail("bad definition"), 0;
    // One bad pair does not stop the rest, so a result of 0 can still mean that the other
    // parameters were applied.
    int ok = 1;
    for (const tw::Pair& p : pairs)
        if (!(global ? tw::GlobalParamApply(p.key, p.value) : tw::BarParamApply(*bar, p.key, p.value))) {
            tw::Fail("unknown parameter or bad value");
            ok = 0;
        }
    return ok;
}

// Fetches the value as numbers or text through ParamRead, then converts it to the type the caller
// asked for.
int TwGetParam(TwBar* bar, const char* varName, const char* paramName, ETwParamValueType type,
               unsigned int count, void* values) {
    tw::Library& L = Lib();
    if (!L.initialised || !paramName || !values || count == 0) return tw::Fail("bad call"), 0;
    if (bar && !tw::BarLive(bar)) return tw::Fail("unknown bar"), 0;
    std::vector<double> numbers;
    std::string text;
    bool isText = false;
    if (!tw::ParamRead(bar, varName, tw::Lower(paramName), numbers, text, &isText))
        return tw::Fail("unknown parameter"), 0;
    if (type == TW_PARAM_CSTRING) {
        // Numbers are joined with blanks, so a position of 16 and 40 reads as "16 40", the form
        // that definitions accept.
        if (!isText) {
            char buffer[64] = {};
            for (size_t i = 0; i < numbers.size(); ++i) {
                char one[24];
                std::snprintf(one, sizeof one, i ? " %g" : "%g", numbers[i]);
                std::strncat(buffer, one, sizeof buffer - std::strlen(buffer) - 1);
            }
            text = buffer;
        }
        char* out = static_cast<char*>(values);
        // count includes the terminator: longer text is cut to fit, and a count of 1 yields an
        // empty string.
        const size_t n = std::min<size_t>(text.size(), count - 1);
        std::memcpy(out, text.data(), n);
        out[n] = 0;
        return 1;
    }
    if (isText) return tw::Fail("text parameter"), 0;
    // Writes the smaller of what was asked for and what exists: a count of 4 for a position gives
    // 2 values, a count of 1 just the first.
    const unsigned n = std::min<unsigned>(count, static_cast<unsigned>(numbers.size()));
    for (unsigned i = 0; i < n; ++i) {
        // The integer form drops the fraction, so the default refresh of 0.2 reads as 0.
        if (type == TW_PARAM_INT32)
            static_cast<int32_t*>(values)[i] = static_cast<int32_t>(numbers[i]);
        else if (type == TW_PARAM_FLOAT)
            static_cast<float*>(values)[i] = static_cast<float>(numbers[i]);
        else
            static_cast<double*>(values)[i] = numbers[i];
    }
    return static_cast<int>(n);
}

// Turns the values into definition text and sends it through the same appliers as TwDefine. For
// TW_PARAM_CSTRING the text must end in a zero, as count does not limit it.
int TwSetParam(TwBar* bar, const char* varName, const char* paramName, ETwParamValueType type,
               unsigned int count, const void* values) {
    tw::Library& L = Lib();
    if (!L.initialised || !paramName || !values || count == 0) return tw::Fail("bad call"), 0;
    if (bar && !tw::BarLive(bar)) return tw::Fail("unknown bar"), 0;
    std::string text;
    if (type == TW_PARAM_CSTRING) {
        text = static_cast<const char*>(values);
    } else {
        for (unsigned i = 0; i < count; ++i) {
            const double v = type == TW_PARAM_INT32   ? static_cast<const int32_t*>(values)[i]
                             : type == TW_PARAM_FLOAT ? static_cast<const float*>(values)[i]
                                                      : static_cast<const double*>(values)[i];
            char one[32];
            // 17 digits bring a double back exactly, and whole numbers print without a point: 1
            // gives "1", which ParseBool accepts, and 10 with 20 gives "10 20" for ParseInts.
            std::snprintf(one, sizeof one, "%s%.17g", i ? " " : "", v);
            text += one;
        }
    }
    if (varName) {
        bool open = false;
        if (!bar || tw::Lower(paramName) != "opened" || !tw::ParseBool(text, &open))
            return tw::Fail("bad parameter"), 0;
        // The group need not exist yet; BarDraw uses the stored state once an entry belongs to it.
        bar->groupOpened[varName] = open;
        return 1;
    }
    const bool ok = bar ? tw::BarParamApply(*bar, paramName, text) : tw::GlobalParamApply(paramName, text);
    return ok ? 1 : (tw::Fail("unknown parameter or bad value"), 0);
}

int TwAddVarRW(TwBar* bar, const char* name, ETwType type, void* var, const char* definition) {
    tw::Entry e;
    // A null name becomes an empty one, which AddEntry rejects.
    e.name = name ? name : "";
    e.type = type;
    e.var = var;
    // The address is kept and read again on later draws, so an entry without one is refused.
    if (!var) return tw::Fail("no variable"), 0;
    return tw::AddEntry(bar, std::move(e), definition);
}

int TwAddVarRO(TwBar* bar, const char* name, ETwType type, void* var, const char* definition) {
    tw::Entry e;
    e.name = name ? name : "";
    e.type = type;
    e.var = var;
    // Widget draws the entry disabled and does not write to the host's variable.
    e.readOnly = true;
    if (!var) return tw::Fail("no variable"), 0;
    return tw::AddEntry(bar, std::move(e), definition);
}

int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* clientData,
                const char* definition) {
    tw::Entry e;
    e.name = name ? name : "";
    e.button = true;
    // With no callback there is nothing to press, so Widget shows the label as text.
    e.readOnly = callback == nullptr;
    e.callback = callback;
    e.clientData = clientData;
    return tw::AddEntry(bar, std::move(e), definition);
}

int TwAddSeparator(TwBar* bar, const char* name, const char* definition) {
    tw::Entry e;
    e.name = name ? name : "";
    e.separator = true;
    if (e.name.empty()) {
        // An unnamed separator takes a name of its own, so several can sit in one bar.
        static unsigned anonymous = 0;
        // The counter is shared by all bars and keeps running across TwTerminate; the names only
        // have to differ within one bar.
        e.name = "__separator_" + std::to_string(anonymous++);
    }
    return tw::AddEntry(bar, std::move(e), definition);
}
