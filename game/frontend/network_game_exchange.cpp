// The per-tick exchange over the slot map: the host sends its own bike, every AI record (the
// other players' bikes relayed) and the session values to every client; a client sends its own
// bike. Values are queued on change against the last-sent copies, positions on every slow tick.
// Every value read from the library is checked before a bike or the session takes it.
#include "frontend/network_game.h"

#include "KestraneEngine2_RakNet.h"
#include "frontend/settings_file.h"
#include "frontend/upgrades.h"
#include "presentation/post_process.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/race_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace drovane {

// The heartbeat last read from each client slot, and whether the latest read differed from the one
// before. NetServerReceive takes a client's motion, colour, energy and counts when it differed.
extern int gNetServerHeartbeats[kNetMaxClients];
extern uint8_t gNetServerHeartbeatChanged[kNetMaxClients];
// The host's slow toggle as this client last saw it; a received value that differs marks a new
// snapshot in NetClientReceive.
extern int gNetLastSlowToggle;

namespace {

constexpr float kWorldLimit = 1.0e6f;    // received locations beyond this are refused
constexpr float kSpeedLimit = 1.0e4f;    // speed and steer
constexpr float kEnergyLimit = 1.0e6f;
constexpr int kCountLimit = 1 << 20;     // kills and deaths
// Each of these blocks is 41 slots wide (20 to 60, 61 to 101 and so on), so it carries the AI
// records as well as the players. Drifting is handled apart: its block runs from 266 to 276 and
// carries players.
constexpr int kPerBikeIntBlocks[] = {kNetIntDriveState, kNetIntPrimaryFiring, kNetIntSecondaryEvent,
                                     kNetIntLockTarget, kNetIntUtility,       kNetIntRegenCause};

// --- Checks of received values --------------------------------------------------------------------

void IntIn(int& field, int value, int lo, int hi) {
    // A value out of range is dropped, not clamped: with lo 0 and hi 1, a received 7 leaves the
    // field as it was.
    if (value >= lo && value <= hi) field = value;
}

bool Finite(float v, float limit) {
    // NaN and the infinities fail the first test; the limit then holds for both signs.
    return std::isfinite(v) && std::fabs(v) <= limit;
}

void FloatIn(float& field, float value, float limit) {
    if (Finite(value, limit)) field = value;
}

void Vec3In(float field[3], const D3DXVECTOR3& v, float limit) {
    // All three components must pass before one is stored, so a bad one cannot leave a point mixed
    // from old and new coordinates.
    if (Finite(v.x, limit) && Finite(v.y, limit) && Finite(v.z, limit)) {
        field[0] = v.x;
        field[1] = v.y;
        field[2] = v.z;
    }
}

void QuatIn(float field[4], const D3DXQUATERNION& q) {
    if (!Finite(q.x, 2.0f) || !Finite(q.y, 2.0f) || !Finite(q.z, 2.0f) || !Finite(q.w, 2.0f)) return;
    // A rotation needs unit length. Small drift is scaled away, so (0, 0, 0, 1.2) is stored as (0,
    // 0, 0, 1), while a length outside 0.5 to 1.5 is refused. That also keeps the divisions below
    // away from zero.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.5f || length > 1.5f) return;
    field[0] = q.x / length;
    field[1] = q.y / length;
    field[2] = q.z / length;
    field[3] = q.w / length;
}

std::string NameIn(const std::string& name) {
    return NetTextAsData(name.c_str(), kNetNameMax);
}

// Ids are matched one by one against the named tracks, so the check does not depend on them being
// consecutive.
bool TrackIdValid(int t) {
    return t == kTrackMenu || t == kTrackZezev || t == kTrackSilence || t == kTrackPhantom || t == kTrackRez;
}

// --- The fields each block carries ----------------------------------------------------------------

int& BlockField(BikeRecord& r, int32_t& controlState, int32_t& drifting, int block) {
    switch (block) {
    case kNetIntDriveState: return controlState;
    case kNetIntPrimaryFiring: return r.netPrimaryFiring;
    case kNetIntSecondaryEvent: return r.netSecondaryEvent;
    case kNetIntLockTarget: return r.netLockTarget;
    case kNetIntUtility: return r.netUtility;
    case kNetIntRegenCause: return r.regenCause;
    default: return drifting;
    }
}

int PlayerBlockValue(int block) {
    return BlockField(gPlayerBike, gPlayerBike.controlState, gPlayerBike.driftingInt, block);
}

int& AIBlockField(AIBikeRecord& r, int block) {
    return BlockField(r, r.controlState, r.netDriftingInt, block);
}

// A received block value into an AI record, within the block's range.
void AIBlockIn(AIBikeRecord& r, int block, int value) {
    // The starting range of 0 to 1 is the one primary firing uses; the cases widen it for the
    // other blocks.
    int lo = 0, hi = 1;
    switch (block) {
    case kNetIntDriveState: lo = kBikeBrake, hi = kBikeBoost; break;
    case kNetIntSecondaryEvent: lo = -2, hi = kLancerRail; break;
    // The upper end is the player's own bike index, which follows the AI records: with 5 of them,
    // targets -1 to 5 pass.
    case kNetIntLockTarget: lo = -1, hi = std::clamp(gAICount, 0, kMaxBikes - 1); break;
    case kNetIntUtility: lo = kUtilityNone, hi = kWarp; break;
    case kNetIntRegenCause: lo = kRegenNone, hi = kRegenPad; break;
    default: break;
    }
    IntIn(AIBlockField(r, block), value, lo, hi);
}

int AIRecords() {
    // A loop bound for the AI records; a negative count gives 0 and so no passes.
    return std::clamp(gAICount, 0, kAIBikeSlots);
}

int PlayerBike() {
    // The player's bike follows the AI records in the per-bike tables: with 5 AI records they take
    // indexes 0 to 4 and the player takes 5.
    return std::clamp(gAICount, 0, kMaxBikes - 1);
}

// A received position into a bike's place; 0 (nothing received yet) or out of range keeps its own.
void PositionIn(int bike, int value) {
    if (value < 1 || value > kMaxBikes) return;
    // Both tables are written together so that they keep matching for this bike. Places count from
    // 1 and the second table from 0: bike 2 in place 1 gives gBikePosition[2] = 1 and
    // gBikeAtPosition[0] = 2.
    gBikePosition[bike] = value;
    gBikeAtPosition[value - 1] = bike;
}

int EnergyAsInt(float energy) {
    // The cast drops the fraction, so a fall from 87.9 to 87.2 stays 87 and queues nothing.
    // Clamping first keeps the cast within int range, and a non-finite energy goes out as 0.
    return std::isfinite(energy) ? static_cast<int>(std::clamp(energy, -kEnergyLimit, kEnergyLimit)) : 0;
}

int PlayerUpgrade(int k) {
    return gUpgradeTables[k].bikeLevel[std::clamp(gAICount, 0, kMaxBikes - 1)];
}

// --- Host side --------------------------------------------------------------------------------------

struct HostClients {
    // The first count entries are active client slots, packed together: with clients 0 and 3
    // connected they are 0 and 3, and count is 2.
    int slots[kNetMaxClients];
    int count = 0;
};
HostClients gHostClients;

// Rebuilds the list from the library's view. The Host functions below queue to whatever it holds,
// so it has to run before them in each send.
void HostClientsFind() {
    gHostClients.count = 0;
    for (int c = 0; c < kNetMaxClients; ++c)
        if (iNetServerConnectedClientIsActive(c)) gHostClients.slots[gHostClients.count++] = c;
}

bool SentIntChanged(int index, int value) {
    // There is one last-sent copy per slot index, not one per client, and calling this already
    // records the value as sent. A caller that gets true must therefore queue the value, or the
    // change is lost.
    if (gNetSentInts[index] == value) return false;
    gNetSentInts[index] = value;
    return true;
}

void HostInt(int value, int index) {
    for (int i = 0; i < gHostClients.count; ++i)
        iNetServerValueIntSet(value, index, gHostClients.slots[i]);
}

void HostIntOnChange(int value, int index) {
    if (SentIntChanged(index, value)) HostInt(value, index);
}

void HostString(const std::string& value, int index) {
    for (int i = 0; i < gHostClients.count; ++i)
        iNetServerValueStringSet(value, index, gHostClients.slots[i]);
}

void HostColourOnChange(const float colour[3], int bike, int index) {
    // The copy is found by bike row (0 for the host, i + 1 for record i), while index is the vec3
    // slot the colour travels in.
    float* sent = gNetSentColours[bike];
    if (sent[0] == colour[0] && sent[1] == colour[1] && sent[2] == colour[2]) return;
    std::memcpy(sent, colour, sizeof(float) * 3);
    D3DXVECTOR3 v(colour[0], colour[1], colour[2]);
    for (int i = 0; i < gHostClients.count; ++i)
        iNetServerValueVec3Set(&v, index, gHostClients.slots[i]);
}

void HostMotion(const BikeRecord& r, float steer, int index) {
    // Steer goes in x and speed in y; both receive functions unpack them in that order.
    D3DXVECTOR2 motion(steer, r.speed);
    // For a relayed bike this is the location the host itself currently has, not the
    // netTargetLocation received from its client.
    D3DXVECTOR3 location(r.location[0], r.location[1], r.location[2]);
    D3DXQUATERNION orientation(r.orientation[0], r.orientation[1], r.orientation[2], r.orientation[3]);
    for (int i = 0; i < gHostClients.count; ++i) {
        const int c = gHostClients.slots[i];
        iNetServerValueVec2Set(&motion, index, c);
        iNetServerValueVec3Set(&location, index, c);
        iNetServerValueQuatSet(&orientation, index, c);
    }
}

// --- Client side --------------------------------------------------------------------------------------

// The client's machine id, or -1 while it has no slot the tables can hold.
int ClientMachineId() {
    // The raw id is stored even when it is out of range, so users of gNetMachineId must check it
    // themselves, as NetClientPositionsApply does.
    gNetMachineId = iNetClientMachineId();
    return gNetMachineId >= 0 && gNetMachineId < kNetMaxClients ? gNetMachineId : -1;
}

void ClientIntOnChange(int value, int index) {
    // This uses the same last-sent table as the host side, indexed by the same slot numbers.
    if (SentIntChanged(index, value)) iNetClientValueIntSet(value, index);
}

int ClientInt(int index, int machineId, int fallback = 0) {
    // The variable starts at the fallback, so that value is returned if the library writes nothing
    // into it.
    int v = fallback;
    iNetClientValueIntReceive(v, index, machineId);
    return v;
}

} // namespace

// Queues changed values for every active client and finishes with a single broadcast. Player index
// 0 is the host's own bike and 1 + i is AI record i, which for the first records is client i.
void NetServerSend() {
    HostClientsFind();
    // 1. Names.
    if (gNetSentNames[0] != gPlayerName) {
        // The name is sent as it stands; NameIn trims it on the receiving side.
        gNetSentNames[0] = gPlayerName;
        HostString(gNetSentNames[0], 0);
    }
    for (int i = 0; i < kNetMaxClients; ++i)
        if (gNetSentNames[i + 1] != gNetPlayerNames[i + 1]) {
            gNetSentNames[i + 1] = gNetPlayerNames[i + 1];
            HostString(gNetSentNames[i + 1], i + 1);
        }
    // 2. Slow tick.
    bool slow = false;
    if (gNetTick >= gNetSendInterval) {
        // The flip between 0 and 1 is the signal itself: a client that sees it change reads the
        // slow values queued further down. With an interval of 3 it flips once gNetTick reaches 3,
        // and the count restarts.
        gNetSlowToggle = 1 - gNetSlowToggle;
        gNetTick = 0;
        HostInt(gNetSlowToggle, kNetIntSlowToggle);
        slow = true;
    }
    // 3. Session values.
    const int session[] = {gNetSendInterval, gAICountSelected, gAIDifficulty,    gNetPlayerCount, gNetRaceState,
                           gSpeedClass,      gGameModeSelected, gTrackSelected, gTrackReverse};
    // The array order must follow the enum from slot 10 to slot 18: entry 4, the race state, lands
    // in slot 14.
    for (int i = 0; i < 9; ++i)
        HostIntOnChange(session[i], kNetIntSendInterval + i);
    // The time goes out on each slow tick without a comparison against the last-sent copy.
    if (slow) HostInt(gRaceTimeRemaining, kNetIntTimeRemaining);
    // 4. Ready flags.
    HostIntOnChange(gNetReady, kNetIntReady);
    for (int i = 0; i < kNetMaxClients; ++i)
        HostIntOnChange(gNetPlayerReady[i + 1], kNetIntReady + 1 + i);
    // 5. Per-bike ints.
    const int records = AIRecords();
    // The drifting, kills and deaths blocks are 11 slots wide, so their loops stop at the player
    // count. With 8 clients the last drifting slot is 274, short of energy at 277.
    const int players = std::min(gNetPlayerCount, records);
    for (int block : kPerBikeIntBlocks) {
        // The host's own value takes the block's base slot and record i the slot 1 + i after it:
        // record 2's drive state goes to 20 + 1 + 2 = 23.
        HostIntOnChange(PlayerBlockValue(block), block);
        for (int i = 0; i < records; ++i)
            HostIntOnChange(AIBlockField(gAIBikes[i], block), block + 1 + i);
    }
    if (gTrack != kTrackMenu) {
        // gBikePosition is indexed by bike, where the host comes last, but the slots are indexed
        // by player, where the host comes first.
        HostIntOnChange(gBikePosition[PlayerBike()], kNetIntPosition);
        for (int i = 0; i < records; ++i)
            HostIntOnChange(gBikePosition[i], kNetIntPosition + 1 + i);
    }
    HostIntOnChange(gPlayerBike.driftingInt, kNetIntDrifting);
    for (int i = 0; i < players; ++i)
        HostIntOnChange(gAIBikes[i].netDriftingInt, kNetIntDrifting + 1 + i);
    // 6. Slow values.
    if (slow) {
        HostColourOnChange(gPlayerBike.colourTarget, 0, kNetVec3Colour);
        for (int i = 0; i < players; ++i)
            HostColourOnChange(gAIBikes[i].colourTarget, i + 1, kNetVec3Colour + 1 + i);
        HostIntOnChange(EnergyAsInt(gPlayerBike.energy), kNetIntEnergy);
        for (int i = 0; i < records; ++i)
            HostIntOnChange(EnergyAsInt(gAIBikes[i].energy), kNetIntEnergy + 1 + i);
        HostIntOnChange(gPlayerBike.kills, kNetIntKills);
        HostIntOnChange(gPlayerBike.deaths, kNetIntDeaths);
        for (int i = 0; i < players; ++i) {
            HostIntOnChange(gAIBikes[i].kills, kNetIntKills + 1 + i);
            HostIntOnChange(gAIBikes[i].deaths, kNetIntDeaths + 1 + i);
        }
        // Motion is queued whether or not it changed, so a bike standing still is sent again on
        // each slow tick.
        HostMotion(gPlayerBike, gPlayerBike.steer, 0);
        for (int i = 0; i < records; ++i)
            HostMotion(gAIBikes[i], gAIBikes[i].steer, 1 + i);
    }
    // 7. Upgrades, on the menu track.
    if (gTrack == kTrackMenu)
        for (int k = 0; k < kNetUpgradeValues; ++k) {
            // Each upgrade has its own run of 41 slots: upgrade 2 starts at 340 + 82 = 422, and
            // player 3's level is in slot 425.
            const int base = kNetIntUpgrades + kNetBikeBlock * k;
            HostIntOnChange(PlayerUpgrade(k), base);
            for (int i = 0; i < players; ++i)
                HostIntOnChange(gUpgradeTables[k].bikeLevel[i], base + 1 + i);
        }
    // The calls above queue values; this one sends them, so it must stay last.
    iNetServerValuesToClientsBroadcast();
}

// Mirrors NetServerSend for one bike: each value goes into the slot of this machine's player
// index. Without a usable machine id it returns before touching the last-sent copies, so nothing
// is marked as sent too early.
void NetClientSend() {
    const int m = ClientMachineId();
    if (m < 0) return;
    // Player 0 is the host, so machine 0 is player 1.
    const int p = m + 1;
    // 1. Name.
    if (gNetSentNames[p] != gPlayerName) {
        gNetSentNames[p] = gPlayerName;
        iNetClientValueStringSet(gNetSentNames[p], p);
    }
    // 2. Slow tick.
    bool slow = false;
    if (gNetTick >= gNetSendInterval) {
        // The host reads this client's slow values when it sees the heartbeat change, so the flip
        // goes out in the same send as the values under step 4.
        gNetHeartbeat = 1 - gNetHeartbeat;
        iNetClientValueIntSet(gNetHeartbeat, kNetIntHeartbeat + m);
        gNetTick = 0;
        slow = true;
    }
    // 3. Ready flag and the own bike's ints. The host relays every flag back: until its copy
    // agrees, the flag goes again on each slow tick, so a value the library dropped is not lost.
    ClientIntOnChange(gNetReady, kNetIntReady + p);
    if (slow && ClientInt(kNetIntReady + p, m) != (gNetReady != 0)) iNetClientValueIntSet(gNetReady, kNetIntReady + p);
    for (int block : kPerBikeIntBlocks)
        ClientIntOnChange(PlayerBlockValue(block), block + p);
    ClientIntOnChange(gPlayerBike.driftingInt, kNetIntDrifting + p);
    // 4. Slow values.
    if (slow) {
        // A client sends one colour, its own, and keeps the copy in row 0 whatever its player
        // index is.
        float* sent = gNetSentColours[0];
        const float* colour = gPlayerBike.colourTarget;
        if (sent[0] != colour[0] || sent[1] != colour[1] || sent[2] != colour[2]) {
            std::memcpy(sent, colour, sizeof(float) * 3);
            D3DXVECTOR3 v(colour[0], colour[1], colour[2]);
            iNetClientValueVec3Set(&v, kNetVec3Colour + p);
        }
        ClientIntOnChange(EnergyAsInt(gPlayerBike.energy), kNetIntEnergy + p);
        ClientIntOnChange(gPlayerBike.kills, kNetIntKills + p);
        ClientIntOnChange(gPlayerBike.deaths, kNetIntDeaths + p);
        D3DXVECTOR2 motion(gPlayerBike.steer, gPlayerBike.speed);
        D3DXVECTOR3 location(gPlayerBike.location[0], gPlayerBike.location[1], gPlayerBike.location[2]);
        D3DXQUATERNION orientation(gPlayerBike.orientation[0], gPlayerBike.orientation[1],
                                   gPlayerBike.orientation[2], gPlayerBike.orientation[3]);
        iNetClientValueVec2Set(&motion, p);
        iNetClientValueVec3Set(&location, p);
        iNetClientValueQuatSet(&orientation, p);
    }
    // 5. Upgrades, on the menu track.
    if (gTrack == kTrackMenu)
        for (int k = 0; k < kNetUpgradeValues; ++k)
            ClientIntOnChange(PlayerUpgrade(k), kNetIntUpgrades + kNetBikeBlock * k + p);
    iNetClientValuesToServerSend();
}

void NetClientPositionsApply() {
    if (gNetClientState != 2 || gTrack == kTrackMenu) return;
    const int m = gNetMachineId;
    if (m < 0 || m >= kNetMaxClients) return;
    // Until a place has arrived ClientInt returns 0, which PositionIn ignores, so the local
    // ranking stands.
    PositionIn(PlayerBike(), ClientInt(kNetIntPosition + m + 1, m));
    // The bound keeps the loop below the player's own index, which was set just above. With
    // machine id 1 and 3 AI records, bikes 0, 1 and 2 read players 0, 1 and 3, and bike 3 is the
    // player's own, read as player 2.
    const int records = std::min(AIRecords(), PlayerBike());
    for (int j = 0; j < records; ++j)
        PositionIn(j, ClientInt(kNetIntPosition + NetClientRecordPlayer(j, m), m));
}

// Reads each client's values from its own slot: client k is player k + 1 and drives AI record k.
// The names and ready flags stored here are what NetServerSend then relays to all clients.
void NetServerReceive() {
    gNetPlayerCount = std::clamp(iNetServerConnectedClientCount(), 0, kNetMaxClients);
    gNetPlayerNames[0] = NameIn(gPlayerName);
    NetHostListingUpdate();
    if (iNetServerNewConnectionMade() || gNetPlayerCount == 0) {
        // Every record goes back to the computer, on a new connection as well. A connected client
        // gets its bike back below when its next heartbeat change is seen.
        for (AIBikeRecord& r : gAIBikes)
            r.controlMode = kBikeComputer;
        NetPlayerSlotsReset();
        // Set again after the reset, so the host's name is in place whatever the reset did to the
        // table.
        gNetPlayerNames[0] = NameIn(gPlayerName);
        if (gNetPlayerCount == 0) return;
    }
    const int records = AIRecords();
    for (int k = 0; k < kNetMaxClients && k < records; ++k) {
        AIBikeRecord& r = gAIBikes[k];
        const int p = k + 1;
        if (!iNetServerConnectedClientIsActive(k)) {
            // A client that left: its bike is the computer's again and its name leaves the lobby.
            if (r.controlMode == kBikeNetPlayer) r.controlMode = kBikeComputer;
            gNetPlayerNames[p] = "No Connection";
            gNetPlayerReady[p] = 0;
            // With the stored heartbeat at 0, the first 1 from the next client in this slot counts
            // as a change.
            gNetServerHeartbeats[k] = 0;
            continue;
        }
        std::string name;
        iNetServerValueStringReceive(name, p, k);
        if (!name.empty()) gNetPlayerNames[p] = NameIn(name); // "" until its first values arrive
        int heartbeat = 0, ready = 0;
        iNetServerValueIntReceive(heartbeat, kNetIntHeartbeat + k, k);
        // Compare before storing; in the other order the change would never show.
        gNetServerHeartbeatChanged[k] = heartbeat != gNetServerHeartbeats[k];
        gNetServerHeartbeats[k] = heartbeat;
        iNetServerValueIntReceive(ready, kNetIntReady + p, k);
        gNetPlayerReady[p] = ready != 0;
        for (int block : kPerBikeIntBlocks) {
            // Starting from the current value means that a slot the library leaves unwritten
            // changes nothing.
            int v = AIBlockField(r, block);
            iNetServerValueIntReceive(v, block + p, k);
            AIBlockIn(r, block, v);
        }
        int drifting = r.netDriftingInt;
        iNetServerValueIntReceive(drifting, kNetIntDrifting + p, k);
        IntIn(r.netDriftingInt, drifting, 0, 1);
        // The client queues these values along with its heartbeat flip, so between flips there is
        // nothing new to take and the data is not marked fresh.
        if (gNetServerHeartbeatChanged[k]) {
            D3DXVECTOR3 colour(r.colourTarget[0], r.colourTarget[1], r.colourTarget[2]);
            iNetServerValueVec3Receive(&colour, kNetVec3Colour + p, k);
            Vec3In(r.colourTarget, colour, 10.0f);
            // Energy starts from 200, not from the record's value as kills and deaths do, so an
            // energy left unwritten becomes 200.
            int energy = 200, kills = r.kills, deaths = r.deaths;
            iNetServerValueIntReceive(energy, kNetIntEnergy + p, k);
            FloatIn(r.energy, static_cast<float>(energy), kEnergyLimit);
            iNetServerValueIntReceive(kills, kNetIntKills + p, k);
            iNetServerValueIntReceive(deaths, kNetIntDeaths + p, k);
            IntIn(r.kills, kills, 0, kCountLimit);
            IntIn(r.deaths, deaths, 0, kCountLimit);
            D3DXVECTOR2 motion(r.steer, r.speed);
            iNetServerValueVec2Receive(&motion, p, k);
            FloatIn(r.steer, motion.x, kSpeedLimit);
            FloatIn(r.speed, motion.y, kSpeedLimit);
            // The received pose goes into the target fields; the record's own location and
            // orientation are not touched here.
            D3DXVECTOR3 location(r.netTargetLocation[0], r.netTargetLocation[1], r.netTargetLocation[2]);
            iNetServerValueVec3Receive(&location, p, k);
            Vec3In(r.netTargetLocation, location, kWorldLimit);
            D3DXQUATERNION orientation(r.netTargetOrientation[0], r.netTargetOrientation[1],
                                       r.netTargetOrientation[2], r.netTargetOrientation[3]);
            iNetServerValueQuatReceive(&orientation, p, k);
            QuatIn(r.netTargetOrientation, orientation);
            // Set after the values are stored, so a client's record becomes a network bike once a
            // first set has been read.
            r.controlMode = kBikeNetPlayer;
            r.netDataFresh = 1;
        }
        if (gTrack == kTrackMenu)
            for (int u = 0; u < kNetUpgradeValues; ++u) {
                int level = gUpgradeTables[u].bikeLevel[k];
                iNetServerValueIntReceive(level, kNetIntUpgrades + kNetBikeBlock * u + p, k);
                IntIn(gUpgradeTables[u].bikeLevel[k], level, 0, kMaxUpgradeLevel);
            }
    }
}

// Takes the host's state in order: session values, names and ready flags, per-bike ints, then the
// slow values if the toggle flipped. AI record j stands for player j up to this machine's id and
// for j + 1 beyond it, which skips the own player.
void NetClientReceive() {
    const int raw = iNetClientMachineId();
    // Checked before anything is stored, so a closed session leaves the machine id and the game
    // values as they were.
    if (iNetClientServerHasClosed()) {
        gNetClientState = -1;
        // The race cannot go on without its host: back to the menu.
        if (gTrack != kTrackMenu) {
            gTrackSelected = kTrackMenu;
            gLeaveTrackRequest = 1;
        }
        return;
    }
    gNetMachineId = raw;
    if (raw < 0 || raw >= kNetMaxClients) return;
    const int m = raw;
    const int records = AIRecords();
    // Session values first: the player count bounds the rest.
    int v = ClientInt(kNetIntSendInterval, m, gNetSendInterval);
    // The client adopts the host's interval, and NetClientSend then paces its own slow tick by it.
    IntIn(gNetSendInterval, v, 1, 60);
    IntIn(gAICountSelected, ClientInt(kNetIntAICountSelected, m, gAICountSelected), 0, kAIBikeSlots);
    IntIn(gAIDifficulty, ClientInt(kNetIntAIDifficulty, m, gAIDifficulty), 0, 4);
    IntIn(gNetPlayerCount, ClientInt(kNetIntPlayerCount, m, gNetPlayerCount), 0, kNetMaxClients);
    int raceState = ClientInt(kNetIntRaceState, m, gNetRaceState);
    if (raceState >= -1 && raceState <= 1) {
        gNetRaceState = raceState;
        // Called for each accepted value, changed or not.
        NetRaceStateAct(raceState);
    }
    IntIn(gSpeedClass, ClientInt(kNetIntSpeedClass, m, gSpeedClass), 0, 3);
    IntIn(gGameModeSelected, ClientInt(kNetIntGameMode, m, gGameModeSelected), kTimeTrial, kDMArena);
    const int track = ClientInt(kNetIntTrack, m, gTrackSelected);
    if (TrackIdValid(track)) gTrackSelected = track;
    IntIn(gTrackReverse, ClientInt(kNetIntReverse, m, gTrackReverse), 0, 1);
    // The host counts its clients and not itself, so on a client the same number counts the other
    // people: with 3 clients and a host, each client has 3 others.
    const int players = std::min(gNetPlayerCount, records);

    // Names and ready flags (the own player's are this machine's).
    gNetPlayerNames[m + 1] = NameIn(gPlayerName);
    // Eight passes cover the nine player indexes without the own one: with machine id 2 they visit
    // 0, 1, 2 and 4 to 8. Entries past the player count are cleared, so a departed player does not
    // linger in the lobby.
    for (int j = 0; j < kNetMaxPlayers - 1; ++j) {
        const int p = NetClientRecordPlayer(j, m);
        if (j < gNetPlayerCount) {
            std::string name;
            iNetClientValueStringReceive(name, p, m);
            if (!name.empty()) gNetPlayerNames[p] = NameIn(name);
            gNetPlayerReady[p] = ClientInt(kNetIntReady + p, m) != 0;
        } else {
            gNetPlayerNames[p] = "No Connection";
            gNetPlayerReady[p] = 0;
        }
    }
    const int toggle = ClientInt(kNetIntSlowToggle, m);
    if (toggle != gNetLastSlowToggle) {
        gNetLastSlowToggle = toggle;
        gNetSnapshotChanged = 1;
    }
    for (int j = 0; j < records; ++j) {
        AIBikeRecord& r = gAIBikes[j];
        const int p = NetClientRecordPlayer(j, m);
        // The int blocks are read on every call, not just on a new snapshot, because the host
        // queues them as soon as they change.
        for (int block : kPerBikeIntBlocks)
            AIBlockIn(r, block, ClientInt(block + p, m, AIBlockField(r, block)));
        if (j < players) IntIn(r.netDriftingInt, ClientInt(kNetIntDrifting + p, m, r.netDriftingInt), 0, 1);
    }
    if (gNetSnapshotChanged) {
        gNetSnapshotChanged = 0;
        // The limit is 2^20 * 64 = 67,108,864.
        IntIn(gRaceTimeRemaining, ClientInt(kNetIntTimeRemaining, m, gRaceTimeRemaining), 0, kCountLimit * 64);
        for (int j = 0; j < records; ++j) {
            AIBikeRecord& r = gAIBikes[j];
            const int p = NetClientRecordPlayer(j, m);
            // The host sends colours, kills and deaths for players alone; beyond them, these slot
            // numbers would run into the next block.
            if (j < players) {
                D3DXVECTOR3 colour(r.colourTarget[0], r.colourTarget[1], r.colourTarget[2]);
                iNetClientValueVec3Receive(&colour, kNetVec3Colour + p, m);
                Vec3In(r.colourTarget, colour, 10.0f);
                IntIn(r.kills, ClientInt(kNetIntKills + p, m, r.kills), 0, kCountLimit);
                IntIn(r.deaths, ClientInt(kNetIntDeaths + p, m, r.deaths), 0, kCountLimit);
            }
            FloatIn(r.energy, static_cast<float>(ClientInt(kNetIntEnergy + p, m, 200)), kEnergyLimit);
            D3DXVECTOR2 motion(r.steer, r.speed);
            iNetClientValueVec2Receive(&motion, p, m);
            FloatIn(r.steer, motion.x, kSpeedLimit);
            FloatIn(r.speed, motion.y, kSpeedLimit);
            D3DXVECTOR3 location(r.netTargetLocation[0], r.netTargetLocation[1], r.netTargetLocation[2]);
            iNetClientValueVec3Receive(&location, p, m);
            Vec3In(r.netTargetLocation, location, kWorldLimit);
            D3DXQUATERNION orientation(r.netTargetOrientation[0], r.netTargetOrientation[1],
                                       r.netTargetOrientation[2], r.netTargetOrientation[3]);
            iNetClientValueQuatReceive(&orientation, p, m);
            QuatIn(r.netTargetOrientation, orientation);
            // Records past the players are the host's computer bikes. They get no driver on this
            // machine, since their motion comes from the host too.
            r.controlMode = j < players ? kBikeNetPlayer : kBikeNoDriver;
            r.netDataFresh = 1;
        }
    }
    if (gTrack == kTrackMenu)
        for (int j = 0; j < players; ++j) {
            // The level is stored by record but read by player: with machine id 0, record 1 takes
            // the level of player 2.
            const int p = NetClientRecordPlayer(j, m);
            for (int u = 0; u < kNetUpgradeValues; ++u)
                IntIn(gUpgradeTables[u].bikeLevel[j],
                      ClientInt(kNetIntUpgrades + kNetBikeBlock * u + p, m, gUpgradeTables[u].bikeLevel[j]), 0,
                      kMaxUpgradeLevel);
        }
}

} // namespace drovane
