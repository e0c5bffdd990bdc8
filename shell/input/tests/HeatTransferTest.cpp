// SPDX-License-Identifier: MIT
// The heat transfer dialog in both forms and unit systems, and the radiation dialog; screenshots.
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/WindowFraming.h"
#include "BoundEdits.h"
#include "NumericText.h"
#include "TForm_HeatTransfer.h"
#include "TOberflacheUbergang_LSR.h"
#include "UnitSystem.h"
#include "UnitTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class HeatTransferTest : public ::testing::Test {
protected:
    // The unit texts the program loads at its start.
    void SetUp() override { LoadUnitTexts(QStringLiteral("no-unit-file")); }
    ScopedDecimalSeparator m_point { QLatin1Char('.') };
};

TEST_F(HeatTransferTest, FormsBySystem)
{
    const struct {
        int system;
        bool coefficient;
        int width;
        const char* caption;
        bool brackets;
        bool numeratorShown;
    } cases[] = {
        { 0, true, 501, "Wind dependent Heat Transfer Coefficient", false, false },
        { 0, false, 501, "Wind dependent Heat Transfer Resistance", false, true },
        { 1, true, 521, "Wind dependent Heat Transfer Coefficient", true, false },
        { 1, false, 521, "Wind dependent Heat Transfer Resistance", false, true },
    };
    for (const auto& c : cases) {
        UnitSystemScope system(c.system);
        TForm_HeatTransfer form;
        form.SetForm(c.coefficient);
        form.show();
        SCOPED_TRACE(std::string(c.caption) + (c.system ? " IP" : " SI"));
        EXPECT_EQ(form.windowTitle(), QLatin1String(c.caption));
        // The laid-out width, unless the formula in this platform's font needs more: then the window
        // grows so that the result unit stays inside it.
        EXPECT_GE(form.width(), c.width);
        EXPECT_LE(form.ResultUnit()->geometry().right(), form.width());
        EXPECT_EQ(form.Frame()->height(), c.coefficient ? 124 : 166);
        EXPECT_EQ(form.FormulaPanel()->height(), 112);
        EXPECT_EQ(form.Bracket(0)->isVisible(), c.brackets);
        EXPECT_EQ(form.Bracket(1)->isVisible(), c.brackets);
        EXPECT_EQ(form.Numerator()->isVisible(), c.numeratorShown);
        const QString factor = qstr::FloatToFixedText(
            GetQuantityInfo(c.coefficient ? 13 : 10).m_factorToIP, 8, 6, false, false);
        if (c.system == 0) {
            EXPECT_TRUE(form.LeftPart()->text().isEmpty());
            EXPECT_EQ(form.LeftPart()->width(), 12);
            EXPECT_EQ(form.Numerator()->text(), QStringLiteral("1"));
        } else if (c.coefficient) {
            EXPECT_EQ(form.LeftPart()->text(), factor + QStringLiteral(" *"));
            EXPECT_EQ(form.LeftPart()->width(), 72);
        } else {
            EXPECT_EQ(form.Numerator()->text(), factor);
            EXPECT_TRUE(form.LeftPart()->text().isEmpty());
        }
        EXPECT_EQ(form.ResultUnit()->text(),
            QStringLiteral("[") + QuantityUnitText(c.coefficient ? 13 : 10) + QStringLiteral("]"));
        EXPECT_TRUE(form.NoteText()->text().contains(QLatin1String("\nVwind=")));
        // The note stands 8 pixels below the frame, and the window holds it and the buttons.
        EXPECT_GT(form.height(), form.NoteText()->geometry().bottom());
        EXPECT_GE(form.edit_b->x(), 0);
        if (c.system == 1)
            form.grab().save(c.coefficient ? QStringLiteral("shell_input_heat_transfer_coefficient.png")
                                           : QStringLiteral("shell_input_heat_transfer_resistance.png"));
    }
}

// The wind-dependent dialog over a surface record written in SI and converted to IP: in both systems the
// parts show in SI under SI units, every digit fits its edit, and the resistance (coefficient) worked out
// from what the dialog shows, with the factor it shows, is the one the calculation takes from the record;
// a part the user types goes back into the record in the record's unit system.
TEST_F(HeatTransferTest, WhatTheDialogShowsIsWhatTheCalculationUses)
{
    using Surf = TOberflacheUbergang_LSR;
    const double wind = 3.0; // [m/s]
    auto number = [](const QString& text) {
        double v = 0;
        EXPECT_TRUE(qstr::ParseFloatRange(text, v, -1e30, 1e30)) << text.toStdString();
        return v;
    };
    for (const int system : { 0, 1 }) {
        for (const bool coefficient : { false, true }) {
            SCOPED_TRACE(testing::Message()
                << (system ? "IP " : "SI ") << (coefficient ? "coefficient" : "resistance"));
            std::unique_ptr<Surf> surface;
            {
                UnitSystemScope si(0);
                surface = std::make_unique<Surf>();
            }
            UnitSystemScope units(system);
            if (system == 1)
                surface->ConvertUnits(); // the record as a switch to IP leaves it (".7925", "1.14472")
            const int fields[]
                = { Surf::fConvectivePart, Surf::fLongWavePart, Surf::fLuvFactor, Surf::fLeeFactor };
            std::array<QString, 4> stored;
            for (int i = 0; i < 4; ++i)
                stored[std::size_t(i)] = surface->GetString(fields[i]);

            TForm_HeatTransfer form;
            form.SetForm(coefficient);
            form.ShowParts(stored);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

            // SI parts under SI units, whatever the system; the result in the system's unit.
            const QString siPart
                = QStringLiteral("[") + UnitTextByKey(QStringLiteral("SI_HTRA")) + QStringLiteral("]");
            EXPECT_EQ(form.PartUnit(0)->text(), siPart);
            EXPECT_EQ(form.PartUnit(1)->text(), siPart);
            EXPECT_NEAR(number(form.edit_b->text()), 4.5, 1e-3);
            EXPECT_NEAR(number(form.edit_b1->text()), 6.5, 1e-3);
            // The parts as they were written in SI, not their IP texts multiplied back (4.50002, 6.50002).
            EXPECT_EQ(form.edit_b->text().toStdString(), "4.5");
            EXPECT_EQ(form.edit_b1->text().toStdString(), "6.5");
            for (tedit_typ* edit : { form.edit_b, form.edit_b1, form.edit_a_Luv, form.edit_a_Lee })
                EXPECT_LE(
                    edit->fontMetrics().horizontalAdvance(edit->text()), edit->contentsRect().width() - 4)
                    << edit->text().toStdString() << " is cut";

            // Worked out from the dialog: factor × (b + b1 + f × V), or factor / (b + b1 + f × V).
            const double sum = number(form.edit_b->text()) + number(form.edit_b1->text())
                + number(form.edit_a_Luv->text()) * wind;
            double shown = 0;
            if (coefficient) {
                const QString left = form.LeftPart()->text().remove(QLatin1Char('*')).trimmed();
                shown = (left.isEmpty() ? 1.0 : number(left)) * sum;
            } else {
                shown = number(form.Numerator()->text()) / sum;
            }
            // What the calculation takes: the record's values in SI, shown in the current system.
            surface->PrepareCalcData();
            const double siSum
                = surface->WindValues[0] + surface->WindValues[1] + surface->WindValues[2] * wind;
            const int quantity = coefficient ? 13 : 10;
            const double used = system == 1 ? ConvertUnits(quantity, false, coefficient ? siSum : 1.0 / siSum)
                                            : (coefficient ? siSum : 1.0 / siSum);
            EXPECT_NEAR(shown, used, 1e-4 * used);
            EXPECT_EQ(form.ResultUnit()->text(),
                QStringLiteral("[") + QuantityUnitText(quantity) + QStringLiteral("]"));
            if (system == 1 && !coefficient)
                EXPECT_FALSE(
                    SaveScreenshot(form, QStringLiteral("shell_input_wind_resistance_ip")).isEmpty());

            // Untouched parts keep their stored texts; a typed part is stored in the record's system.
            EXPECT_EQ(form.PartsToStore(), stored);
            QTest::mouseClick(form.edit_b, Qt::LeftButton);
            form.edit_b->selectAll();
            QTest::keyClicks(form.edit_b, QStringLiteral("5"));
            const std::array<QString, 4> written = form.PartsToStore();
            for (int i = 0; i < 4; ++i)
                surface->SetString(fields[i], written[std::size_t(i)]);
            surface->PrepareCalcData();
            EXPECT_NEAR(surface->WindValues[1], 5.0, 1e-4);
            EXPECT_EQ(written[1], stored[1]);
        }
    }
}

// A surface record made while the units are IP holds the parts a switch to IP would have given it, and the
// dialog shows them as the SI defaults they stand for.
TEST_F(HeatTransferTest, PartsMadeInIPShowTheirSIDefaults)
{
    using Surf = TOberflacheUbergang_LSR;
    std::unique_ptr<Surf> switched;
    {
        UnitSystemScope si(0);
        switched = std::make_unique<Surf>();
    }
    UnitSystemScope ip(1);
    switched->ConvertUnits();
    const Surf made;
    for (int field : { Surf::fConvectivePart, Surf::fLongWavePart, Surf::fLongWavePartNotWind })
        EXPECT_EQ(made.GetString(field).toStdString(), switched->GetString(field).toStdString()) << field;
    TForm_HeatTransfer form;
    form.SetForm(true);
    form.ShowParts({ made.GetString(Surf::fConvectivePart), made.GetString(Surf::fLongWavePart),
        made.GetString(Surf::fLuvFactor), made.GetString(Surf::fLeeFactor) });
    EXPECT_EQ(form.edit_b->text().toStdString(), "4.5");
    EXPECT_EQ(form.edit_b1->text().toStdString(), "6.5");
}

TEST_F(HeatTransferTest, EditsCheckTheirRanges)
{
    TForm_HeatTransfer form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The focus goes into the active window only.
    ASSERT_TRUE(ActiveAsAClickMakesIt(form));
    const struct {
        tedit_typ* edit;
        const char* inside;
        const char* outside;
    } cases[] = { { form.edit_b, "100", "101" }, { form.edit_b1, "0.5", "100.5" },
        { form.edit_a_Luv, "10", "11" }, { form.edit_a_Lee, "2", "-1" } };
    for (const auto& c : cases) {
        c.edit->setFocus();
        QCoreApplication::processEvents();
        if (!c.edit->hasFocus())
            GTEST_SKIP() << "the offscreen platform gave no focus";
        EXPECT_TRUE(c.edit->IsValidInput(QLatin1String(c.inside))) << c.inside;
        EXPECT_FALSE(c.edit->IsValidInput(QLatin1String(c.outside))) << c.outside;
    }
    EXPECT_EQ(form.edit_b->toolTip(), QStringLiteral("convective part"));
    EXPECT_EQ(form.edit_a_Lee->toolTip(), QStringLiteral("factor lee"));
}

TEST_F(HeatTransferTest, RadiationDialog)
{
    TForm_Radiation form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Explicit Radiation Balance"));
    EXPECT_EQ(form.Label(0)->text(), QStringLiteral("Ground Long-Wave Emissivity [ - ]"));
    EXPECT_EQ(form.Label(1)->text(), QStringLiteral("Ground Long-Wave Reflectivity [ - ]"));
    EXPECT_EQ(form.Label(2)->text(), QStringLiteral("Cloud Index [ - ]"));
    form.Edit(2)->setFocus();
    QCoreApplication::processEvents();
    if (form.Edit(2)->hasFocus()) {
        EXPECT_TRUE(form.Edit(2)->IsValidInput(QStringLiteral("1")));
        EXPECT_FALSE(form.Edit(2)->IsValidInput(QStringLiteral("1.1")));
    }
    form.grab().save(QStringLiteral("shell_input_radiation.png"));
}

} // namespace
