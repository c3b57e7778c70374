// The key table: key states fed by the window procedure, the key queries and auto-repeat, and
// typed characters.
#include "core/globals.h"
#include "input/services.h"
#include "ke2_input.h"

#include <array>

// Keeps one record per virtual key, changed by key-down and key-up messages and read by the
// queries. KeyFind is the way in for both sides, going from key code to record through an index
// array. A press sets a held flag and a click flag; iKeyClick uses up the click, while iKeyDown
// only looks. iTypedChar scans the whole table and keeps its own marks of presses already
// returned, so typing and clicking do not consume each other's input. KeyTableCreate has to run
// before any of it has an effect.
std::vector<KeyRecord> gKeyTable;
MouseButtonRecord gMouseButtonTable[3];

namespace {

// Two alphabetical groups of virtual-key names, then the generic modifiers. iTypedChar lets the
// last held key in this order win, so the order is kept.
constexpr int kKeyCodes[] = {
    193, 194, 107, 246, 8,   3,   12,  247, 110, 111, 249, 27,  43,  248, 230, 227, 48,  49,  50,  51,
    52,  53,  54,  55,  56,  57,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,
    79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  106, 252, 96,  97,  98,  99,  100, 101,
    102, 103, 104, 105, 186, 226, 191, 192, 219, 220, 221, 222, 223, 240, 243, 225, 245, 254, 188, 242,
    239, 244, 241, 149, 147, 150, 148, 234, 189, 235, 236, 237, 190, 187, 233, 238, 253, 231, 250, 229,
    13,  41,  108, 32,  109, 9,   251, 255, 30,  93,  166, 171, 167, 172, 168, 170, 169, 20,  28,  46,
    40,  35,  112, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 113, 131, 132, 133, 134, 135, 114,
    115, 116, 117, 118, 119, 120, 24,  47,  36,  228, 45,  23,  21,  25,  182, 183, 180, 181, 1,   162,
    37,  164, 160, 91,  4,   176, 179, 177, 178, 31,  34,  29,  144, 146, 19,  42,  33,  2,   163, 39,
    165, 161, 92,  145, 95,  44,  38,  174, 173, 175, 5,   6,   16,  17,  18};
// Loops up to kKeyTableSize index kKeyCodes, gKeyTable and gTypedReported alike, so a code added
// to the list needs the size changed with it.
static_assert(std::size(kKeyCodes) == kKeyTableSize);

constexpr int kShift = 16, kEnter = 13, kBackspace = 8;
// While any of these is held iTypedChar returns 0, so a shortcut such as Ctrl+C types nothing.
// Shift is left out because it only changes the character.
constexpr int kBlockingKeys[] = {162, 163, 17, 164, 165, 91,  92,  38,  40,  37,  39,  27,  36,  45,  46, 35,
                                 33,  34,  3,  112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123};

bool gKeyTableBuilt = false;
// Indexed by table position, not by key code. An entry is true while a held press has already been
// returned by iTypedChar(true).
std::array<bool, kKeyTableSize> gTypedReported{};
// Table index of each code (codes run 1..255), -1 for codes not in the table.
std::array<int, 256> gKeyIndex{};

// Turns the list into a lookup by code at compile time, so the scan in iTypedChar tests each key
// with one array read.
constexpr std::array<bool, 256> BlockingTable() {
    std::array<bool, 256> t{};
    for (int c : kBlockingKeys)
        t[c] = true;
    return t;
}
constexpr std::array<bool, 256> kBlocking = BlockingTable();

// Drops an untaken click along with the held flag, so a press must be queried before its release
// arrives to count as a click.
void KeyRelease(KeyRecord& k) {
    k.down = 0;
    k.clicked = 0;
    k.Reset();
}

// The punctuation and keypad keys: code, character without Shift, with Shift.
constexpr int kTypedKeys[][3] = {{106, 42, 42},  {107, 43, 43},  {109, 45, 45},  {110, 46, 46},
                                 {111, 47, 47},  {186, 59, 58},  {187, 61, 43},  {188, 44, 60},
                                 {189, 45, 95},  {190, 46, 62},  {191, 47, 63},  {192, 96, 126},
                                 {219, 91, 123}, {220, 92, 124}, {221, 93, 125}, {222, 39, 34}};

// Maps a key code to a character by fixed tables; Caps Lock and the user's keyboard layout play no
// part. Code 65 gives 97 (a), or 65 (A) with Shift. Code 49 gives 49 (1), or 33 (!) with Shift.
// Keypad code 100 gives 52 (4). Tab is returned as a space, and a code no rule covers comes back
// unchanged.
int TypedCharacter(int code, bool shift) {
    // Indexed by digit, so the first entry belongs to the 0 key.
    static constexpr int kShiftedDigits[] = {41, 33, 64, 35, 36, 37, 94, 38, 42, 40};
    if (code == 9) return 32;
    if (code >= 48 && code <= 57) return shift ? kShiftedDigits[code - 48] : code;
    if (code >= 65 && code <= 90) return shift ? code : code + 32;
    if (code >= 96 && code <= 105) return code - 48;
    for (const auto& k : kTypedKeys)
        if (k[0] == code) return shift ? k[2] : k[1];
    return code;
}

} // namespace

void KeyTableCreate() {
    gKeyTable.assign(kKeyTableSize, KeyRecord{});
    // Codes without a record must read as -1; a default of 0 would make them all resolve to the
    // first key.
    gKeyIndex.fill(-1);
    for (int i = 0; i < kKeyTableSize; ++i) {
        gKeyTable[i].code = kKeyCodes[i];
        gKeyIndex[kKeyCodes[i]] = i;
    }
    gTypedReported.fill(false);
    gMouseButtonTable[0] = {1, 0, 0};
    gMouseButtonTable[1] = {2, 0, 0};
    gMouseButtonTable[2] = {4, 0, 0};
    // Set last, once records and index agree, because KeyFind relies on both when this is true.
    gKeyTableBuilt = true;
}

void KeyTableFree() {
    gKeyTable.clear();
    gKeyTable.shrink_to_fit();
    gKeyIndex.fill(-1);
    for (MouseButtonRecord& b : gMouseButtonTable)
        b = MouseButtonRecord{};
    gKeyTableBuilt = false;
}

// The range test comes before the array read because game code can pass any integer. The pointer
// goes into gKeyTable and is dead after KeyTableCreate or KeyTableFree.
KeyRecord* KeyFind(int virtualKey) {
    if (!gKeyTableBuilt || virtualKey < 0 || virtualKey > 255) return nullptr;
    const int i = gKeyIndex[virtualKey];
    return i < 0 ? nullptr : &gKeyTable[i];
}

// Releases all keys and mouse buttons at once. The typed marks are left alone; iTypedChar clears
// them when it next sees those keys up.
void KeyStatesReset() {
    if (!gKeyTableBuilt) return;
    for (KeyRecord& k : gKeyTable)
        KeyRelease(k);
    for (MouseButtonRecord& b : gMouseButtonTable)
        b.down = b.clicked = 0;
}

// Windows repeats key-down messages while a key is held. Ignoring them here keeps one physical
// press to one click.
void KeyDownHandle(int virtualKey) {
    KeyRecord* k = KeyFind(virtualKey);
    if (!k || k->down || k->clicked) return;
    k->down = 1;
    k->clicked = 1;
}

void KeyUpHandle(int virtualKey) {
    KeyRecord* k = KeyFind(virtualKey);
    if (k && k->down) KeyRelease(*k);
}

// Needs no built check: after KeyTableFree the size is 0 and the pass gets no records. The two
// passes below work the same way.
void KeyTimersPrevStore() {
    AutoRepeatPrevStore(gKeyTable.data(), static_cast<int>(gKeyTable.size()));
}

void KeyTimersAdvance(float step) {
    AutoRepeatAdvance(gKeyTable.data(), static_cast<int>(gKeyTable.size()), step);
}

void KeyTimersInterpolate(float alpha) {
    AutoRepeatInterpolate(gKeyTable.data(), static_cast<int>(gKeyTable.size()), alpha);
}

bool iKeyDown(int code) {
    const KeyRecord* k = KeyFind(code);
    return k && k->down;
}

// The first caller takes the click, and further calls return false until the key is released and
// pressed again.
bool iKeyClick(int code) {
    KeyRecord* k = KeyFind(code);
    if (!k || !k->clicked) return false;
    k->clicked = 0;
    return true;
}

// Depends on the held flag alone and leaves the click for iKeyClick.
bool iKeyClickAutoRepeat(int code, float firstDelay, float interval) {
    KeyRecord* k = KeyFind(code);
    return k && k->down && k->Fire(firstDelay, interval);
}

// Returns a character code, -1 for Enter, -2 for Backspace or 0 for nothing. With once set a held
// key is returned a single time per press; otherwise it is returned on each call.
int iTypedChar(bool once) {
    if (!gKeyTableBuilt) return 0;
    bool shift = false;
    int pending = 0;
    for (int i = 0; i < kKeyTableSize; ++i) {
        const KeyRecord& k = gKeyTable[i];
        if (k.code == kShift && k.down) shift = true;
        if (k.code == kEnter || k.code == kBackspace) {
            if (k.down && !gTypedReported[i]) {
                // Backspace stands before Enter in the table, so with both newly held Enter
                // overwrites it and -1 is returned.
                pending = k.code == kEnter ? -1 : -2;
                if (once) gTypedReported[i] = true;
            } else if (!k.down) {
                gTypedReported[i] = false;
            }
        }
        if (kBlocking[k.code] && k.down) return 0;
    }
    // Returned only after the full scan, since a blocking key later in the table must still be
    // able to force 0.
    if (pending) return pending;
    int result = 0;
    for (int i = 0; i < kKeyTableSize; ++i) {
        const KeyRecord& k = gKeyTable[i];
        // Shift must be skipped, or holding it alone would return its own code 16 as a character.
        if (k.code == kShift) continue;
        if (!k.down) {
            gTypedReported[i] = false;
        } else if (!gTypedReported[i]) {
            result = TypedCharacter(k.code, shift);
            // Marks each new key, though only the last is returned: a and b pressed before the
            // same call give 98, and 97 does not follow later.
            if (once) gTypedReported[i] = true;
        }
    }
    return result;
}
