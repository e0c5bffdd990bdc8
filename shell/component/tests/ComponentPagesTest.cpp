// SPDX-License-Identifier: MIT
// The component editor's orientation, surface-transfer and initial-condition pages on the offscreen
// platform, with the presets of the stock database built from the seed; layer names, element sizes and
// building heights shown whole with their units in SI and IP, and the surfaces' heat resistance captions
// whole on the screen in both.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/TextFitChecker.h"
#include "../../../databases/materials/tests/StockDatabaseFixture.h"
#include "AssemblyEditing.h"
#include "BoundEdits.h"
#include "ComboItemHint.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TForm_Bauteile.h"
#include "TImageAuswahl.h"
#include "TInfo.h"
#include "TPQTable.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "TTabela.h"
#include "UnitSystem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

using Surf = TOberflacheUbergang_LSR;

class ComponentPages : public StockDatabase {
protected:
    void SetUp() override
    {
        StockDatabase::SetUp();
        context.heatTransferForm = [] { return 0; };
        switches.askOnDelete = false;
        m_lookups.LoadRadiationLookups();
        ASSERT_GT(m_lookups.ConstructionKinds.Count(), 3);
        ASSERT_GE(m_lookups.Heights.Count(), 4);
    }

    // The position of a list item by its text; fails the test when missing.
    static int Item(const QComboBox* list, const QString& text)
    {
        const int index = list->findText(text);
        EXPECT_GE(index, 0) << text.toStdString();
        return index;
    }

    static void Choose(TForm_Bauteile& form, QComboBox* list, const QString& text)
    {
        const int index = Item(list, text);
        list->setCurrentIndex(index);
        form.ChoosePreset(list, index);
    }

    static void Save(QWidget& widget, const char* name)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        widget.grab().save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(name));
    }

    ProgramContext context;
    ScopedProgramContext m_context { context };
    ScopedFilerSlot m_slot;
    QuestionSwitches switches;
    ScopedQuestionOptions m_questions { switches };
};

// A form shown at a size where every page fits, with no climate file in use.
struct ShownForm {
    ShownForm()
    {
        form.climateFileData = [] { return TForm_Bauteile::ClimateFileView {}; };
        form.nighttimeRadiationCooling = [] { return false; };
        form.resize(1100, 760);
        form.show();
    }
    TForm_Bauteile form;
};

} // namespace

// A key or a paste that takes the inclination out of 0 to 90 degrees is refused and told; the field and the
// record keep the inclination they had before the entry began (not the 9 the field took on the way to 93),
// and the message names it.
TEST_F(ComponentPages, AnInclinationPastNinetyIsRefusedAndTold)
{
    TBauteil_LSR c;
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    c.SetString(TBauteil_LS::fInclination, QStringLiteral("39"));
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(form.edit1->text(), QStringLiteral("39"));
    form.edit1->setFocus();
    form.edit1->selectAll();
    m_host.messages.clear();
    QTest::keyClicks(form.edit1, QStringLiteral("93"));
    QTest::qWait(20);
    EXPECT_EQ(form.edit1->text(), QStringLiteral("39"));
    EXPECT_EQ(c.GetString(TBauteil_LS::fInclination), QStringLiteral("39"));
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages.first().text.contains(QStringLiteral("93")))
        << m_host.messages.first().text.toStdString();
    EXPECT_TRUE(m_host.messages.first().text.contains(QStringLiteral("The field keeps \"39\".")))
        << m_host.messages.first().text.toStdString();
    // The field left before the page closes (the page checks the inclination when the field loses the focus).
    form.ComboBox_Orient->setFocus();
}

// A number typed past the characters its field holds is refused and told, never cut to another number: the
// inclination (4 characters) and a layer's thickness cell on the assembly page (10 characters), typed with
// real keys or pasted with Ctrl+V, the edit's menu or the middle button. The field and the record keep what
// stood before the entry; a number that fits is taken whole. (Typed, the keys after the refused one go to the
// message box, which holds the focus.)
TEST_F(ComponentPages, ANumberLongerThanItsFieldIsRefusedNotCut)
{
    TBauteil_LSR c;
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    c.SetString(TBauteil_LS::fInclination, QStringLiteral("39"));
    ASSERT_TRUE(assembly::ApplyGridChoice(c, 1));
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);

    enum Field { Inclination, Thickness };
    // Typed key by key, or pasted through the clipboard with Ctrl+V, the edit's menu's Paste or the X
    // selection with the middle button (both where the caret stands, at the end of the text).
    enum How { Keys, CtrlV, MenuPaste, MiddlePaste };
    struct Row {
        Field field;
        const char* typed;
        How how;
        const char* kept; // in the field and the record afterwards
        bool told;
    };
    const Row rows[] = {
        { Inclination, "1,084", Keys, "39", true },
        { Inclination, "1.08", Keys, "1.08", false },
        { Inclination, "89.75", CtrlV, "1.08", true },
        { Inclination, "45", Keys, "45", false },
        { Inclination, "89.75", MenuPaste, "45", true },
        { Inclination, "1.5", MenuPaste, "1.5", false },
        { Inclination, "25", MiddlePaste, "1.5", true },
        { Thickness, "123456789012345678901234567890", CtrlV, "0.2", true },
        { Thickness, "0.000000001", Keys, "0.2", true },
        { Thickness, "0.0125", Keys, "0.0125", false },
        { Thickness, "0.00125", CtrlV, "0.00125", false },
        { Thickness, "123456789012345678901234567890", MenuPaste, "0.00125", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        QLineEdit* edit = nullptr;
        if (row.field == Inclination) {
            form.PageControl1->setCurrentIndex(1);
            QCoreApplication::processEvents();
            edit = form.edit1;
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        } else {
            form.PageControl1->setCurrentIndex(0);
            QCoreApplication::processEvents();
            if (!form.radioTable->isChecked())
                QTest::mouseClick(
                    form.radioTable, Qt::LeftButton, {}, QPoint(8, form.radioTable->height() / 2));
            ASSERT_TRUE(form.Tabela4->isVisible());
            const QRect cell = form.Tabela4->CellRect(1, 2);
            ASSERT_TRUE(cell.isValid());
            QWidget* target = form.Tabela4->childAt(cell.center());
            if (target == nullptr)
                target = form.Tabela4;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(form.Tabela4, cell.center()));
            edit = form.Tabela4->EditFeld;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        const qsizetype before = m_host.messages.size();
        if (row.how == CtrlV) {
            QApplication::clipboard()->setText(QLatin1String(row.typed));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (row.how == MenuPaste) {
            QApplication::clipboard()->setText(QLatin1String(row.typed));
            bool pasted = false;
            QTimer chooser;
            chooser.setInterval(20);
            QObject::connect(&chooser, &QTimer::timeout, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr || !menu->isVisible())
                    return;
                chooser.stop();
                for (QAction* action : menu->actions())
                    if (action->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) {
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                        pasted = true;
                        return;
                    }
                menu->close();
            });
            chooser.start();
            // Through the window, as the window system hands it: the press brings the edit's menu.
            QWidget* top = edit->window();
            QTest::mouseClick(
                top->windowHandle(), Qt::RightButton, {}, edit->mapTo(top, edit->rect().center()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return pasted; }, 5000)) << "no Paste in the edit's menu";
        } else if (row.how == MiddlePaste) {
            if (!QApplication::clipboard()->supportsSelection())
                GTEST_SKIP() << "no X selection on this display";
            QTest::keyClick(edit, Qt::Key_End);
            QApplication::clipboard()->setText(QLatin1String(row.typed), QClipboard::Selection);
            QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        } else {
            QTest::keyClicks(edit, QLatin1String(row.typed));
        }
        QTest::qWait(30);
        EXPECT_EQ(edit->text().trimmed().toStdString(), row.kept);
        const QString stored = row.field == Inclination ? c.GetString(TBauteil_LS::fInclination)
                                                        : c.Layer(0)->GetString(TSchicht::fThickness);
        EXPECT_EQ(stored.trimmed().toStdString(), row.kept);
        if (!row.told) {
            EXPECT_EQ(m_host.messages.size(), before);
        } else {
            ASSERT_EQ(m_host.messages.size(), before + 1);
            EXPECT_TRUE(m_host.messages.back().text.contains(
                QStringLiteral("The field keeps \"%1\".").arg(QLatin1String(row.kept))))
                << m_host.messages.back().text.toStdString();
        }
        // Taken with Tab, as its user leaves it.
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::qWait(30);
    }
    SaveScreenshot(form, QStringLiteral("NumberLongerThanItsField"));
    form.ComboBox_Orient->setFocus();
}

// The page closed while the inclination has the focus, as a window of its own goes (its check runs as the
// window gives up the focus): no check reaches the page being torn down, and the value typed stands in the
// record; a text no inclination is leaves the last one there.
TEST_F(ComponentPages, APageClosedWithTheFocusInTheInclinationKeepsTheLastValue)
{
    struct Row {
        const char* typed;
        const char* kept;
    };
    for (const Row& row : { Row { "45", "45" }, Row { "", "90" } }) {
        SCOPED_TRACE(row.typed);
        TBauteil_LSR c;
        c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.2"));
        c.SetString(TBauteil_LS::fInclination, QStringLiteral("90"));
        auto shown = std::make_unique<ShownForm>();
        TForm_Bauteile& form = shown->form;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.SetComponent(&c);
        QTabBar* tabs = form.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTest::qWait(20);
        ASSERT_TRUE(form.edit1->isVisible());
        QTest::mouseClick(form.edit1, Qt::LeftButton, {}, form.edit1->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.edit1->hasFocus(); }, 5000));
        QTest::keyClick(form.edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form.edit1, Qt::Key_Delete);
        QTest::keyClicks(form.edit1, QLatin1String(row.typed));
        QTest::qWait(20);
        ASSERT_EQ(form.edit1->text(), QLatin1String(row.typed));
        if (*row.typed != 0)
            SaveScreenshot(form, QStringLiteral("InclinationFocusedBeforeClose"));
        ASSERT_TRUE(form.edit1->hasFocus());
        shown.reset();
        EXPECT_EQ(c.GetString(TBauteil_LS::fInclination), QLatin1String(row.kept));
    }
}

// In IP the layer thickness shows inches and checks 1e-9 to 1e30 m in inches: 1E-8 in (0.25 nm) typed key by
// key is refused and told with the limits in inches, though its number lies inside the SI range; the field
// and the layer keep the 8 in that stood before the entry.
TEST_F(ComponentPages, ALayerThicknessIsCheckedInTheUnitShown)
{
    constexpr double kMetreToInch = 1.0 / 0.0254;
    UnitSystemScope ip { 1 };
    TBauteil_LSR c;
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("8"));
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.PageControl1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.edit_dicke->isVisible());
    QTest::mouseClick(form.edit_dicke, Qt::LeftButton, {}, form.edit_dicke->rect().center());
    form.edit_dicke->selectAll();
    m_host.messages.clear();
    QTest::keyClicks(form.edit_dicke, QStringLiteral("1E-8"));
    QTest::qWait(20);
    EXPECT_EQ(form.edit_dicke->text().toStdString(), "8");
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness).toStdString(), "8");
    ASSERT_EQ(m_host.messages.size(), 1u);
    const QString limits = QStringLiteral("from %1 to %2")
                               .arg(QString::number(1e-9 * kMetreToInch, 'g', 6),
                                   QString::number(1e30 * kMetreToInch, 'g', 6));
    EXPECT_TRUE(m_host.messages.first().text.contains(limits)) << m_host.messages.first().text.toStdString();
    // A thickness inside the inch range is taken into the layer.
    form.edit_dicke->selectAll();
    QTest::keyClicks(form.edit_dicke, QStringLiteral("4E-8"));
    QTest::qWait(20);
    EXPECT_EQ(form.edit_dicke->text().toStdString(), "4E-8");
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness).toStdString(), "4E-8");
    EXPECT_EQ(m_host.messages.size(), 1u);
    Save(form, "component_layer_thickness_ip.png");
}

// In IP a thickness typed as a fraction, "3/8" for 3⁄8 in, is no number: the "/" is refused after the 3 the
// field took on the way. The field and the layer hold the 9.4488 in that stood before the entry, and the
// message names it; the keys after the refused one go to the message box, which holds the focus then.
TEST_F(ComponentPages, ARefusedThicknessLeavesTheOneThatStood)
{
    UnitSystemScope ip { 1 };
    TBauteil_LSR c;
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("9.4488"));
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.PageControl1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.edit_dicke->isVisible());
    ASSERT_EQ(form.edit_dicke->text().trimmed(), QStringLiteral("9.4488"));
    QTest::mouseClick(form.edit_dicke, Qt::LeftButton, {}, form.edit_dicke->rect().center());
    QTest::keyClick(form.edit_dicke, Qt::Key_A, Qt::ControlModifier);
    m_host.messages.clear();
    QTest::keyClicks(form.edit_dicke, QStringLiteral("3/"));
    QTest::qWait(20);
    EXPECT_EQ(form.edit_dicke->text().trimmed().toStdString(), "9.4488");
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness).trimmed().toStdString(), "9.4488");
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_TRUE(m_host.messages.first().text.contains(QStringLiteral("The field keeps \"9.4488\".")))
        << m_host.messages.first().text.toStdString();
    // The whole number selected, what is typed next replaces it.
    QTest::keyClicks(form.edit_dicke, QStringLiteral("0.375"));
    QTest::qWait(20);
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness).toStdString(), "0.375");
    EXPECT_EQ(m_host.messages.size(), 1u);
}

TEST_F(ComponentPages, OrientationPageInclinationHeightsAndRain)
{
    TBauteil_LSR c;
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    // The first database height chosen, its coefficients in the edits.
    c.SetSmallInt(TBauteil_LS::fHeightID, 0);
    c.SetString(TBauteil_LS::fR1, m_lookups.Heights.Item(0)->GetString(1));
    c.SetString(TBauteil_LS::fR2, m_lookups.Heights.Item(0)->GetString(2));
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(form.ImageAuswahl_Orient->PositionCount(), 8);
    EXPECT_EQ(form.ComboBox_Orient->itemText(7), QStringLiteral("North"));
    EXPECT_EQ(form.ImageAuswahl_GebHoehe->PositionCount(), 4);
    EXPECT_EQ(form.ImageAuswahl_GebHoehe->CurrentPosition(), 0);
    EXPECT_TRUE(form.ImageAuswahl_GebHoehe->isVisibleTo(&form));
    EXPECT_EQ(form.Label32->text(), QStringLiteral("Building Height [m]"));

    // Orientation by its list.
    form.ComboBox_Orient->setCurrentIndex(3);
    emit form.ComboBox_Orient->activated(3);
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fOrientationID), 3);

    // Another height by its list takes that height's coefficients; a typed R1 clears the choice.
    form.ComboBox_GebHoehe->setCurrentIndex(2);
    emit form.ComboBox_GebHoehe->activated(2);
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fHeightID), 2);
    EXPECT_EQ(c.GetString(TBauteil_LS::fR2), m_lookups.Heights.Item(2)->GetString(2));
    form.tedit_typ2->setFocus();
    form.tedit_typ2->selectAll();
    QTest::keyClicks(form.tedit_typ2, QStringLiteral("0.5"));
    EXPECT_EQ(c.GetString(TBauteil_LS::fR1), QStringLiteral("0.5"));
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fHeightID), -1);
    form.ComboBox_GebHoehe->setCurrentIndex(1);
    emit form.ComboBox_GebHoehe->activated(1);
    ASSERT_EQ(c.GetSmallInt(TBauteil_LS::fHeightID), 1);
    // A click beside the positions leaves no height chosen; one on a position chooses it.
    TImageAuswahl* heights = form.ImageAuswahl_GebHoehe;
    QTest::mouseClick(heights, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fHeightID), -1);
    QTest::mouseClick(heights, Qt::LeftButton, {}, heights->Position(3).controlPoint);
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fHeightID), 3);
    EXPECT_EQ(c.GetString(TBauteil_LS::fR1), m_lookups.Heights.Item(3)->GetString(1));
    form.ComboBox_GebHoehe->setCurrentIndex(1);
    emit form.ComboBox_GebHoehe->activated(1);
    ASSERT_EQ(c.GetSmallInt(TBauteil_LS::fHeightID), 1);

    // 45°: the heights are hidden and a chosen height gives R1 1 and R2 0. A text outside 0..90 falls
    // back to the last valid one; the up-down control steps by 5 and stops at 90.
    form.edit1->setFocus();
    form.edit1->selectAll();
    QTest::keyClicks(form.edit1, QStringLiteral("45"));
    EXPECT_EQ(c.GetString(TBauteil_LS::fInclination), QStringLiteral("45"));
    EXPECT_FALSE(form.ImageAuswahl_GebHoehe->isVisibleTo(&form));
    EXPECT_EQ(c.GetString(TBauteil_LS::fR1), QStringLiteral("1"));
    EXPECT_EQ(c.GetString(TBauteil_LS::fR2), QStringLiteral("0"));
    form.edit1->setText(QStringLiteral("120"));
    form.CheckInclinationText();
    EXPECT_EQ(form.edit1->text(), QStringLiteral("45"));
    for (int i = 0; i < 10; ++i)
        form.UpDown1Up->click();
    EXPECT_EQ(c.GetString(TBauteil_LS::fInclination), QStringLiteral("90"));
    EXPECT_TRUE(form.ImageAuswahl_GebHoehe->isVisibleTo(&form));
    // Upright again: the chosen height's coefficients come back.
    EXPECT_EQ(c.GetString(TBauteil_LS::fR1), m_lookups.Heights.Item(1)->GetString(1));
    form.UpDown1Down->click();
    EXPECT_EQ(c.GetString(TBauteil_LS::fInclination), QStringLiteral("85"));
    form.UpDown1Up->click();

    // ASHRAE rain: the exposure table and the deposition list.
    QTest::mouseClick(form.cbxASHRAERain, Qt::LeftButton, {}, QPoint(5, form.cbxASHRAERain->height() / 2));
    ASSERT_TRUE(c.GetBoolean(TBauteil_LS::fIsASHRAE160));
    EXPECT_TRUE(form.pnlASHRAERain->isVisibleTo(&form));
    form.CBBuildingHeight->setCurrentIndex(1);
    emit form.CBBuildingHeight->activated(1);
    form.CBExposureFactor->setCurrentIndex(1);
    emit form.CBExposureFactor->activated(1);
    EXPECT_EQ(c.GetString(TBauteil_LS::fRainExposureFactor), QStringLiteral("1.2"));
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fIndexWallHeight), 1);
    form.CBDepositionFactor->setCurrentIndex(3);
    emit form.CBDepositionFactor->activated(3);
    EXPECT_EQ(c.GetString(TBauteil_LS::fRainDepositionFactor), QStringLiteral("1"));
    EXPECT_TRUE(form.ettFD->isReadOnly());
    Save(form, "component_orientation.png");

    // Loading: FD 0.4 shows "User Defined"; FE 1.2 on "<10"/"Severe" clears both lists and frees FE.
    c.SetString(TBauteil_LS::fRainDepositionFactor, QStringLiteral("0.4"));
    c.SetSmallInt(TBauteil_LS::fIndexWallHeight, 0);
    c.SetSmallInt(TBauteil_LS::fIndexExposureFactor, 0);
    form.SetComponent(&c);
    EXPECT_EQ(form.CBDepositionFactor->currentIndex(), 0);
    EXPECT_FALSE(form.ettFD->isReadOnly());
    EXPECT_EQ(form.CBBuildingHeight->currentIndex(), -1);
    EXPECT_EQ(form.CBExposureFactor->currentIndex(), -1);
    EXPECT_FALSE(form.ettFE->isReadOnly());
    // A choice in one list while the other has none leaves FE as it is.
    form.CBBuildingHeight->setCurrentIndex(2);
    emit form.CBBuildingHeight->activated(2);
    EXPECT_EQ(c.GetString(TBauteil_LS::fRainExposureFactor), QStringLiteral("1.2"));

    // Loading an inclined component whose height no longer fits its coefficients clears the height.
    c.SetString(TBauteil_LS::fInclination, QStringLiteral("30"));
    c.SetSmallInt(TBauteil_LS::fHeightID, 2);
    c.SetString(TBauteil_LS::fR1, QStringLiteral("0.3"));
    form.SetComponent(&c);
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fHeightID), -1);
    EXPECT_EQ(form.LastValidInclination(), QStringLiteral("30"));
}

TEST_F(ComponentPages, ClimateFileDataReplacesTheInputs)
{
    TBauteil_LSR c;
    TForm_Bauteile form;
    form.climateFileData = [] {
        return TForm_Bauteile::ClimateFileView { false,
            { QStringLiteral("Station: Test"), QStringLiteral("1990") } };
    };
    form.SetComponent(&c);
    EXPECT_TRUE(form.pnlOrientInputs->isHidden());
    EXPECT_FALSE(form.Memo_KLI->isHidden());
    EXPECT_EQ(form.Memo_KLI->toPlainText(), QStringLiteral("Station: Test\n1990"));
}

TEST_F(ComponentPages, SurfacePresetsRainAndCaptions)
{
    TBauteil_LSR c;
    Surf& s = c.Surface;
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.PageControl1->setCurrentIndex(2);

    // The kind "Exterior Wall" takes its coefficients; rain "According to inclination and construction
    // type" on a vertical wall gives 0.7.
    Choose(form, form.ComboBox_Auswahl_ArtBT, QStringLiteral("Exterior Wall"));
    EXPECT_EQ(s.GetString(Surf::fNameFirst), QStringLiteral("Exterior Wall"));
    EXPECT_EQ(form.Label21->text(), QStringLiteral("(Exterior Wall)"));
    EXPECT_TRUE(form.tedit_typ1->isReadOnly());
    double alpha = 0;
    ASSERT_TRUE(qstr::ParseFloatRange(s.GetString(Surf::fHeatTransferExt), alpha, 0, 100));
    EXPECT_NEAR(alpha, 17.0068, 1e-3);
    Choose(form, form.ComboBox_Auswahl_Reg, QStringLiteral("According to inclination and construction type"));
    EXPECT_EQ(s.GetString(Surf::fRainFactor), QStringLiteral("0.7"));
    // Inclination 89.5 on the same kind: 1; an interior wall is not rain-relevant: "---".
    c.SetString(TBauteil_LS::fInclination, QStringLiteral("89.5"));
    form.UpdateRainAbsorption();
    EXPECT_EQ(s.GetString(Surf::fRainFactor), QStringLiteral("1"));
    Choose(form, form.ComboBox_Auswahl_ArtBT, QStringLiteral("Interior Wall"));
    EXPECT_EQ(s.GetString(Surf::fRainFactor), QStringLiteral("---"));
    // "No absorption" ends with "-": no rain is absorbed.
    Choose(form, form.ComboBox_Auswahl_Reg, QStringLiteral("No absorption"));
    EXPECT_TRUE(s.GetBoolean(Surf::fNoRainAbsorption));

    // "User Defined" kind: the edits open and typed values stay in its lookup record.
    Choose(form, form.ComboBox_Auswahl_ArtBT, QStringLiteral("User Defined"));
    EXPECT_FALSE(form.tedit_typ1->isReadOnly());
    form.tedit_typ1->setFocus();
    form.tedit_typ1->selectAll();
    QTest::keyClicks(form.tedit_typ1, QStringLiteral("21"));
    EXPECT_EQ(s.GetString(Surf::fHeatTransferExt), QStringLiteral("21"));
    EXPECT_EQ(m_lookups.ConstructionKinds.Record(0)->GetString(3), QStringLiteral("21"));

    // Exterior sd: the value and the list's own hint.
    Choose(form, form.ComboBox_Auswahl_SDA, QStringLiteral("Acrylic dispersion paint"));
    EXPECT_EQ(s.GetString(Surf::fSdExt).toDouble(), 0.5);
    EXPECT_EQ(form.ComboBox_Auswahl_SDA->toolTip(), s.GetString(Surf::fSdExt));

    // Wind dependent: the exterior edits give way to the placeholders and the kind list is locked.
    QTest::mouseClick(form.checkB1, Qt::LeftButton, {}, QPoint(5, form.checkB1->height() / 2));
    ASSERT_TRUE(s.GetBoolean(Surf::fWindDependent));
    EXPECT_FALSE(form.tedit_typ1->isVisible());
    EXPECT_TRUE(form.Label13->isVisible());
    EXPECT_FALSE(form.ComboBox_Auswahl_ArtBT->isEnabled());
    EXPECT_TRUE(form.Button2->isEnabled());
    QTest::mouseClick(form.checkB1, Qt::LeftButton, {}, QPoint(5, form.checkB1->height() / 2));
    EXPECT_TRUE(form.tedit_typ1->isVisible());

    // The explicit radiation balance hides the emissivity placeholder and opens the long-wave edit.
    EXPECT_TRUE(form.Edit2->isVisible());
    QTest::mouseClick(
        form.cbxExplicitRadBalance, Qt::LeftButton, {}, QPoint(5, form.cbxExplicitRadBalance->height() / 2));
    EXPECT_TRUE(s.IsExplicitRadiationBalance());
    EXPECT_FALSE(form.Edit2->isVisible());
    EXPECT_TRUE(form.btnDetails->isEnabled());
    EXPECT_FALSE(form.tedit_typ10->isReadOnly()); // kind "User Defined", not wind dependent
    bool radiationAsked = false;
    form.editRadiation = [&](Surf&) { return radiationAsked = true; };
    form.btnDetails->click();
    EXPECT_TRUE(radiationAsked);
    Save(form, "component_surface.png");

    // Reloaded: a stale preset name whose values match selects the item; with no match the list shows
    // the stored name as free text.
    s.SetString(Surf::fNameFirst + 1, QStringLiteral("Old paint name"));
    s.SetString(Surf::fNameFirst + 6, QStringLiteral("My own coating"));
    s.SetString(Surf::fSdInt, QStringLiteral("7.77"));
    form.SetComponent(&c);
    EXPECT_EQ(form.ComboBox_Auswahl_SDA->currentText(), QStringLiteral("Acrylic dispersion paint"));
    EXPECT_FALSE(form.ComboBox_Auswahl_SDA->isEditable());
    EXPECT_TRUE(form.ComboBox_Auswahl_SDI->isEditable());
    EXPECT_EQ(form.ComboBox_Auswahl_SDI->currentText(), QStringLiteral("My own coating"));

    // The component as edited on these pages goes through the project file unchanged.
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("component.xml"));
        OpenFiler(path, 3, fmCreate, QStringLiteral("VELM1D"));
        c.Save();
        CloseFiler();
        TBauteil_LSR loaded;
        OpenFiler(path, 3, fmOpenRead);
        loaded.Load();
        CloseFiler();
        EXPECT_TRUE(loaded.IsEqual(c));
        EXPECT_EQ(loaded.Surface.GetString(Surf::fNameFirst + 6), QStringLiteral("My own coating"));
        EXPECT_TRUE(loaded.Surface.IsExplicitRadiationBalance());
    }

    // Captions: resistances when the record is in the resistance form, each with its side.
    EXPECT_EQ(
        form.Label30->text(), QStringLiteral("Exterior (Left Side): Heat Transfer Coefficient [W/m²K]"));
    s.SetSmallInt(Surf::fHeatTransferForm, 1);
    form.UpdateHeatTransferCaptions();
    EXPECT_EQ(form.Label30->text(), QStringLiteral("Exterior (Left Side): Heat Resistance [m²K/W]"));
    EXPECT_EQ(form.Label24->text(), QStringLiteral("Interior (Right Side): Heat Resistance [m²K/W]"));
}

// The rain preset "User Defined" starts with an empty factor for the user's value; a stored "GN" is
// computed on loading only while rain is absorbed and the factor is not the user's.
TEST_F(ComponentPages, RainUserDefinedStartsEmptyAndAStoredGNIsComputedOnlyWhereItApplies)
{
    {
        TBauteil_LSR c;
        Surf& s = c.Surface;
        ShownForm shown;
        TForm_Bauteile& form = shown.form;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.SetComponent(&c);
        form.PageControl1->setCurrentIndex(2);
        Choose(form, form.ComboBox_Auswahl_ArtBT, QStringLiteral("Exterior Wall"));
        Choose(form, form.ComboBox_Auswahl_Reg, QStringLiteral("No absorption"));
        ASSERT_TRUE(s.GetBoolean(Surf::fNoRainAbsorption));
        ASSERT_FALSE(s.GetString(Surf::fRainFactor).isEmpty());
        Choose(form, form.ComboBox_Auswahl_Reg, QStringLiteral("User Defined"));
        EXPECT_TRUE(s.GetString(Surf::fRainFactor).isEmpty());
        EXPECT_TRUE(form.tedit_typ7->text().isEmpty());
        EXPECT_FALSE(s.GetBoolean(Surf::fNoRainAbsorption));
        EXPECT_TRUE(s.GetBoolean(Surf::fUserDefinedFirst + 4));
        EXPECT_FALSE(form.tedit_typ7->isReadOnly());
        QTest::keyClicks(form.tedit_typ7, QStringLiteral("0.4"));
        EXPECT_EQ(s.GetString(Surf::fRainFactor), QStringLiteral("0.4"));
    }
    const struct {
        const char* what;
        bool noAbsorption;
        bool userDefined;
        const char* factor; // after loading
    } cases[] = {
        { "computed: a vertical exterior wall", false, false, "0.7" },
        { "no rain absorbed", true, false, "GN" },
        { "the user's factor", false, true, "GN" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        TBauteil_LSR c;
        c.SetString(TBauteil_LS::fInclination, QStringLiteral("90"));
        Surf& s = c.Surface;
        s.SetString(Surf::fNameFirst, QStringLiteral("Exterior Wall"));
        s.SetString(Surf::fRainFactor, QStringLiteral("GN"));
        s.SetBoolean(Surf::fNoRainAbsorption, test.noAbsorption);
        s.SetBoolean(Surf::fUserDefinedFirst + 4, test.userDefined);
        ShownForm shown;
        TForm_Bauteile& form = shown.form;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.SetComponent(&c);
        EXPECT_EQ(s.GetString(Surf::fRainFactor), QLatin1String(test.factor));
    }
}

TEST_F(ComponentPages, PresetItemHintsInSIAndIP)
{
    TBauteil_LSR c;
    TForm_Bauteile form;
    form.SetComponent(&c);
    const int acrylic = Item(form.ComboBox_Auswahl_SDA, QStringLiteral("Acrylic dispersion paint"));
    EXPECT_EQ(form.PresetItemHint(form.ComboBox_Auswahl_SDA, acrylic), QStringLiteral("Sd-Value = 0.5 m"));
    // "User Defined" has no value and the rain list no hint.
    EXPECT_TRUE(form.PresetItemHint(form.ComboBox_Auswahl_SDA, 0).isEmpty());
    EXPECT_TRUE(form.PresetItemHint(form.ComboBox_Auswahl_Reg, 1).isEmpty());
    const int wall = Item(form.ComboBox_Auswahl_ArtBT, QStringLiteral("Exterior Wall"));
    EXPECT_TRUE(form.PresetItemHint(form.ComboBox_Auswahl_ArtBT, wall)
                    .startsWith(QStringLiteral("Heat Transfer Coefficient = 17")));

    // The open list shows the hint beside the pointer.
    form.resize(1100, 760);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.PageControl1->setCurrentIndex(2);
    form.ComboBox_Auswahl_SDA->showPopup();
    QAbstractItemView* view = form.ComboBox_Auswahl_SDA->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect item = view->visualRect(view->model()->index(acrylic, 0));
    QTest::mouseMove(view->viewport(), item.center());
    // The pointer reaches the list through the display server: its move arrives a moment later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ItemHint()->IsShown(); }, 5000));
    EXPECT_EQ(form.ItemHint()->ShownText(), QStringLiteral("Sd-Value = 0.5 m"));
    const QPoint global = view->viewport()->mapToGlobal(item.center());
    EXPECT_EQ(form.ItemHint()->ShownGeometry().topLeft(), global + QPoint(16, 16));
    form.ComboBox_Auswahl_SDA->hidePopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.ItemHint()->IsShown(); }, 5000));

    EXPECT_EQ(form.Label19->text(), QStringLiteral("Exterior (Left Side): Sd-Value [m]"));
    // A language change makes the lists again and keeps the component's choices.
    Choose(form, form.ComboBox_Auswahl_SDA, QStringLiteral("Acrylic dispersion paint"));
    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&form, &languageChange);
    EXPECT_EQ(form.ComboBox_Auswahl_SDA->currentText(), QStringLiteral("Acrylic dispersion paint"));
    EXPECT_EQ(form.Label19->text(), QStringLiteral("Exterior (Left Side): Sd-Value [m]"));

    // IP: the lookups of the IP system give the permeance in its unit.
    UnitSystemScope ip { 1 };
    m_lookups.LoadRadiationLookups();
    form.UnitSystemChanged();
    form.SetComponent(&c);
    const int acrylicIP = Item(form.ComboBox_Auswahl_SDA, QStringLiteral("Acrylic dispersion paint"));
    EXPECT_EQ(
        form.PresetItemHint(form.ComboBox_Auswahl_SDA, acrylicIP), QStringLiteral("Permeance = 6.56 perm"));
    EXPECT_EQ(form.Label32->text(), QStringLiteral("Building Height [ft]"));
    EXPECT_EQ(form.Label19->text(), QStringLiteral("Exterior (Left Side): Permeance [perm]"));
}

// The unit switch with the component shown: every edit shows its stored value converted into IP, and
// the switch back shows and stores the original texts again.
TEST_F(ComponentPages, UnitSwitchShowsConvertedValuesAndComesBack)
{
    TBauteil_LSR c;
    c.Layer(0)->Material.LoadFromDB(1);
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.24"));
    c.SetString(TBauteil_LS::fInitialTemperature, QStringLiteral("20"));
    c.SetSmallInt(TBauteil_LS::fInitialTempID, 0);
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    // The surface values are those of the chosen construction kind, as the page shows them.
    const QString ext = c.Surface.GetString(Surf::fHeatTransferExt);
    const QString in = c.Surface.GetString(Surf::fHeatTransferInt);
    const QString longWave = c.Surface.GetString(Surf::fLongWavePartNotWind);
    const std::string texts[] = { "0.24", "20", ext.toStdString(), in.toStdString(), longWave.toStdString() };
    const struct {
        QLineEdit* edit;
        int32_t quantity;
        const char* stored;
    } shownValues[] = {
        { form.edit_dicke, 0, texts[0].c_str() },
        { form.tedit_T, 14, texts[1].c_str() },
        { form.tedit_typ1, 13, texts[2].c_str() },
        { form.tedit_typ8, 13, texts[3].c_str() },
        { form.tedit_typ10, 13, texts[4].c_str() },
    };
    for (const auto& v : shownValues)
        ASSERT_EQ(v.edit->text().toStdString(), v.stored);
    {
        UnitSystemScope ip { 1 };
        m_lookups.LoadComponentLookups();
        c.ConvertUnits();
        form.UnitSystemChanged();
        for (int page = 0; page < form.PageControl1->count(); ++page) {
            form.PageControl1->setCurrentIndex(page);
            QCoreApplication::processEvents();
        }
        for (const auto& v : shownValues) {
            double value = 0;
            ASSERT_TRUE(qstr::ParseFloatRange(v.edit->text(), value, -1e9, 1e9)) << v.stored;
            const double expected = ConvertUnits(v.quantity, false, QString::fromLatin1(v.stored).toDouble());
            EXPECT_NEAR(value, expected, 1e-3 * std::abs(expected)) << v.stored;
        }
        Save(form, "component_units_ip.png");
    }
    m_lookups.LoadComponentLookups();
    c.ConvertUnits();
    form.UnitSystemChanged();
    // Typed values come back as they were stored; the surface values are written again from the
    // construction kind's preset of the lookups, which hold four decimals in IP (6.5 comes back as 6.4999),
    // so they are compared as numbers.
    EXPECT_EQ(form.edit_dicke->text(), QStringLiteral("0.24"));
    EXPECT_EQ(form.tedit_T->text(), QStringLiteral("20"));
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness), QStringLiteral("0.24"));
    EXPECT_EQ(c.GetString(TBauteil_LS::fInitialTemperature), QStringLiteral("20"));
    for (const auto& v : shownValues) {
        double value = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(v.edit->text(), value, -1e9, 1e9)) << v.stored;
        EXPECT_NEAR(value, QString::fromLatin1(v.stored).toDouble(), 1e-4 * std::abs(value)) << v.stored;
    }
}

TEST_F(ComponentPages, InitialConditions)
{
    TBauteil_LSR c;
    c.Layer(0)->Material.LoadFromDB(1);
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.2"));
    c.SetSmallInt(TBauteil_LS::fInitialRHID, 0);
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.PageControl1->setCurrentIndex(3);

    // A humidity of 0.8 gives the water content of the storage function; 1.2 empties it.
    form.tedit_RF->setFocus();
    form.tedit_RF->selectAll();
    QTest::keyClicks(form.tedit_RF, QStringLiteral("0.8"));
    EXPECT_EQ(c.GetString(TBauteil_LS::fInitialRH), QStringLiteral("0.8"));
    double wc = 0;
    ASSERT_TRUE(qstr::ParseFloatRange(c.Layer(0)->GetString(TSchicht::fInitialWC), wc, 0, 1000));
    EXPECT_GT(wc, 0);
    c.SetString(TBauteil_LS::fInitialRH, QStringLiteral("1.2"));
    form.ApplyInitialRH();
    EXPECT_TRUE(c.Layer(0)->GetString(TSchicht::fInitialWC).isEmpty());

    // "In each Layer" (clicked): the water-content column becomes current, and the typical built-in
    // moisture is assigned.
    QRadioButton* eachLayer = form.RadioGRF->Button(1);
    QTest::mouseClick(eachLayer, Qt::LeftButton, {}, QPoint(6, eachLayer->height() / 2));
    EXPECT_EQ(c.GetSmallInt(TBauteil_LS::fInitialRHID), 1);
    EXPECT_EQ(form.tabela1->aktSpalte(), 3);
    EXPECT_TRUE(form.pnlRFLayers->isVisible());
    c.Layer(0)->Material.SetString(TDB_Material::fBuiltInMoisture, QStringLiteral("35"));
    form.Button_TypicalMoisture->click();
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fInitialWC), QStringLiteral("35"));
    Save(form, "component_initial.png");

    // From a file: the dialog's choice becomes the file name.
    form.RadioGRF->SetItemIndex(2);
    EXPECT_TRUE(form.pnlRFFile->isVisible());
    form.editInitialProfile = [](int kind, TBauteil_LSR& component) {
        component.SetString(kind == 0 ? TBauteil_LS::fFileInitialRH : TBauteil_LS::fFileInitialTemp,
            QStringLiteral("profile.txt"));
        return true;
    };
    form.ButtonDateiRF->click();
    EXPECT_EQ(form.tedit_DateiRF->text(), QStringLiteral("profile.txt"));
    form.RadioGT->SetItemIndex(1);
    EXPECT_TRUE(form.pnlTFile->isVisible());
}

// "Assign Typical Build-In Moisture" takes each layer's typical value; a layer whose material has none keeps
// its initial water content, and a message names it.
TEST_F(ComponentPages, TypicalMoistureKeepsAndNamesTheLayersWithoutOne)
{
    TBauteil_LSR c;
    const char* const typical[] = { "35", "", "  " };
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            c.Layers.Add(std::make_unique<TSchicht>(k + 1));
        TSchicht& layer = *c.Layer(k);
        layer.Material.LoadFromDB(k + 1);
        layer.Material.SetString(TDB_Material::fBuiltInMoisture, QLatin1String(typical[k]));
        layer.SetString(TSchicht::fThickness, QStringLiteral("0.1"));
        layer.SetString(TSchicht::fInitialWC, QStringLiteral("%1.5").arg(k + 1));
    }
    c.SetSmallInt(TBauteil_LS::fInitialRHID, 1);
    ShownForm shown;
    TForm_Bauteile& form = shown.form;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.PageControl1->setCurrentIndex(3);
    ASSERT_TRUE(form.Button_TypicalMoisture->isVisible());
    m_host.messages.clear();
    QTest::mouseClick(form.Button_TypicalMoisture, Qt::LeftButton);
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fInitialWC), QStringLiteral("35"));
    EXPECT_EQ(c.Layer(1)->GetString(TSchicht::fInitialWC), QStringLiteral("2.5"));
    EXPECT_EQ(c.Layer(2)->GetString(TSchicht::fInitialWC), QStringLiteral("3.5"));
    ASSERT_EQ(m_host.messages.size(), 1);
    const QString text = m_host.messages.first().text;
    EXPECT_FALSE(text.contains(QStringLiteral("1: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2: ") + c.Layer(1)->Material.DisplayName()))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("3: ") + c.Layer(2)->Material.DisplayName()))
        << text.toStdString();

    // Every layer with a value: no message.
    for (int k = 1; k < 3; ++k)
        c.Layer(k)->Material.SetString(TDB_Material::fBuiltInMoisture, QStringLiteral("12"));
    m_host.messages.clear();
    QTest::mouseClick(form.Button_TypicalMoisture, Qt::LeftButton);
    EXPECT_TRUE(m_host.messages.isEmpty());
    EXPECT_EQ(c.Layer(2)->GetString(TSchicht::fInitialWC), QStringLiteral("12"));
}

TEST_F(ComponentPages, FirstShowingOfTheSurfacePageInANewProjectAppliesTheFirstKind)
{
    struct Case {
        const char* projectFile;
        bool applied;
    };
    for (const Case& c : { Case { "", true }, Case { "/tmp/wall.v5p", false } }) {
        context.projectFileName = QLatin1String(c.projectFile);
        TBauteil_LSR component;
        TForm_Bauteile form;
        form.SetComponent(&component);
        const QString before = component.Surface.GetString(Surf::fNameFirst);
        form.PageControl1->setCurrentIndex(2);
        if (c.applied) {
            EXPECT_EQ(form.ComboBox_Auswahl_ArtBT->currentIndex(), 1);
            EXPECT_EQ(component.Surface.GetString(Surf::fNameFirst), m_lookups.ConstructionKinds.Text(1));
            // Only the first showing applies it.
            Choose(form, form.ComboBox_Auswahl_ArtBT, m_lookups.ConstructionKinds.Text(2));
            form.PageControl1->setCurrentIndex(0);
            form.PageControl1->setCurrentIndex(2);
            EXPECT_EQ(component.Surface.GetString(Surf::fNameFirst), m_lookups.ConstructionKinds.Text(2));
        } else {
            EXPECT_EQ(component.Surface.GetString(Surf::fNameFirst), before) << c.projectFile;
        }
    }
}

namespace {

// Every text a table draws in its rows stays inside the column it starts in, uncut.
void ExpectCellTextsWhole(TTabela& table, const char* what)
{
    SCOPED_TRACE(what);
    DrawnTextDevice device(table.size(), ScreenLogicalDpi());
    table.render(&device);
    const int headingBottom = table.CellRect(0, 1).bottom();
    int texts = 0;
    for (const DrawnText& t : device.texts) {
        if (t.box.center().y() <= headingBottom)
            continue; // the headings: the text-fit checker sees them
        ++texts;
        EXPECT_FALSE(t.Cut()) << t.text.toStdString();
        for (int c = 0; c <= table.ileSpalten(); ++c) {
            const QRect column = table.CellRect(0, c);
            if (column.width() > 0 && column.left() <= t.box.left() && t.box.left() <= column.right())
                EXPECT_LE(t.box.right(), column.right() + 1.0)
                    << '"' << t.text.toStdString() << "\" runs out of column " << c << " (" << column.width()
                    << " px)";
        }
    }
    EXPECT_GT(texts, 0);
}

} // namespace

// In SI and IP: the assembly table and the initial water content table show the longest stock material
// names whole, the grid table's element sizes name their unit, and the building heights of both rain
// models are given in the unit their heading names.
TEST_F(ComponentPages, LayerNamesUnitsAndBuildingHeightsWhole)
{
    QStringList names;
    {
        QSqlQuery query = RunSql(QStringLiteral("SELECT Name FROM Material_Language WHERE Language_Nr = 1 "
                                                "ORDER BY LENGTH(Name) DESC, Name LIMIT 3"),
            {}, QStringLiteral("test"));
        while (query.next())
            names << query.value(0).toString();
    }
    ASSERT_EQ(names.size(), 3);
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system == 0 ? "SI" : "IP");
        UnitSystemScope units(system);
        m_lookups.LoadRadiationLookups();
        const QString length = system == 0 ? QStringLiteral("m") : QStringLiteral("ft");
        TBauteil_LSR c;
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                c.Layers.Add(std::make_unique<TSchicht>(i + 1));
            c.Layer(i)->Material.SetString(TDB_Material::fName, names[i]);
            c.Layer(i)->SetString(TSchicht::fThickness, QStringLiteral("0.1"));
        }
        ASSERT_TRUE(assembly::ApplyGridChoice(c, 1));
        ShownForm shown;
        TForm_Bauteile& form = shown.form;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.UnitSystemChanged();
        form.SetComponent(&c);
        form.PageControl1->setCurrentIndex(0);
        QTest::mouseClick(form.radioTable, Qt::LeftButton, {}, QPoint(8, form.radioTable->height() / 2));
        ASSERT_TRUE(form.Tabela4->isVisible());
        form.SetCurrentLayer(1);
        QCoreApplication::processEvents();
        ExpectCellTextsWhole(*form.Tabela4, "assembly table");
        // The element sizes are lengths like the thickness beside them.
        const QString bracket = PQUnitText(0, system, true);
        for (int column = 1; column <= form.Tabela5->ileSpalten(); ++column) {
            const QString heading = form.Tabela5->HeadingLines(column).join(u' ');
            if (heading.startsWith(QLatin1String("First El."))
                || heading.startsWith(QLatin1String("Last El."))
                || heading.startsWith(QLatin1String("Thickn.")))
                EXPECT_TRUE(heading.contains(bracket)) << heading.toStdString();
        }
        for (const TextFitFault& fault : CheckTextFit(&form))
            if (fault.kind != QLatin1String("unlabeled")) // the table's cell editor stands in its cell
                ADD_FAILURE() << "assembly page: " << fault.ToString().toStdString();
        Save(form, system == 0 ? "component_layer_table_si.png" : "component_layer_table_ip.png");

        // Initial conditions: the water content table names the layers.
        form.PageControl1->setCurrentIndex(3);
        QCoreApplication::processEvents();
        ExpectCellTextsWhole(*form.tabela1, "initial water content table");

        // Building heights: the picture's list under "Building Height [unit]", the ASHRAE list with units.
        form.PageControl1->setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(form.Label32->text(), QStringLiteral("Building Height [") + length + u']');
        const QRegularExpression other(
            system == 0 ? QStringLiteral("\\d\\s*ft\\b") : QStringLiteral("\\d\\s*m\\b"));
        const QRegularExpression own(QStringLiteral("\\d\\s*") + length + QStringLiteral("\\b"));
        ASSERT_EQ(form.ComboBox_GebHoehe->count(), 4);
        for (int i = 0; i < form.ComboBox_GebHoehe->count(); ++i) {
            const QString item = form.ComboBox_GebHoehe->itemText(i);
            EXPECT_FALSE(item.contains(other)) << item.toStdString();
            if (item.contains(QRegularExpression(QStringLiteral("\\d"))))
                EXPECT_TRUE(item.contains(own)) << item.toStdString();
        }
        ASSERT_EQ(form.CBBuildingHeight->count(), 3);
        for (int i = 0; i < form.CBBuildingHeight->count(); ++i) {
            const QString item = form.CBBuildingHeight->itemText(i);
            EXPECT_TRUE(item.contains(own) && !item.contains(other)) << item.toStdString();
        }
        QTest::mouseClick(
            form.cbxASHRAERain, Qt::LeftButton, {}, QPoint(8, form.cbxASHRAERain->height() / 2));
        QCoreApplication::processEvents();
        for (const TextFitFault& fault : CheckTextFit(&form))
            if (fault.kind != QLatin1String("unlabeled")) // the table's cell editor stands in its cell
                ADD_FAILURE() << "orientation page: " << fault.ToString().toStdString();
        Save(form, system == 0 ? "component_heights_si.png" : "component_heights_ip.png");
    }
}

// In SI and IP, with the surfaces in the heat resistance form: the surface-transfer page, chosen by its
// tab, shows both captions whole, their unit closed by its bracket, each within its label on the screen.
TEST_F(ComponentPages, HeatResistanceCaptionsStandWholeInSIAndIP)
{
    context.heatTransferForm = [] { return 1; };
    for (const int system : { 0, 1 }) {
        SCOPED_TRACE(system == 0 ? "SI" : "IP");
        UnitSystemScope units(system);
        m_lookups.LoadRadiationLookups();
        TBauteil_LSR c;
        c.Surface.SetSmallInt(Surf::fHeatTransferForm, 1);
        ShownForm shown;
        TForm_Bauteile& form = shown.form;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.UnitSystemChanged();
        form.SetComponent(&c);
        QTabBar* tabs = form.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        ASSERT_EQ(form.PageControl1->currentIndex(), 2);
        QCoreApplication::processEvents();
        const QString unit = QStringLiteral(" [") + PQUnitText(10, system, false) + u']';
        for (QLabel* label : { form.Label30, form.Label24 }) {
            const QString text = label->text();
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(text.endsWith(QStringLiteral("Heat Resistance") + unit));
            ASSERT_TRUE(label->isVisible());
            // Its whole line within the label as the label draws it, and the label within the page that
            // holds it.
            DrawnTextDevice device(label->size(), ScreenLogicalDpi());
            label->render(&device);
            QString drawn;
            for (const DrawnText& t : device.texts) {
                drawn += t.text;
                EXPECT_FALSE(t.Cut()) << '"' << t.text.toStdString() << "\" is cut: " << t.box.width()
                                      << " px drawn in a label of " << label->width() << " px";
            }
            // Runs of fallback glyphs and wrapped lines come as pieces: compared without their blanks.
            EXPECT_EQ(QString(drawn).remove(u' ').toStdString(), QString(text).remove(u' ').toStdString());
            const QWidget* page = form.PageControl1->currentWidget();
            EXPECT_TRUE(QRect(QPoint(0, 0), page->size())
                            .contains(QRect(label->mapTo(page, QPoint(0, 0)), label->size())));
        }
        for (const TextFitFault& fault : CheckTextFit(&form))
            if (fault.kind != QLatin1String("unlabeled")) // the table's cell editor stands in its cell
                ADD_FAILURE() << "surface page: " << fault.ToString().toStdString();
        // Docked in a panel narrower than the page would be: the captions still stand whole.
        QWidget panel;
        panel.resize(860, 760);
        form.setParent(&panel);
        form.setGeometry(0, 0, 860, 760);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QCoreApplication::processEvents();
        for (QLabel* label : { form.Label30, form.Label24 }) {
            SCOPED_TRACE(("docked: " + label->text()).toStdString());
            DrawnTextDevice device(label->size(), ScreenLogicalDpi());
            label->render(&device);
            QString drawn;
            for (const DrawnText& t : device.texts) {
                drawn += t.text;
                EXPECT_FALSE(t.Cut()) << '"' << t.text.toStdString() << "\" is cut";
            }
            EXPECT_EQ(QString(drawn).remove(u' ').toStdString(), label->text().remove(u' ').toStdString());
        }
        EXPECT_FALSE(SaveScreenshot(panel,
            system == 0 ? QStringLiteral("component_resistance_docked_si")
                        : QStringLiteral("component_resistance_docked_ip"))
                         .isEmpty());
        form.setParent(nullptr);
        EXPECT_FALSE(SaveScreenshot(form,
            system == 0 ? QStringLiteral("component_resistance_si")
                        : QStringLiteral("component_resistance_ip"))
                         .isEmpty());
    }
}
