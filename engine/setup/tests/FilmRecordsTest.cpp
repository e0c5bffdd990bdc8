// SPDX-License-Identifier: MIT
// Film parameters and layer results around a run: the length axis step, the fields set before a run, the
// layer lists built from the component and the fields completed after it.
#include "FilmRecords.h"

#include "TBauteil_LSR.h"
#include "TErgRechnung_LSR.h"
#include "TFilmParameter_LSR.h"
#include "TSchicht.h"
#include "UnitSystem.h"

#include <gtest/gtest.h>

namespace {

using F = TFilmParameter_LSR;

// Checks the helpers that fill the film parameters and layer lists around a run. The second test
// follows the order of a run on one film object: general fields first, then the layer lists taken
// from the component, then the title and duration at the end. Stale values are planted beforehand,
// so a helper that only adds to old content fails.
TEST(FilmRecordsTest, LengthAxisStep)
{
    // The step is a fifth of the thickness in cm. Quotients from 3.5 to 7.5 give 5; outside that
    // range 17 / 5 = 3.4 becomes 3, and 2 / 5 is shown with two decimals as 0.40.
    const struct {
        double thickness;
        const char* text;
    } cases[] = {
        { 36.5, "5" }, // 7.3 lies in the round range
        { 17.5, "5" }, // 3.5, its lower edge
        { 37.5, "5" }, // 7.5, its upper edge
        { 17, "3" }, // 3.4
        { 40, "8" },
        { 5, "1" },
        { 2, "0.40" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LengthAxisStepText(c.thickness).toStdString(), c.text) << c.thickness;
}

TEST(FilmRecordsTest, BeforeAndAfterARun)
{
    UnitSystemScope si(0);
    F film;
    // A name left from an earlier run, which the preparation has to clear.
    film.SetString(F::fFileName, QStringLiteral("F_0.tmp"));
    PrepareFilmParameters(film, 25.5, 25.5, 46368.25, 46023.0);
    EXPECT_TRUE(film.GetString(F::fFileName).isEmpty());
    EXPECT_EQ(film.GetDouble(F::fTotalThickness), 25.5);
    EXPECT_EQ(film.GetDouble(F::fRunStamp), 46368.25);
    EXPECT_EQ(film.GetDouble(38), 46023.0);
    EXPECT_EQ(film.GetDouble(39), 46023.0);
    // 25.5 / 5 = 5.1 falls in the range that gives 5.
    EXPECT_EQ(film.GetString(F::fLengthStep), QStringLiteral("5"));

    TBauteil_LSR component;
    component.SetString(TBauteil_LS::fName, QStringLiteral("Wall"));
    component.Layers.ClearItems();
    const struct {
        double thickness; // [m]
        int elements;
    } layers[] = { { 0.015, 5 }, { 0.24, 20 } };
    for (int k = 0; k < 2; ++k) {
        auto layer = std::make_unique<TSchicht>(k + 1);
        layer->ThicknessValue = layers[k].thickness;
        layer->ElementCount = layers[k].elements;
        component.Layers.Add(std::move(layer));
    }
    component.ElementCount = 25;
    TErgRechnung_LSR results;
    // This old entry must go: the count below has to be 2, not 3.
    results.LayerResults().Add(std::make_unique<TSchichtErg>()); // of an earlier run
    PrepareLayerRecords(component, film, results);
    EXPECT_EQ(film.GetSmallInt(F::fElementCount), 25);
    EXPECT_EQ(film.GetString(F::fTitle), QStringLiteral("Wall"));
    ASSERT_EQ(film.Layers().Count(), 2);
    ASSERT_EQ(results.LayerResults().Count(), 2);
    for (int k = 0; k < 2; ++k) {
        const QString name = component.Layer(k)->Material.DisplayName();
        const TLS_Typ& filmLayer = *film.Layers().Item(k);
        EXPECT_EQ(filmLayer.GetString(TSchicht_Film::fName), name);
        EXPECT_NEAR(filmLayer.GetDouble(TSchicht_Film::fThickness), layers[k].thickness * 100, 1e-12);
        EXPECT_EQ(filmLayer.GetSmallInt(TSchicht_Film::fElementCount), layers[k].elements);
        EXPECT_EQ(results.LayerResults().At(k)->GetString(TSchichtErg::fLayerName), name);
    }
    EXPECT_EQ(film.LayerCount, 2);

    // Thicknesses entered in IP (inches) reach the film in centimetres.
    {
        UnitSystemScope ip(1);
        // Under the IP scope this 1 means one inch. The lists are filled a second time here, and
        // item 0 shows the new value only if the old layers were replaced rather than appended to.
        component.Layer(0)->ThicknessValue = 1;
        PrepareLayerRecords(component, film, results);
        EXPECT_NEAR(film.Layers().Item(0)->GetDouble(TSchicht_Film::fThickness), 2.54, 1e-9);
    }

    // Replaces the title "Wall", which came from the component, with the case's name.
    CompleteFilmParameters(film, QStringLiteral("Case A"), 8760);
    EXPECT_EQ(film.GetString(F::fTitle), QStringLiteral("Case A"));
    EXPECT_EQ(film.GetDouble(F::fElapsedHours), 8760);
}

} // namespace
