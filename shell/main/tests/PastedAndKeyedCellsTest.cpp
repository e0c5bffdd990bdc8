// SPDX-License-Identifier: MIT
// Numbers pasted and keyed into cells and fields as a user does it, on the main window of the test's display,
// driven through input events only, each value read back from the saved project file or the database: pastes
// into a layer's thickness, one of them refused in a message box on the display; the number pad's decimal
// key, cutting and undoing in a material's function cell; the missing value "----" typed key by key into the
// exterior sd.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "CellTyping.h"
#include "Choosing.h"
#include "Daten_Typ.h"
#include "MaterialBrowsing.h"
#include "MaterialDataPanel.h"
#include "MaterialDescriptors.h"
#include "MessageHost.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "SqlHelpers.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TForm_Bauteile.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TForm_Hauptfenster.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "WidgetMessageHost.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDomElement>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Answers as the user of these rows does: a message that only tells (a refusal) comes in a real message box
// on the display, which takes the focus, and is answered with a click on OK; the delete question with Yes.
class PasteHost final : public BoxHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        if (Tells(request))
            told << request.text;
        return BoxHost::ShowMessage(request);
    }

    QStringList told;

protected:
    bool InBox(const MessageRequest& request) const override
    {
        return Tells(request) || BoxHost::InBox(request);
    }

private:
    static bool Tells(const MessageRequest& request)
    {
        return (request.style & MessageStyle::ButtonMask) == MessageStyle::Ok;
    }
};

class PastedAndKeyedCellsTest : public ShownProjectTest<PasteHost> {
public:
    void OpenWall()
    {
        OpenCopy("wall/wall.v5p");
        m_host.texts.clear();
        m_host.told.clear();
    }

    int Told() const { return int(m_host.told.size()); }

    // The text on the clipboard pasted with Ctrl+V where the keyboard's focus is; a refusal's box answered.
    void Paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QWidget* focus = FocusOnceSet();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(30);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }
};

// A number as a user reads it ("," or "." before the decimals), read here and not with the program's parser.
std::optional<double> NumberOf(QString text)
{
    bool ok = false;
    const double value
        = QLocale::c().toDouble(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The last layer's thickness in the assembly table: clicked and pasted into three times as a user retries a
// value, the second paste refused in a box. The click that places the editor selects the whole number, and so
// does the click after the refused paste, so that the last paste replaces the number instead of joining it.
// The refused paste ends the entry the first paste began: the cell holds the thickness that stood before it.
TEST_F(PastedAndKeyedCellsTest, PastesIntoTheLastLayersThickness)
{
    OpenWall();
    TForm_Bauteile* editor = ShowAssemblyTables();
    ASSERT_NE(editor, nullptr);
    TTabela* table = editor->Tabela4;
    const int last = editor->Component()->Layers.Count();
    ASSERT_GE(last, 2);
    ASSERT_LE(last, table->ileZeile()) << "the last layer's row is out of sight";
    // The row made current from another one, as the user comes to it.
    ClickTableCell(table, last - 1, 2);
    struct Step {
        const char* pasted;
        bool takes;
        bool wholeSelected; // the click before the paste selects the whole number
    };
    // The second click follows a paste the cell took: it places the caret, and the paste goes in there.
    const Step steps[] = { { "0,02", true, true }, { "0.02 m", false, false }, { "1e-2", true, true } };
    QString kept;
    QString stood; // before the entry
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pasted);
        ClickTableCell(table, last, 2);
        ASSERT_EQ(QApplication::focusWidget(), table->EditFeld);
        if (stood.isNull())
            stood = kept = table->EditFeld->text();
        if (step.wholeSelected) {
            EXPECT_EQ(table->EditFeld->selectedText(), table->EditFeld->text())
                << "the click selects the whole number";
        }
        const int told = Told();
        Paste(QString::fromLatin1(step.pasted));
        EXPECT_EQ(Told(), told + (step.takes ? 0 : 1))
            << m_host.told.join(QStringLiteral(" | ")).toStdString();
        kept = step.takes ? QString::fromLatin1(step.pasted) : stood;
        EXPECT_EQ(table->EditFeld->text(), kept);
    }
    Screenshot("pasted_thickness");
    const QString stored = Stored(SavedLayer(SaveAndRead(), last - 1), QStringLiteral(".Thickness"));
    const std::optional<double> value = NumberOf(stored);
    ASSERT_TRUE(value.has_value()) << stored.toStdString();
    EXPECT_DOUBLE_EQ(*value, 0.01) << stored.toStdString();
}

// The exterior sd on the surface transfer page, "User Defined": "----" typed key by key is the missing value,
// saved as such.
TEST_F(PastedAndKeyedCellsTest, MissingValueTypedIntoTheExteriorSd)
{
    OpenWall();
    TForm_Bauteile* editor = ShowComponentPage(2);
    ASSERT_NE(editor, nullptr);
    ChooseInCombo(editor->ComboBox_Auswahl_SDA, editor->ComboBox_Auswahl_SDA->itemText(0));
    QTest::qWait(30);
    tedit_typ* sd = editor->tedit_typ4;
    ASSERT_FALSE(sd->isReadOnly()) << "the user's own sd takes no input";
    DoubleClickAt(sd, sd->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), sd);
    QTest::keyClick(sd, Qt::Key_A, Qt::ControlModifier);
    const int told = Told();
    TypeAtFocus(QStringLiteral("----"));
    QTest::qWait(30);
    EXPECT_EQ(Told(), told) << m_host.told.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(sd->text().toStdString(), "----");
    Screenshot("missing_sd");
    const QDomElement root = SaveAndRead();
    const QDomElement surface
        = Child(Child(root, { "Cases" }).firstChildElement(), { "Component", "SurfaceTransfer" });
    ASSERT_FALSE(surface.isNull()) << "no surface transfer saved";
    EXPECT_EQ(Stored(surface, QStringLiteral("IsUserDefinedSdExt")).toStdString(), "TRUE");
    // As typed: "No coating" of the list is " ----", with its blank.
    EXPECT_EQ(Stored(surface, QStringLiteral("SdExt")).toStdString(), "----");
}

// Database > Materials, New on a stock material, its suction table's second water content: typed with the
// number pad's decimal key, its last digit cut with Ctrl+X, a new value typed over it and undone with Ctrl+Z;
// the database holds the number as cut.
TEST_F(PastedAndKeyedCellsTest, NumberPadCutAndUndoInAMaterialFunctionCell)
{
    const QString name = QStringLiteral("Keyed brick");
    QString typed;
    QString cut;
    ASSERT_TRUE(NewMaterialWithEditedSuctionTable(
        Window(), name, [&](TForm_DB_MaterialBearbeiten& editor, QTableWidget* table) {
            const std::optional<double> first = NumberOf(table->item(0, 1)->text());
            const std::optional<double> third = NumberOf(table->item(2, 1)->text());
            ASSERT_TRUE(first && third);
            // Between the rows above and below, also without its last digit.
            cut = QString::number(*first + 0.5 * (*third - *first), 'f', 4);
            typed = cut + QLatin1Char('7');
            ClickCell(table, 1, 1);
            const int told = Told();
            // Typed with the number pad's decimal key.
            for (const QChar ch : typed) {
                QWidget* focus = FocusOnceSet();
                ASSERT_NE(focus, nullptr);
                QTest::keyClick(
                    focus, ch.toLatin1(), ch == QLatin1Char('.') ? Qt::KeypadModifier : Qt::NoModifier);
            }
            EXPECT_EQ(Told(), told) << m_host.told.join(QStringLiteral(" | ")).toStdString();
            KeyAtFocus(Qt::Key_Return);
            EXPECT_EQ(table->item(1, 1)->text().toStdString(), typed.toStdString());
            // The last digit selected and cut.
            ClickCell(table, 1, 1);
            KeyAtFocus(Qt::Key_F2);
            KeyAtFocus(Qt::Key_End);
            KeyAtFocus(Qt::Key_Left, Qt::ShiftModifier);
            KeyAtFocus(Qt::Key_X, Qt::ControlModifier);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "7");
            KeyAtFocus(Qt::Key_Return);
            EXPECT_EQ(table->item(1, 1)->text().toStdString(), cut.toStdString());
            // Another value typed over it and undone.
            ClickCell(table, 1, 1);
            KeyAtFocus(Qt::Key_F2);
            KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
            TypeAtFocus(QStringLiteral("1"));
            KeyAtFocus(Qt::Key_Z, Qt::ControlModifier);
            auto* cellEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(cellEditor, nullptr);
            EXPECT_EQ(cellEditor->text().toStdString(), cut.toStdString());
            KeyAtFocus(Qt::Key_Return);
            EXPECT_EQ(Told(), told) << m_host.told.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(table->item(1, 1)->text().toStdString(), cut.toStdString());
            SaveScreenshot(editor, QStringLiteral("keyed_material_cell"));
        }));
    QSqlQuery q = RunSql(
        QStringLiteral("SELECT Material_Nr FROM Material_Language WHERE Name = ? AND Language_Nr = 1"),
        { name }, QStringLiteral("test"));
    ASSERT_TRUE(q.next()) << "the material was not saved; messages: " << MessagesSaid().toStdString();
    TDB_Material stored;
    stored.LoadFromDB(q.value(0).toInt());
    const TKolekcjaWartosci_Typ& points = stored.UserTables[kFunctionLiquidSuction];
    ASSERT_GE(points.Count(), 4);
    const std::optional<double> x = NumberOf(points.Point(1)->X());
    ASSERT_TRUE(x.has_value()) << points.Point(1)->X().toStdString();
    EXPECT_EQ(*x, *NumberOf(cut));
}

} // namespace
