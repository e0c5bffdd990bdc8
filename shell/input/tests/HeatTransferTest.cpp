// SPDX-License-Identifier: MIT
// The heat transfer dialog in both forms and unit systems, and the radiation dialog; screenshots.
#include "BoundEdits.h"
#include "NumericText.h"
#include "TForm_HeatTransfer.h"
#include "UnitSystem.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HeatTransferTest : public ::testing::Test {
protected:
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

TEST_F(HeatTransferTest, EditsCheckTheirRanges)
{
    TForm_HeatTransfer form;
    form.show();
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
