// SPDX-License-Identifier: MIT
// The film properties dialog: its checks in order, the enabling rules, and Apply into the canvas; one
// PNG of the dialog in the build folder.
#include "../../tests/MemoryFilmSource.h"
#include "MessageHost.h"
#include "TFilmCanvas.h"
#include "TFormFilmProperties.h"
#include "TextTranslation.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the film properties dialog over a canvas built from an in-memory source and checks what
// the user would see and what the canvas receives. Each test sets widgets directly, then calls
// OkClicked or clicks a button, and reads the outcome from the dialog, from the collected messages
// or from canvas->Frame(). The scripted message host stands in for message boxes, so a refusal can
// be checked by text and owner. The canvas is made anew in SetUp for each test, and the dialogs in
// a test share it.
class FilmPropertiesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        canvas = TFilmCanvas::CreateForSource(std::make_unique<MemorySource>());
        // ARefusedWidthLeavesTheWidthThatStood relies on this 800: it is the width its dialog
        // opens with and must keep.
        canvas->resize(800, 600);
    }
    // Declared before the guard that refers to it, so it is built first and destroyed last.
    ScriptedMessageHost host;
    ScopedMessageHost installed { host };
    std::unique_ptr<TFilmCanvas> canvas;
};

} // namespace

TEST_F(FilmPropertiesDialog, ChecksInOrder)
{
    using Dialog = TFormFilmProperties;
    // One row of the table: spoil changes a fresh dialog before OK, and name goes into the failure
    // trace.
    struct Case {
        const char* name;
        std::function<void(Dialog&)> spoil;
        QString message; // empty: accepted
    };
    // Switches one scale to manual and fills it in. The values go in as text so that a row can
    // also enter what is no number, such as "x" or an empty maximum.
    const auto manual = [](Dialog::Scale& s, const char* min, const char* max, const char* step) {
        s.automatic->setChecked(false);
        s.min->setText(QLatin1String(min));
        s.max->setText(QLatin1String(max));
        s.step->setText(QLatin1String(step));
    };
    const QString invalid = QStringLiteral("Invalid input at ");
    // Rows with two faults pin the order of the checks, since the message of the earlier check
    // must win. The x limits follow from a component 18 cm wide: 18.05 is still accepted, 18.2 is
    // not. "1,500" passes as 1.5 cm; read with a group separator it would be 1500 and lie far
    // outside.
    const Case cases[] = {
        { "defaults", [](Dialog&) {}, QString() },
        { "no curve visible, and a bad x scale behind it",
            [&](Dialog& d) {
                for (auto* c : { &d.temperature, &d.dewPoint, &d.waterContent, &d.humidity })
                    c->visible->setChecked(false);
                // The step is no number, so this scale would be refused too if the curve check did
                // not come first.
                manual(d.xScale, "0", "5", "x");
            },
            QStringLiteral("At least one Curve must be Visible") },
        { "x step 0", [&](Dialog& d) { manual(d.xScale, "0", "10", "0"); },
            invalid + QStringLiteral("X-Scale") },
        { "x beyond the component", [&](Dialog& d) { manual(d.xScale, "0", "18.2", "2"); },
            invalid + QStringLiteral("X-Scale") },
        { "x just inside the allowance", [&](Dialog& d) { manual(d.xScale, "0", "18.05", "2"); }, QString() },
        // A comma is the decimal separator here as in the axis it sets, never a group separator.
        { "x beyond the component, written with a comma",
            [&](Dialog& d) { manual(d.xScale, "0", "18,2", "2"); }, invalid + QStringLiteral("X-Scale") },
        { "x of 1,500 cm", [&](Dialog& d) { manual(d.xScale, "0", "1,500", "0,5"); }, QString() },
        { "x in inches beyond",
            [&](Dialog& d) {
                // Units come before the scale, because a change of units can turn a manual scale
                // automatic again, as EnablingRules shows for the temperature. 7.2 in is 18.288
                // cm, beyond the 18 cm.
                d.rbIP->setChecked(true);
                manual(d.xScale, "0", "7.2", "1");
            },
            invalid + QStringLiteral("X-Scale") },
        { "temperature upside down, water bad too",
            [&](Dialog& d) {
                manual(d.temperatureScale, "40", "-20", "10");
                // None of the three is a number, yet the message must name the temperature, whose
                // scale is checked before this one.
                manual(d.waterScale, "a", "b", "c");
            },
            invalid + QStringLiteral("Scale Temperature") },
        { "water content", [&](Dialog& d) { manual(d.waterScale, "0", "500", "-1"); },
            invalid + QStringLiteral("Scale Water Content") },
        { "humidity", [&](Dialog& d) { manual(d.humidityScale, "0", "", "20"); },
            invalid + QStringLiteral("Scale Humidity") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host outlives the single case, so messages of the case before would spoil the count.
        host.messages.clear();
        TFormFilmProperties dialog(*canvas);
        c.spoil(dialog);
        // Called directly, without exec(), so no event loop blocks the test and result() can be
        // read right after.
        dialog.OkClicked();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(host.messages.isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            // Exactly one message shows that checking stops at the first fault. The assertion also
            // guards front(), which must not be called on an empty list.
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_EQ(host.messages.front().text, c.message);
            EXPECT_EQ(host.messages.front().owner, &dialog) << "centred on the dialog";
            // result() is Rejected until a dialog is accepted, so a dialog still open passes here.
            EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays open";
        }
    }
}

// One dialog goes through all the steps, so each step starts from the state the one before has
// left. It is never shown: setChecked emits the toggle signals without that.
TEST_F(FilmPropertiesDialog, EnablingRules)
{
    TFormFilmProperties dialog(*canvas);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Properties of Film"));
    EXPECT_TRUE(dialog.xScale.automatic->isChecked());
    EXPECT_FALSE(dialog.xScale.min->isEnabled());
    // An automatic scale still shows its range in the disabled fields, here the 18 cm of the
    // component.
    EXPECT_EQ(dialog.xScale.max->text(), QStringLiteral("18"));

    dialog.chkThickness->setChecked(true);
    // Ticking the thickness both clears and disables the increment grid; unticking it is checked
    // for the enabling alone.
    EXPECT_FALSE(dialog.chkIncrementGrid->isChecked());
    EXPECT_FALSE(dialog.chkIncrementGrid->isEnabled());
    dialog.chkThickness->setChecked(false);
    EXPECT_TRUE(dialog.chkIncrementGrid->isEnabled());

    dialog.chkPicture->setChecked(false);
    EXPECT_FALSE(dialog.trbLightness->isEnabled());
    dialog.heatFlux.visible->setChecked(false);
    EXPECT_FALSE(dialog.heatFlux.logarithmic->isEnabled());
    EXPECT_FALSE(dialog.heatFlux.globalMaximum->isEnabled());

    // A manual scale becomes automatic again when the unit system changes, in the new units.
    dialog.temperatureScale.automatic->setChecked(false);
    EXPECT_TRUE(dialog.temperatureScale.min->isEnabled());
    dialog.rbIP->setChecked(true);
    EXPECT_TRUE(dialog.temperatureScale.automatic->isChecked());
    // -4 and 104 °F are -20 and 40 °C. The step of 36 is 20 K times 1.8, without the 32 that a
    // temperature gets.
    EXPECT_EQ(dialog.temperatureScale.min->text(), QStringLiteral("-4"));
    EXPECT_EQ(dialog.temperatureScale.max->text(), QStringLiteral("104"));
    EXPECT_EQ(dialog.temperatureScale.step->text(), QStringLiteral("36")) << "a step is a difference";
    EXPECT_TRUE(dialog.temperatureScale.group->title().endsWith(QStringLiteral("[°F]")));

    // Choosing vapour pressure makes the humidity axis automatic with the vapour pressure range.
    dialog.rbSI->setChecked(true);
    // Made manual first, so that the automatic state found below must come from choosing vapour
    // pressure.
    dialog.humidityScale.automatic->setChecked(false);
    dialog.rbVapourPressure->setChecked(true);
    EXPECT_TRUE(dialog.humidityScale.automatic->isChecked());
    EXPECT_EQ(dialog.humidityScale.max->text(), QStringLiteral("20"));

    dialog.tabs->setCurrentIndex(2);
    // The dialog has not been shown, so it gets its size here before grab() renders it.
    dialog.resize(dialog.sizeHint());
    const QString png
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("film_properties_dialog.png"));
    EXPECT_TRUE(dialog.grab().save(png));
}

TEST_F(FilmPropertiesDialog, ApplyWritesTheCanvas)
{
    TFormFilmProperties dialog(*canvas);
    dialog.edtTitle->setText(QStringLiteral("North wall"));
    dialog.spnFontSize->setValue(9);
    dialog.xScale.automatic->setChecked(false);
    dialog.xScale.min->setText(QStringLiteral("2"));
    dialog.xScale.max->setText(QStringLiteral("10"));
    dialog.xScale.step->setText(QStringLiteral("2"));
    // Thickness goes off before the increment grid goes on, as a ticked thickness clears and
    // disables that box.
    dialog.chkThickness->setChecked(false);
    dialog.chkIncrementGrid->setChecked(true);
    dialog.chkPicture->setChecked(false);
    dialog.chkElementGrid->setChecked(true);
    dialog.dewPoint.visible->setChecked(false);
    dialog.moistureFlux.logarithmic->setChecked(true);
    dialog.moistureFlux.globalMaximum->setChecked(true);
    dialog.rbMassPercent->setChecked(true);
    dialog.chkTrails0->setChecked(true);
    dialog.chkCalendar->setChecked(false);
    dialog.spnWidth->setValue(640);
    dialog.spnHeight->setValue(480);
    dialog.btnApply->click();
    // A message here would mean that a check refused the input, and the comparisons below would
    // say nothing about Apply.
    ASSERT_TRUE(host.messages.isEmpty());

    // A reference, not a copy: the check after Cancel reads the title through it again and so sees
    // the frame as it is then.
    const FilmFrame& f = canvas->Frame();
    EXPECT_EQ(f.Title, QStringLiteral("North wall"));
    EXPECT_EQ(f.Options.FontFactor, 9);
    EXPECT_FALSE(f.XAxis.AutoScale);
    EXPECT_EQ(f.XAxis.Min, 2);
    EXPECT_EQ(f.XAxis.Max, 10);
    // The sum stands for the two boxes ticked above, chkIncrementGrid and chkElementGrid.
    EXPECT_EQ(f.Options.GridFlags, 1 + 4);
    EXPECT_FALSE(f.Options.ShowThickness);
    EXPECT_FALSE(f.Graph0.Curve2.Visible);
    EXPECT_TRUE(f.Graph1.Curve1.Flux->LogScale);
    // The dialog's globalMaximum arrives in the frame as FixedScale.
    EXPECT_TRUE(f.Graph1.Curve1.Flux->FixedScale);
    EXPECT_TRUE(f.Graph1.Curve1.AltUnit);
    EXPECT_TRUE(f.Graph0.Trails);
    EXPECT_FALSE(f.Calendar.Visible);
    EXPECT_EQ(canvas->size(), QSize(640, 480));
    EXPECT_EQ(f.Image().size(), QSize(640, 480)) << "laid out again";

    // Cancel leaves the canvas as it is.
    TFormFilmProperties second(*canvas);
    second.edtTitle->setText(QStringLiteral("ignored"));
    // The title was changed but never applied, so the frame must still hold the one from the first
    // dialog.
    second.btnCancel->click();
    EXPECT_EQ(f.Title, QStringLiteral("North wall"));
}

// Properties > Width typed into as its user does: a digit, then a key that makes the text no whole number.
// The entry is refused: the field holds the width that stood before it, the message names that width, and
// Apply gives the film that width. The keys after the refused one go to the message box, which holds the
// focus then.
TEST_F(FilmPropertiesDialog, ARefusedWidthLeavesTheWidthThatStood)
{
    TFormFilmProperties dialog(*canvas);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // Keyboard focus needs an active window; without it hasFocus() below would stay false.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QSpinBox* width = dialog.spnWidth;
    ASSERT_TRUE(width->isVisible());
    ASSERT_EQ(width->value(), 800);
    auto* line = width->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // Clicks near the left edge of the inner line edit, away from the spin box arrows.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return width->hasFocus(); }, 5000));
    // Selects the whole "800", so that the next digit replaces it instead of being inserted.
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    host.messages.clear();
    // "1" alone can still grow into a number from 100 to 16384, so it may stand while typing; the
    // point is what gets the entry refused.
    QTest::keyClicks(width, QStringLiteral("1."));
    // Runs the event loop for a moment, so that work queued by the key presses is done before the
    // checks.
    QTest::qWait(50);
    EXPECT_EQ(line->text(), QStringLiteral("800"));
    EXPECT_EQ(width->value(), 800);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.front().text,
        QStringLiteral("\"1.\" is not a whole number from 100 to 16384.\nThe field keeps \"800\"."));
    // Leaving the field ends the edit, which must neither change the value nor bring a second
    // message.
    QTest::keyClick(width, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(width->value(), 800);
    dialog.btnApply->click();
    EXPECT_EQ(canvas->width(), 800);
    // Still the one message from typing: neither Tab nor Apply has added another.
    EXPECT_EQ(host.messages.size(), 1);
    dialog.hide();
}
