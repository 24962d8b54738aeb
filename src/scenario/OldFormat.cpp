/*
 * Turns the first game's records into the newer ones in memory. ReadOldLight decodes one stored
 * light and ConvertOldLight expands it through a table into a light with six functions, while
 * ConvertFirstGameLevel rewrites the polygons, platforms, sides, objects and flags of a whole
 * level in place. Its order matters: polygon types and platform flags are converted before
 * GuessSideLights runs, because the flood search tests for the converted values. Nothing is
 * remembered between calls.
 */
#include "scenario/OldFormat.h"

#include <algorithm>
#include <set>
#include <string>

namespace vask {

namespace {

constexpr int32_t kFixedOne = 65536;
constexpr int16_t kTicksPerSecond = 30;
// A split side taller than this between floor and ceiling lights its lower
// part from the floor.
constexpr int32_t kContinuousSplitSideHeight = 1024;

// Newer polygon types the engine gives the first game's ones.
constexpr int16_t kMinorOuch = 19;
constexpr int16_t kMajorOuch = 20;
constexpr int16_t kGlue = 21;
constexpr int16_t kGlueTrigger = 22;
constexpr int16_t kSuperglue = 23;
constexpr uint16_t kPolygonDetached = 0x4000;

// The only stored side flags that survive the conversion; the other bits are cleared.
constexpr uint16_t kFirstGameSideFlags = 0x0007;
constexpr uint16_t kLightedSwitchFirstGame = 0x0100;

constexpr uint32_t kPlatformLocked = 1u << 24;
constexpr uint32_t kPlatformFloods = 1u << 27;

constexpr uint16_t kEnvironmentVacuum = 0x0001;
constexpr uint16_t kEnvironmentRebellion = 0x0004;
constexpr uint16_t kEnvironmentRebellionFirstGame = 0x0040;
// Glue, ouch, music, terminals stop time, activation ranges, weapons: the
// first game's behaviour of each.
constexpr uint16_t kEnvironmentFirstGame = 0x0010 | 0x0020 | 0x0080 | 0x0100 | 0x0200 | 0x0400;

struct FlagMove {
    uint16_t from, to;
};
// Applied one after another. No target bit is the source of a later move, so a flag never moves
// twice: 0x0012 becomes 0x0030 and then 0x0060.
constexpr FlagMove kMissionFlagMoves[] = {{0x0002, 0x0020}, {0x0010, 0x0040}, {0x0008, 0x0080}};

constexpr uint16_t kActive = 1u << 0;
constexpr uint16_t kSlaved = 1u << 1;

// The six lighting functions (primary, secondary, becoming active, then
// inactive) of each old light type: function, period, delta period and
// intensity (0 or one).
struct Step {
    int16_t function, period, deltaPeriod;
    int32_t intensity;
};
constexpr int16_t kConstant = 0, kLinear = 1, kSmooth = 2, kFlicker = 3, kRandom = 4, kFluorescent = 5;
// Periods are in ticks, so 3 * T is 90 ticks, or three seconds.
constexpr int16_t T = kTicksPerSecond;
// Serves as a mark only: ConvertOldLight asks whether a step is above zero and takes the real
// level from the old light.
constexpr int32_t On = kFixedOne;
// The row is the old type number, so rows cannot be reordered. The column is the index into
// LightSource::functions.
constexpr Step kOldLightSteps[kOldLightTypeCount][6] = {
    // normal
    {{kConstant, T, 0, On},
     {kConstant, T, 0, On},
     {kConstant, 1, 0, On},
     {kConstant, T, 0, 0},
     {kConstant, T, 0, 0},
     {kConstant, 1, 0, On}},
    // rheostat
    {{kConstant, T, 0, On},
     {kConstant, T, 0, On},
     {kSmooth, 3 * T, 0, On},
     {kConstant, T, 0, 0},
     {kConstant, T, 0, 0},
     {kSmooth, 3 * T, 0, 0}},
    // fluorescent
    {{kConstant, T, 0, On},
     {kConstant, T, 0, On},
     {kFluorescent, 3 * T, 0, On},
     {kConstant, T, 0, 0},
     {kConstant, T, 0, 0},
     {kConstant, 1, 0, 0}},
    // strobe
    {{kConstant, T, 0, On},
     {kConstant, T, 0, 0},
     {kConstant, 1, 0, On},
     {kConstant, T, 0, 0},
     {kConstant, T, 0, On},
     {kConstant, 1, 0, 0}},
    // flickers
    {{kConstant, T, 0, On},
     {kConstant, T, 0, On},
     {kFlicker, 3 * T, 0, On},
     {kConstant, T, 0, 0},
     {kConstant, T, 0, 0},
     {kConstant, 1, 0, 0}},
    // pulsates
    {{kSmooth, 2 * T, 0, On},
     {kSmooth, 2 * T - 1, 0, 0},
     {kSmooth, 2 * T - 1, 0, On},
     {kSmooth, 2 * T, 0, 0},
     {kSmooth, 2 * T - 1, 0, On},
     {kSmooth, 2 * T, 0, 0}},
    // annoying
    {{kRandom, 2, 1, On},
     {kConstant, 2, 0, 0},
     {kRandom, 1, 0, On},
     {kConstant, T, 0, 0},
     {kConstant, T, 0, 0},
     {kConstant, T, 0, 0}},
    // energy efficient
    {{kConstant, T, 0, On},
     {kConstant, T, 0, On},
     {kLinear, 2 * T, 0, On},
     {kConstant, T, 0, 0},
     {kConstant, T, 0, 0},
     {kLinear, 2 * T, 0, 0}},
};
// Row of the table above whose four steady periods ConvertOldLight replaces with ones derived from
// the light itself.
constexpr int16_t kStrobe = 3;

// Polygons are told apart by address, so `p` must be the level's own object and not a copy. An
// empty slot or a one-sided line gives null.
const MapPolygon* OtherPolygon(const MapLine* line, const MapPolygon& p) {
    if (!line) return nullptr;
    return line->cwPolygon == &p ? line->ccwPolygon : line->cwPolygon;
}

// Needs converted platform flags, since the flood bit is set from the first game's bit 24.
// NewPolygonType leaves the platform type alone, so that test holds before and after it.
bool Floods(const MapPolygon& p) {
    // A flooding platform counts while fully down, as it starts unless
    // initially extended.
    return p.type == PolygonPlatform && p.platform && (p.platform->staticFlags & kPlatformFloods) &&
           !(p.platform->staticFlags & PlatformFlags::InitiallyExtended);
}

// The polygon whose floor light a flooded platform shows: a neighbouring
// ouch polygon, else one found through neighbouring flooded platforms.
const MapPolygon* FloodingPolygon(const MapPolygon& p, const MapPolygon* parent,
                                  std::set<const MapPolygon*>& seen) {
    // Platforms can form a ring, and `parent` only prevents stepping straight back. The set ends
    // the recursion and keeps a dead end from being searched twice.
    if (!seen.insert(&p).second) return nullptr;
    const int n = p.SlotCount();
    // All direct neighbours are tried before any recursion, so an adjacent ouch polygon wins over
    // one further away. Among several, the lowest slot wins.
    for (int k = 0; k < n; ++k) {
        const MapPolygon* q = OtherPolygon(p.lines[k], p);
        if (q && q != parent && (q->type == kMajorOuch || q->type == kMinorOuch)) return q;
    }
    for (int k = 0; k < n; ++k) {
        const MapPolygon* q = OtherPolygon(p.lines[k], p);
        if (q && q != parent && Floods(*q)) {
            if (const MapPolygon* found = FloodingPolygon(*q, &p, seen)) return found;
        }
    }
    return nullptr;
}

// Derives a side's light sources from its polygon's floor and ceiling lights, overwriting what the
// side held.
void GuessSideLights(const Level& level, MapSide& side) {
    const MapLine* line = side.line;
    const MapPolygon* polygon = side.polygon;
    if (!line || !polygon) return;  // an orphan side keeps what it has
    const int16_t ceiling = polygon->ceilingLightsource;
    int16_t floor = polygon->floorLightsource;
    // Only the floor light is replaced. When the search finds no ouch polygon, the platform's own
    // floor light stays.
    if (Floods(*polygon)) {
        std::set<const MapPolygon*> seen;
        if (const MapPolygon* q = FloodingPolygon(*polygon, nullptr, seen)) floor = q->floorLightsource;
    }
    switch (side.type) {
        case SideSplit: {
            // The opening is the gap between the higher floor and the lower ceiling of the two
            // polygons. The starting extremes let a missing polygon drop out of the comparison.
            int32_t highestFloor = INT32_MIN, lowestCeiling = INT32_MAX;
            for (const MapPolygon* q : {line->cwPolygon, line->ccwPolygon}) {
                if (!q) continue;
                highestFloor = std::max<int32_t>(highestFloor, q->floorHeight);
                lowestCeiling = std::min<int32_t>(lowestCeiling, q->ceilingHeight);
            }
            // The subtraction is done in 64 bits because the starting extremes, left when the line
            // has no polygons, would overflow 32. Floors 0 and 512 with ceilings 2048 and 1536
            // leave 1536 - 512 = 1024, which is not above the limit, so the ceiling light is used;
            // one unit more would take the floor light.
            side.secondaryLightsource =
                int64_t(lowestCeiling) - highestFloor > kContinuousSplitSideHeight ? floor : ceiling;
            side.primaryLightsource = ceiling;
            break;
        }
        case SideFull:
        case SideHigh: side.primaryLightsource = ceiling; break;
        case SideLow: side.primaryLightsource = floor; break;
        default: break;
    }
    // Set for every side type, including those the switch leaves alone.
    side.transparentLightsource = ceiling;
    (void)level;
}

// Maps each type once and passes unlisted ones through. The results must not be fed back in as if
// they were still first game types.
int16_t NewPolygonType(int16_t type) {
    switch (type) {
        case PolygonHill: return kMinorOuch;
        case PolygonBase: return kMajorOuch;
        case PolygonZoneBorder: return kGlue;
        case PolygonGoal: return kGlueTrigger;
        case PolygonVisibleMonsterTrigger: return kSuperglue;
        case PolygonInvisibleMonsterTrigger: return PolygonMustBeExplored;
        case PolygonDualMonsterTrigger: return PolygonAutomaticExit;
        default: return type;
    }
}

}  // namespace

// Fields are read back to back in stored order, 22 bytes in all, fewer than the 32 of
// kOldLightSize. The caller has to account for the rest of the record.
void ReadOldLight(ByteReader& r, OldLight& l) {
    l.flags = r.U16();
    l.type = r.I16();
    l.mode = r.I16();
    l.phase = r.I16();
    l.minimumIntensity = r.I32();
    l.maximumIntensity = r.I32();
    l.period = r.I16();
    l.intensity = r.I32();
}

LightSource ConvertOldLight(const OldLight& old) {
    const int type = old.type >= 0 && old.type < kOldLightTypeCount ? old.type : 0;
    LightSource l;
    l.type = 0;  // normal
    // The active bit set here is provisional; the old mode decides it at the end.
    l.flags = kActive | kSlaved;
    // The old light's flags, phase and current intensity are not carried over, and its period
    // matters only for a strobe.
    l.phase = 0;
    for (int k = 0; k < 6; ++k) {
        const Step& s = kOldLightSteps[type][k];
        LightingFunction& f = l.functions[k];
        f.function = s.function;
        f.period = s.period;
        f.deltaPeriod = s.deltaPeriod;
        // The table's on and off become the old light's brightest and dimmest.
        f.intensity = s.intensity > 0 ? old.maximumIntensity : old.minimumIntensity;
        f.deltaIntensity = 0;
    }
    if (type == kStrobe) {
        // Each of the four steady phases gets a quarter of the old period: 30 gives 30 / 4 + 1 =
        // 8. The added one keeps a period of 0 to 3 from ending up as zero. The two transition
        // slots keep the table's single tick.
        const int16_t period = int16_t(old.period / 4 + 1);
        for (int k : {LightFunctionSlot::PrimaryActive, LightFunctionSlot::SecondaryActive,
                      LightFunctionSlot::PrimaryInactive, LightFunctionSlot::SecondaryInactive})
            l.functions[k].period = period;
    }
    // On and turning on start active; off, turning off and anything else not.
    if (old.mode == 0 || old.mode == 1)
        l.flags |= kActive;
    else
        l.flags &= uint16_t(~kActive);
    return l;
}

void ConvertFirstGameLevel(Level& level, ReportSink& report) {
    // Has to come before the side lights are guessed, as FloodingPolygon looks for the new ouch
    // types.
    for (auto& p : level.polygons) {
        p->media = NONE;
        p->floorOriginX = p->floorOriginY = 0;
        p->ceilingOriginX = p->ceilingOriginY = 0;
        p->type = NewPolygonType(p->type);
        p->flags &= uint16_t(~kPolygonDetached);
    }
    for (auto& p : level.platforms) {
        // Both kinds of door of the first game.
        if (p->type == 0 || p->type == 3) p->staticFlags |= PlatformFlags::IsDoor;
        // Bit 24 is moved to bit 27 and cleared, so it is not read with its newer meaning. Floods
        // depends on this move.
        if (p->staticFlags & kPlatformLocked) {
            p->staticFlags &= ~kPlatformLocked;
            p->staticFlags |= kPlatformFloods;
        }
    }
    for (auto& s : level.sides) {
        s->transparent.texture = NO_TEXTURE;
        s->ambientDelta = 0;
        // Must precede the lighted switch flag set further down, which lies outside the mask and
        // would be wiped: 0x0105 keeps only 0x0005 before ItemOptional is added.
        s->flags = uint16_t((s->flags & kFirstGameSideFlags) | SideFlags::ItemOptional);
    }
    for (auto& o : level.objects) {
        o->z = 0;
        o->flags = 0;
    }
    MissionInfo& m = level.missionInfo;
    for (const FlagMove& move : kMissionFlagMoves) {
        if (m.missionFlags & move.from) m.missionFlags = uint16_t((m.missionFlags & ~move.from) | move.to);
    }
    // Bit 0x0040 is left out of kEnvironmentFirstGame because it applies only to levels that had
    // 0x0004 set.
    if (m.environmentFlags & kEnvironmentRebellion)
        m.environmentFlags =
            uint16_t((m.environmentFlags & ~kEnvironmentRebellion) | kEnvironmentRebellionFirstGame);
    m.environmentFlags |= kEnvironmentFirstGame;

    const bool vacuum = (m.environmentFlags & kEnvironmentVacuum) != 0;
    // A second pass over the sides, since their lights depend on polygons and platforms that are
    // now fully converted.
    for (auto& s : level.sides) {
        GuessSideLights(level, *s);
        if (vacuum && s->IsControlPanel()) s->flags |= kLightedSwitchFirstGame;
    }
    report.ReportLine("Level converted from the first game's records to the newer ones", false);
}

}  // namespace vask
