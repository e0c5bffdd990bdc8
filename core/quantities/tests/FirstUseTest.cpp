// SPDX-License-Identifier: MIT
// The very first unit text a process asks for: nothing has loaded the unit texts before this test.
#include "UnitSystem.h"

#include <gtest/gtest.h>

TEST(UnitTextsOnFirstUse, FirstQuantityInfoOfAProcessCarriesItsUnitText)
{
    EXPECT_EQ(GetQuantityInfo(0).m_unitText, QStringLiteral("m"));
    EXPECT_EQ(QuantityUnitText(44), QStringLiteral("kg/kg"));
}
