/*
 * Turns a death cause, a bone name and a contact path into one short sentence. Compose chooses the
 * sentence by cause, while BodyPart and Thing find its words in the two tables, where the order of
 * entries settles overlaps. Names that match nothing lead to general wording, so Compose never
 * returns an empty text; DeathMessage relies on this, as it takes empty to mean that there is
 * nothing to show.
 */
#include "game/DeathMessageText.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace {

// Bone name fragments, most specific first, and what the player calls them.
struct BonePart {
    const char* fragment;
    const char* name;
};
// The first fragment found anywhere in the name wins, so "ForeArm" must stand before "Arm" and
// "Spine_3" before "Spine". A lower-case name marks a limb, to which BodyPart adds the side.
constexpr BonePart kBoneParts[] = {
    {"Head", "Head"},       {"Neck", "Neck"},     {"Spine_3", "Chest"},  {"Chest", "Chest"},
    {"Spine", "Back"},      {"Hips", "Hips"},     {"ForeArm", "forearm"}, {"Forearm", "forearm"},
    {"Hand", "hand"},       {"Arm", "arm"},       {"Thigh", "thigh"},    {"Calf", "leg"},
    {"Leg", "leg"},         {"Foot", "foot"},
};

// Object name words (matched at the start of a name, case-sensitive) and what the
// player sees. The first name on the path that matches wins, innermost first.
struct ThingName {
    const char* prefix;
    const char* thing;
};
// "Pillar_02" matches but "BigPillar" would not, which is why "JumpPost" needs an entry beside
// "Post".
constexpr ThingName kThings[] = {
    {"Pillar", "the pillar"},   {"Post", "a post"},          {"JumpPost", "a post"},
    {"Wall", "the wall"},       {"Trunk", "a tree"},         {"Crown", "a tree"},
    {"Tree", "a tree"},         {"Chevron", "a sign"},       {"Arrow", "a sign"},
    {"Kicker", "the ramp"},     {"Ramp", "the ramp"},        {"Finish", "the goal arch"},
    {"Banner", "the goal arch"}, {"Flag", "the goal arch"},  {"Goal", "the goal arch"},
    {"StartGate", "the start gate"}, {"Road", "the road"},   {"Course", "the road"},
    {"Island", "the ground"},   {"Ground", "the ground"},    {"Rock", "a rock"},
    {"Barrier", "the barrier"}, {"Block", "a block"},        {"Box", "a box"},
};

// A text shorter than the prefix compares unequal, as substr stops at its end.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The views point into the caller's characters, so the path must outlive the result. Empty pieces
// are dropped: "a//b/" gives "a" and "b".
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace

// "Right_Calf" becomes "Right leg", and "Calf" without a side becomes "Leg". Matching is
// case-sensitive, and an unknown or empty name gives "Body".
std::string DeathMessageText::BodyPart(const std::string& boneName) {
    for (const BonePart& p : kBoneParts) {
        if (boneName.find(p.fragment) == std::string::npos) continue;
        std::string name = p.name;
        // Limbs say which side; "Left_Arm" -> "Left arm".
        if (std::islower(static_cast<unsigned char>(name[0]))) {
            if (boneName.find("Left") != std::string::npos) return "Left " + name;
            if (boneName.find("Right") != std::string::npos) return "Right " + name;
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        }
        return name;
    }
    return "Body";
}

// The outer loop walks the path, so an earlier name beats table order: "Block_1/Road" gives "a
// block" although "Road" is listed first. Empty means no match, which Compose words itself.
std::string DeathMessageText::Thing(const std::string& contactPath) {
    for (std::string_view name : Split(contactPath))
        for (const ThingName& t : kThings)
            if (StartsWith(name, t.prefix)) return t.thing;
    return {};
}

std::string DeathMessageText::Compose(DeathCause cause, const std::string& boneName, const std::string& contactPath) {
    const std::string part = BodyPart(boneName);
    switch (cause) {
        case DeathCause::ImpulseDeathBone:
        case DeathCause::Contact: {
            const std::string thing = Thing(contactPath);
            // With no known object the sentence still tells the causes apart: "Head took too hard
            // a knock" for ImpulseDeathBone, "Head hit something" for Contact.
            if (thing.empty()) return cause == DeathCause::ImpulseDeathBone ? part + " took too hard a knock" : part + " hit something";
            return part + " hit " + thing;
        }
        case DeathCause::PartBreak: return part + " broke off";
        case DeathCause::KillGround: return "Fell into the lava";
        case DeathCause::KillZone: return "Touched a glowing kill strip";
        case DeathCause::HitCube: return "Hit a deadly block";
        case DeathCause::HitCubeContactTime: return "Stayed on a block too long";
        case DeathCause::BothFeetDetach: return "Both legs came off the board";
        case DeathCause::DetachedFromBoard: return "Fell off the board";
        case DeathCause::FallOutOfBounds: return "Fell off the course";
        case DeathCause::ForceKill: return "Knocked out";
        // Shares the general ending below with any value that has no case here.
        case DeathCause::Unknown: break;
    }
    return "Wiped out";
}
