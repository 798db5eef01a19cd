/*
 * Checks the functions that put unit face elements into a UnitFace and fit a team member's face to
 * a gender, against six elements the fixture writes before each test. A UnitFace keeps, per
 * category slot, a permanent element, a temporary element and that element's expiry.
 */
#include "game/model/faces/UnitFaces.h"

#include "tests/game/model/faces/FaceFixture.h"

#include <gtest/gtest.h>

namespace {

class UnitFacesTest : public testsupport::FaceFixture
{
protected:
    void SetUp() override
    {
        FaceFixture::SetUp();
        const std::string set = WriteSet("set");
        // Element 1 is a men's body and 2 a women's body, both category 0. Element 3 is hair for
        // both genders, 4 a men's category 6 element, 5 a 3-day category 8 hat, and 6 a men's
        // category 7 element.
        WriteElements("a.xml", Element(1, 1, 0, 0, Part(14, set)) + Element(2, 2, 0, 0, Part(14, set)) +
                                   Element(3, 0, 6, 0, Part(17, set)) + Element(4, 1, 6, 0, Part(17, set)) +
                                   Element(5, 0, 8, 3, Part(20, set)) + Element(6, 1, 7, 0, Part(18, set)));
    }
};

TEST_F(UnitFacesTest, ElementGoesIntoTheSlotOfItsCategoryForGoodOrForItsDays)
{
    UnitFace face;
    constexpr uint64_t kNow = 133000000000000000ULL;
    EXPECT_TRUE(SetFaceElement(face, 4, kNow));
    EXPECT_EQ(face.permanent[6], 4u);
    EXPECT_EQ(face.temporary[6], 0u);
    EXPECT_EQ(face.expiry[6], 0u);

    EXPECT_TRUE(SetFaceElement(face, 5, kNow));
    EXPECT_EQ(face.temporary[8], 5u);
    // Element 5 lasts 3 days, counted as 864,000,000,000 units per day (86,400 seconds in
    // 100-nanosecond ticks). That adds 2,592,000,000,000 to kNow.
    EXPECT_EQ(face.expiry[8], kNow + 2592000000000ULL);
    EXPECT_EQ(face.permanent[8], 0u);

    // Id 0 and an unknown id are both refused, and the comparison below shows that neither call
    // changed the face.
    EXPECT_FALSE(SetFaceElement(face, 0, kNow));
    EXPECT_FALSE(SetFaceElement(face, 99, kNow));
    UnitFace untouched;
    untouched.permanent[6] = 4;
    untouched.temporary[8] = 5;
    untouched.expiry[8] = kNow + 2592000000000ULL;
    EXPECT_EQ(face.permanent, untouched.permanent);
    EXPECT_EQ(face.temporary, untouched.temporary);
}

TEST_F(UnitFacesTest, TeamFaceIsFittedToTheGenderFromTheRepository)
{
    NewTeam team;
    UnitFace& face = team.faces[1];
    face.permanent[0] = 1; // a man's body
    face.permanent[6] = 3; // hair for both
    face.permanent[7] = 6; // a man's undershirt
    face.permanent[9] = 9; // shoes the repository does not have
    // A third argument of 0 fits face 1 to the women's elements. A slot holding another gender's
    // element or an unknown id is replaced by the first fitting element of its category, or
    // cleared if there is none.
    FixFaceForGender(team, 1, 0);
    EXPECT_EQ(face.permanent[0], 2u); // the first body for women
    EXPECT_EQ(face.permanent[6], 3u); // fits: stays
    EXPECT_EQ(face.permanent[7], 0u); // nothing for women in the slot
    EXPECT_EQ(face.permanent[9], 0u);
    EXPECT_EQ(face.permanent[8], 0u); // only a temporary hat exists

    // A third argument of 1 fits face 0 to men, giving it the first men's or shared element of
    // categories 0, 6 and 7.
    FixFaceForGender(team, 0, 1);
    EXPECT_EQ(team.faces[0].permanent[0], 1u);
    EXPECT_EQ(team.faces[0].permanent[6], 3u);
    EXPECT_EQ(team.faces[0].permanent[7], 6u);
}

} // namespace
