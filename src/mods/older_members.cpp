/*
 * Turns a document's member name into the constant it sets, and lists the older names beside
 * today's keys. Both functions walk the same table, so a row added there is at once accepted by
 * the lookup and shown in the list. Nothing is changed at run time, and the order of calls does
 * not matter.
 */
#include "mods/older_members.h"

#include "files/latin1_text.h"

#include <string_view>
#include <utility>

namespace vok {

namespace {

// The members that documents of the releases before the keys gave the constants (the constants
// window's control names); apply takes them as their constants' keys.
constexpr std::pair<std::string_view, ConstantRow> kOldConstantMembers[] = {
    {"MVK_edit10", ConstantRow::AimingBottomRight},
    {"MVK_edit9", ConstantRow::AimingTopRight},
    {"MVK_edit8", ConstantRow::AimingBottomLeft},
    {"MVK_edit7", ConstantRow::AimingTopLeft},
    {"cwr", ConstantRow::CpuChangeWeaponRight},
    {"cwl", ConstantRow::CpuChangeWeaponLeft},
    {"fbp", ConstantRow::CpuFireButtonPress},
    {"cbp", ConstantRow::CpuChangeButtonPress},
    {"jbp", ConstantRow::CpuJumpButtonPress},
    {"fbr", ConstantRow::CpuFireButtonRelease},
    {"cbr", ConstantRow::CpuChangeButtonRelease},
    {"jbr", ConstantRow::CpuJumpButtonRelease},
    {"ninja_gravity", ConstantRow::RopeGravity},
    {"ninja_xspeed", ConstantRow::RopeXSpeed},
    {"ninja_yspeed", ConstantRow::RopeYSpeed},
    {"ninja_maxlen", ConstantRow::RopeMaxLength},
    {"ninja_minlen", ConstantRow::RopeMinLength},
    {"ninja_clr1", ConstantRow::RopeColour1},
    {"ninja_clr2", ConstantRow::RopeColour2},
    {"bon_gravity", ConstantRow::BonusGravity},
    {"bon_w_sprite", ConstantRow::WeaponBonusSprite},
    {"bon_w_expltype", ConstantRow::WeaponBonusExplosionType},
    {"bon_w_maxtime", ConstantRow::WeaponBonusMaxExtraTime},
    {"bon_w_mintime", ConstantRow::WeaponBonusMinTime},
    {"bon_f_sprite", ConstantRow::HealthBonusSprite},
    {"bon_f_expltype", ConstantRow::HealthBonusExplosionType},
    {"bon_f_maxtime", ConstantRow::HealthBonusMaxExtraTime},
    {"bon_f_mintime", ConstantRow::HealthBonusMinTime},
    {"lw_i", ConstantRow::LaserWeaponNumber},
    {"bl", ConstantRow::BloodLimitInMenu},
    {"wormgravity", ConstantRow::WormGravity},
};

} // namespace

std::optional<ConstantRow> constantOfMember(const QString& member)
{
    // The view below points into this array, so it must stay a named local: a view of the
    // temporary would dangle.
    const QByteArray name = member.toLatin1();
    const std::string_view text(name.constData(), size_t(name.size()));
    // Current keys are tried first, so a key wins over an older name spelt the same.
    if (const std::optional<ConstantRow> row = constantWithKey(text))
        return row;
    // The match is exact, case included: "cwr" gives CpuChangeWeaponRight, "CWR" matches no entry
    // here.
    for (const auto& [old, row] : kOldConstantMembers)
        if (old == text)
            return row;
    // An unknown name is no error here; applyConstants turns the empty result into a failure
    // naming the member.
    return std::nullopt;
}

QList<OlderMember> olderConstantMembers()
{
    QList<OlderMember> members;
    // The key is looked up through the row rather than stored in the table, so a renamed key shows
    // up here by itself.
    for (const auto& [old, row] : kOldConstantMembers)
        members.append({latin1Text(old), latin1Text(exeConstant(row).key)});
    return members;
}

} // namespace vok
