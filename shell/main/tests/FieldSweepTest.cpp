// SPDX-License-Identifier: MIT
// The field sweep over VELM's pages: the example wall opened, every node of the project tree clicked and the
// climate pages opened through the Inputs menu (the outdoor climate with the user's own sine curves, the
// indoor models), and on each page every field found by walking its widgets typed into in every way users
// type (FieldSweep.h). The process's locale is the one its environment names: the test is registered once
// per locale. Every value is read back from the field's record, and for a sample of fields per page from
// the saved project file.
#include "FieldSweep.h"

#include "AssemblyEditing.h"
#include "CellTyping.h"
#include "ClimateDialogRules.h"
#include "ClimatePages.h"
#include "Daten_Typ.h"
#include "ProjectTree.h"
#include "ShownProject.h"
#include "TFormClimate.h"
#include "TForm_MaterialBearbeiten.h"
#include "TOberflacheUbergang_LSR.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <iostream>
#include <tuple>

namespace {

// Every refusal and note the program tells is shown as the program shows it, in a message box on the display
// that takes the focus, and answered with a click on OK: what the focus does then is part of every entry.
class SweepHost : public BoxHost {
protected:
    bool InBox(const MessageRequest& request) const override
    {
        return BoxHost::InBox(request) || (request.style & MessageStyle::ButtonMask) == MessageStyle::Ok;
    }
};

class FieldSweepTest : public ShownProjectTest<SweepHost> {
protected:
    // The mean of a sine curve's relative humidity typed into its cell as a user types it: a click on the
    // cell (F2 where the click leaves the table the keys), the old text selected, the new one typed, Enter.
    static void TypeHumidityMean(QTableWidget* table, const char* mean)
    {
        ASSERT_NE(table, nullptr);
        ClickItemInSight(table, 0, 1);
        if (QApplication::focusWidget() == table || QApplication::focusWidget() == table->viewport())
            KeyAtFocus(Qt::Key_F2);
        KeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        TypeAtFocus(QLatin1String(mean));
        KeyAtFocus(Qt::Key_Return);
        // The page fills its tables again once a cell is taken.
        QTest::qWait(50);
        ASSERT_NE(table->item(0, 1), nullptr);
        ASSERT_EQ(table->item(0, 1)->text().toStdString(), mean) << "the humidity mean was not taken";
    }

    fieldsweep::Sweep NewSweep()
    {
        fieldsweep::Sweep sweep([this] { return m_host.texts.size(); },
            [this](qsizetype since) { return m_host.texts.mid(since); });
        // The ranges the pages' own rules check where the field does not keep one: the EN 13788 indoor
        // temperature, checked when it is left, the component's inclination and its grid's element count
        // (a count above the limit is taken as the limit, as the user guide says). The relative humidity of
        // the user's own sine curve stays within 0 % to 100 % (mean ± amplitude): its mean is set to 50 %
        // before the amplitude is swept, which then takes up to 50.
        sweep.SetShaper([](QWidget* widget, fieldsweep::Field& field) {
            if (widget->objectName() == QLatin1String("wedCENTemp")) {
                std::tie(field.minimum, field.maximum) = EN13788TemperatureLimits();
            } else if (widget->objectName() == QLatin1String("edit1")) {
                field.minimum = TForm_Bauteile::InclinationMinimum;
                field.maximum = TForm_Bauteile::InclinationMaximum;
            } else if (widget->objectName() == QLatin1String("edit_NumEle")) {
                field.minimum = 0;
                field.maximum = assembly::kMaxUserGridElements;
                field.clampsAbove = true;
            } else if (auto* table = qobject_cast<QTableWidget*>(widget); table != nullptr
                       && table->objectName() == QLatin1String("etbWTARH") && field.row == 1) {
                field.maximum = 50;
                field.prepare = [table = QPointer<QTableWidget>(table)] { TypeHumidityMean(table, "50"); };
            }
        });
        const QString group = QStringLiteral("a click on the node shows no page of its own");
        sweep.Excuse({ QStringLiteral(" > Climate"), QStringLiteral("the node"), group,
            QStringLiteral("the node groups the two sides' climate pages, each swept under its own node") });
        sweep.Excuse({ QStringLiteral(" > Component: "), QStringLiteral("the node"), group,
            QStringLiteral("the node groups the component's four pages, each swept under its own node") });
        sweep.Excuse({ QStringLiteral(" > Control"), QStringLiteral("the node"), group,
            QStringLiteral(
                "the node groups the period and the numerics pages, each swept under its own node") });
        // The presets of the sine curves show their values; the user's own take entries, swept in
        // "Climate: ..., own sine curves".
        for (const char* table : { "etbWTATemp", "etbWTARH" })
            sweep.Excuse({ QStringLiteral("Climate"), QLatin1String(table),
                QStringLiteral("an item table whose cells take no entry"),
                QStringLiteral("the preset sine curves take no entry; the user's own are swept in "
                               "\"Climate: ... own sine curves\"") });
        return sweep;
    }

    // The page panel's fields swept; then, for the sample, the project saved and the last value the sweep
    // left in a record looked for in the saved file.
    // A field bound to no record is read back from the page shown anew with `reshow`.
    void SweepPage(
        fieldsweep::Sweep& sweep, const QString& page, QWidget* root, const std::function<QWidget*()>& reshow)
    {
        if (root == nullptr) {
            sweep.CannotDrive(page, QStringLiteral("the page"), QStringLiteral("no page shows"));
            return;
        }
        const size_t before = sweep.Findings().size();
        fieldsweep::WalkWindow(sweep, page, root, true, reshow);
        // The value the page's last entry into a record left there, looked for in the saved file: of a bound
        // edit or cell, or of a field that shows its record again when the page is shown anew (the assembly's
        // thickness edit writes the same record as the table's cell). A bound edit reached through a preset's
        // choice is passed over: the preset chosen again when the sweep sets the choices back writes its own
        // value into that record.
        for (size_t i = sweep.Findings().size(); i > before; --i) {
            const fieldsweep::Finding& f = sweep.Findings()[i - 1];
            if ((f.kind != fieldsweep::Kind::Number && f.kind != fieldsweep::Kind::Text)
                || !(f.widgetKind == QLatin1String("bound edit")
                    || f.widgetKind == QLatin1String("table cell")
                    || f.widgetKind.endsWith(QLatin1String("read back from the window shown anew")))
                || (f.throughChoices && f.widgetKind == QLatin1String("bound edit")))
                continue;
            if (f.after.isEmpty())
                break;
            SaveAndRead();
            QString xml;
            QFile file(this->m_home.filePath(QStringLiteral("saved/velm1d.xml")));
            if (file.open(QIODevice::ReadOnly))
                xml = QString::fromUtf8(file.readAll());
            const QString quoted = QStringLiteral("\"") + f.after + QStringLiteral("\"");
            const QString element = QStringLiteral(">") + f.after + QStringLiteral("<");
            EXPECT_TRUE(xml.contains(quoted) || xml.contains(element))
                << page.toStdString() << " > " << f.name.toStdString() << ": \"" << f.after.toStdString()
                << "\" is not in the saved project file";
            m_savedSamples << page + QStringLiteral(" > ") + f.name;
            break;
        }
    }

    // The page the panel shows now: the one of the node clicked (the panel holds every page built, the others
    // hidden beside it), and on the climate page the form of the side shown (each side's form stands on a tab
    // sheet of its own, and its node shows it).
    QWidget* ShownPage()
    {
        for (QWidget* page : Window().Panel_E()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!page->isVisible() || qobject_cast<QLabel*>(page) != nullptr)
                continue;
            for (TFormClimate* side : page->findChildren<TFormClimate*>())
                if (side->isVisible())
                    return side;
            // The component's and the control's pages stand on tabs of their own, each shown by its node.
            if (auto* component = dynamic_cast<TForm_Bauteile*>(page))
                return component->PageControl1->currentWidget();
            if (auto* control = dynamic_cast<TForm_ZeitProfileVerlaufe*>(page))
                return control->PageControl1->currentWidget();
            return page;
        }
        return nullptr;
    }

    // The nodes of the tree below a case's node whose name begins with `group` (none: the project's node and
    // the cases' own) and whose path holds `part` and not `notPart`, each clicked and its page swept. Nodes
    // are found by their place in the tree's order: a typed case name renames its node, and the tree is built
    // again.
    void SweepNodes(fieldsweep::Sweep& sweep, const QString& group, const QString& part = QString(),
        const QString& notPart = QString())
    {
        QTreeWidget* tree = Window().TreeView_Project();
        for (int place = 0;; ++place) {
            QTreeWidgetItemIterator it(tree);
            for (int i = 0; i < place && *it; ++i)
                ++it;
            if (*it == nullptr)
                break;
            QTreeWidgetItem* groupNode = *it;
            int level = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++level;
            for (int up = level; up > 2; --up)
                groupNode = groupNode->parent();
            const bool inGroup
                = group.isEmpty() ? level < 2 : level >= 2 && groupNode->text(0).startsWith(group);
            const QString path = NodePath(*it);
            if (!inGroup || !path.contains(part) || (!notPart.isEmpty() && path.contains(notPart)))
                continue;
            const TreeNodeHandle node = ProjectTree::HandleOf(*it);
            if (!ClickTreeNode(node)) {
                sweep.CannotDrive(path, QStringLiteral("the node"),
                    QStringLiteral("a click on the node shows no page of its own"));
                continue;
            }
            // The page left for the project's node (or the next one) and shown again with a click on its
            // node.
            const TreeNodeHandle away = ProjectTree::HandleOf(tree->topLevelItem(0)) != node
                ? ProjectTree::HandleOf(tree->topLevelItem(0))
                : ProjectTree::HandleOf(tree->itemBelow(tree->topLevelItem(0)));
            SweepPage(sweep, path, ShownPage(), [this, node, away]() -> QWidget* {
                ClickTreeNode(away);
                ClickTreeNode(node);
                return ShownPage();
            });
        }
    }

    // A page shown by the user's steps, left for the project's node and shown again by them.
    std::function<QWidget*()> Again(const std::function<QWidget*()>& show)
    {
        return [this, show]() -> QWidget* {
            QTreeWidget* tree = Window().TreeView_Project();
            ClickTreeNode(ProjectTree::HandleOf(tree->topLevelItem(0)));
            return show();
        };
    }

    // What the sweep found printed; every fault a failure.
    void Finish(fieldsweep::Sweep& sweep)
    {
        Screenshot("FieldSweep-last-page");
        const QStringList faults = sweep.Report(std::cout);
        std::cout << "  saved-file samples: " << m_savedSamples.join(QStringLiteral("; ")).toStdString()
                  << "\n";
        for (const QString& fault : faults)
            ADD_FAILURE() << fault.toStdString();
    }

    // The climate pages of one of the case's two sides, every kind of climate and indoor model reached by its
    // button. The page shows anew (its climate file read again, its chart drawn) for every field, so a side's
    // fields are walked in three parts, a test each.
    void SweepClimateSide(bool indoor, int part)
    {
        ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
        fieldsweep::Sweep sweep = NewSweep();
        sweep.SetPart(part, 3);
        if (indoor)
            SweepNodes(sweep, QStringLiteral("Climate"), QStringLiteral("Indoor"));
        else
            SweepNodes(sweep, QStringLiteral("Climate"), QString(), QStringLiteral("Indoor"));
        Finish(sweep);
    }

    QStringList m_savedSamples;
};

// The project's pages and the case's.
TEST_F(FieldSweepTest, ProjectAndCasePages)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    fieldsweep::Sweep sweep = NewSweep();
    SweepNodes(sweep, QString());
    Finish(sweep);
}

// The component's pages, and its assembly shown as a table with "Table", its first layer given a monitor
// position with the table's New (the example has none) so that the monitor depths' cells are typed into, and
// its material made the user's own so that its name is; its grid made manual so that the subdivisions' cells
// are, and its exterior coating's preset list showing a stored name of no entry, typed into as its text.
TEST_F(FieldSweepTest, ComponentPages)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    fieldsweep::Sweep sweep = NewSweep();
    {
        // The first layer's stock material made the user's own in its "Material Data" (the lock released
        // with the editor's button for a material of the user's, then OK): its name then takes entries.
        TForm_Bauteile* editor = ShowAssemblyLayer(0);
        ASSERT_NE(editor, nullptr);
        DriveModal<TForm_MaterialBearbeiten>(
            [&] { QTest::mouseClick(editor->Button_Materialdaten, Qt::LeftButton); },
            [&](TForm_MaterialBearbeiten& layerEditor) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&layerEditor));
                QTest::mouseClick(layerEditor.spbUserMat, Qt::LeftButton);
                QTest::mouseClick(layerEditor.Button_OK, Qt::LeftButton);
            });
        ASSERT_FALSE(FirstCase().Component().Layers.At(0)->Material.IsLocked())
            << "the first layer's material is still the stock one";
    }
    {
        TForm_Bauteile* editor = ShowAssemblyTables();
        ASSERT_NE(editor, nullptr);
        ClickRadio(editor->radioMonitors);
        ASSERT_TRUE(editor->ButtonUnterteilung_Neu->isEnabled()) << "the monitor positions' New is disabled";
        QTest::mouseClick(editor->ButtonUnterteilung_Neu, Qt::LeftButton);
        QTest::qWait(50);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor, Qt::Key_Escape);
        ASSERT_EQ(editor->Tabela6->RowCount(), 1) << "no monitor position was added";
        ClickRadio(editor->radioSubdivision);
        // The grid made manual as its user makes it, "Copy Auto. Grid Def. for Manual Editing": the
        // subdivisions' cells then take entries.
        ASSERT_TRUE(editor->Button_Aut_Man->isEnabled()) << "the grid's copy for manual editing is disabled";
        QTest::mouseClick(editor->Button_Aut_Man, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->Tabela5->RowCount() > 0; }, 2000))
            << "the manual grid has no subdivision rows";
    }
    // The exterior coating stored under a name and an sd that no entry of its list has (a project saved
    // with another database's lists): the list shows the stored name as its editable text.
    {
        TOberflacheUbergang_LSR& surface = FirstCase().Component().Surface;
        surface.SetString(TOberflacheUbergang_LSR::fNameFirst + TOberflacheUbergang_LSR::fSdExt,
            QStringLiteral("Coating of the site"));
        surface.SetString(TOberflacheUbergang_LSR::fSdExt, QStringLiteral("0.0123"));
    }
    SweepNodes(sweep, QStringLiteral("Component"));
    const auto tables = [this]() -> QWidget* { return ShowAssemblyTables() ? ShownPage() : nullptr; };
    if (QWidget* page = tables(); page != nullptr)
        SweepPage(sweep, QStringLiteral("Component: Assembly (Table)"), page, Again(tables));
    Finish(sweep);
}

// The pages of the calculation's control: its period and profiles, its numerics.
TEST_F(FieldSweepTest, ControlPages)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    fieldsweep::Sweep sweep = NewSweep();
    SweepNodes(sweep, QStringLiteral("Control"));
    Finish(sweep);
}

// The climate pages, each side in three parts.
TEST_F(FieldSweepTest, OutdoorClimatePagePart1)
{
    SweepClimateSide(false, 0);
}
TEST_F(FieldSweepTest, OutdoorClimatePagePart2)
{
    SweepClimateSide(false, 1);
}
TEST_F(FieldSweepTest, OutdoorClimatePagePart3)
{
    SweepClimateSide(false, 2);
}
TEST_F(FieldSweepTest, IndoorClimatePagePart1)
{
    SweepClimateSide(true, 0);
}
TEST_F(FieldSweepTest, IndoorClimatePagePart2)
{
    SweepClimateSide(true, 1);
}
TEST_F(FieldSweepTest, IndoorClimatePagePart3)
{
    SweepClimateSide(true, 2);
}

// The sine curves with parameters of the user's own (the last choice of their list), whose table cells take
// entries (the presets' take none), on both sides, shown through the Inputs menu: the tables of temperature
// and of humidity, each with its "Constant" (the page's other fields are swept under the climate nodes).
TEST_F(FieldSweepTest, ClimateOwnSineCurves)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    fieldsweep::Sweep sweep = NewSweep();
    const auto tableOf = [](TFormClimate* form, bool temperature) -> QWidget* {
        if (form == nullptr)
            return nullptr;
        QTableWidget* table = temperature ? form->WTATemperatureTable() : form->WTAHumidityTable();
        return table->parentWidget();
    };
    for (const bool temperature : { true, false }) {
        const QString what = temperature ? QStringLiteral("temperature") : QStringLiteral("humidity");
        const auto outdoor
            = [this, tableOf, temperature]() { return tableOf(ShowOutdoorUserSine(Window()), temperature); };
        if (QWidget* page = outdoor(); page != nullptr)
            SweepPage(
                sweep, QStringLiteral("Climate: Outdoor, own sine curves of ") + what, page, Again(outdoor));
        const auto indoor = [this, tableOf, temperature]() -> QWidget* {
            TFormClimate* form = ShowIndoor(Window(), 1);
            if (form == nullptr)
                return nullptr;
            QComboBox* choice = form->WTAMoistureLoad();
            if (choice->currentIndex() != choice->count() - 1)
                ChooseInCombo(choice, choice->itemText(choice->count() - 1));
            QTest::qWait(50);
            return tableOf(form, temperature);
        };
        if (QWidget* page = indoor(); page != nullptr)
            SweepPage(
                sweep, QStringLiteral("Climate: Indoor, own sine curves of ") + what, page, Again(indoor));
    }
    Finish(sweep);
}

} // namespace
