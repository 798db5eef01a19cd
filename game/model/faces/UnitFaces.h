#pragma once

#include "game/model/units/NewTeam.h"
#include "game/model/units/UnitFace.h"

#include <cstdint>

/// The face functions that need the face element repository (the unit records themselves know
/// nothing of it).

/// Puts the element `id` of the face element repository into the face's slot of the element's
/// category: worn until `now` + its lifetime in days (100-ns units) when it has one, else for good.
/// False for id 0 or an id the repository does not know.
bool SetFaceElement(UnitFace& face, uint32_t id, uint64_t now);

/// The repository's permanent elements of a slot for a gender, in repository order.
[[nodiscard]] PermanentFaceElements RepositoryPermanentFaceElements();

/// Makes the permanent elements of unit `unitIndex` of the team fit the gender (`male` non-zero: 1,
/// else 2), choosing among the repository's elements.
void FixFaceForGender(NewTeam& team, int unitIndex, int male);
