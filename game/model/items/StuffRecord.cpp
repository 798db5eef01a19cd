// The wire record of an item, as it appears inside the server's container records.

#include "game/model/items/Stuff.h"

#include "engine/core/BaseFile.h"

// Writes the fields in the fixed order that Read consumes: id, prototype id, count and attrition,
// then the blocks that depend on the kind, then a one-byte spare flag, with the spare id following
// only when the flag is 1.
void Stuff::Write(BaseFile& stream, bool spare) const
{
    stream << m_id << m_prototypeId << m_count << m_attrition;
    const int kind = GetKind();
    if (kind == StuffKindWeapon)
    {
        // Only weapons carry the random state and the installed upgrades, while weapons and armour
        // both carry the modification codes.
        stream.Write(m_randomState.data(), kRandomStateSize);
        for (uint16_t upgrade : m_installedUpgrades)
            stream << upgrade;
    }
    if (kind == StuffKindWeapon || kind == StuffKindArmor)
        for (uint8_t code : m_modifications.codes)
            stream << code;
    stream << static_cast<uint8_t>(spare ? 1 : 0);
    if (spare)
        stream << m_spareId;
}

void Stuff::Read(BaseFile& stream)
{
    uint16_t prototypeId = 0;
    stream >> m_id >> prototypeId;
    // SetPrototype must run before GetKind, because the kind decides which optional blocks follow
    // in the stream.
    SetPrototype(prototypeId);
    stream >> m_count >> m_attrition;
    const int kind = GetKind();
    if (kind == StuffKindWeapon)
    {
        RandomState state{};
        stream.Read(state.data(), kRandomStateSize);
        m_randomState = state;
        for (uint16_t& upgrade : m_installedUpgrades)
            stream >> upgrade;
    }
    if (kind == StuffKindWeapon || kind == StuffKindArmor)
        for (uint8_t& code : m_modifications.codes)
            stream >> code;
    // Attrition read above the prototype's maximum is limited to that maximum.
    if (GetMaxAttrition() < m_attrition)
        m_attrition = GetMaxAttrition();
    uint8_t flag = 0;
    stream >> flag;
    // Any nonzero flag means a spare id follows, not only 1.
    if (flag != 0)
        stream >> m_spareId;
}
