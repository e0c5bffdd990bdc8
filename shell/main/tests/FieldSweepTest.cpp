// SPDX-License-Identifier: MIT
// The field sweep over VELM's pages: the example wall opened, every node of the project tree clicked and the
// climate pages opened through the Inputs menu (the outdoor climate with the user's own sine curves, the
// indoor models), and on each page every field found by walking its widgets typed into in every way users
// type (FieldSweep.h). The process's locale is the one its environment names: the test is registered once
// per locale. Every value is read back from the field's record, and for a sample of fields per page from
// the saved project file.
#include "FieldSweep.h"

#include "CellTyping.h"
#include "ClimatePages.h"
#include "Daten_Typ.h"
#include "ProjectTree.h"
#include "ShownProject.h"
#include "TFormClimate.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <iostream>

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
    fieldsweep::Sweep NewSweep()
    {
        return fieldsweep::Sweep([this] { return m_host.texts.size(); },
            [this](qsizetype since) { return m_host.texts.mid(since); });
    }

    // The page panel's fields swept; then, for the sample, the project saved and the last value the sweep
    // left in a record looked for in the saved file.
    // A field bound to no record is read back from the page shown anew with `reshow`.
    void SweepPage(
        fieldsweep::Sweep& sweep, const QString& page, QWidget* root, const std::function<QWidget*()>& reshow)
    {
        const size_t before = sweep.Findings().size();
        fieldsweep::WalkWindow(sweep, page, root != nullptr ? root : Window().Panel_E(), true, reshow);
        // The value the page's last entry into a record left there, looked for in the saved file.
        for (size_t i = sweep.Findings().size(); i > before; --i) {
            const fieldsweep::Finding& f = sweep.Findings()[i - 1];
            if ((f.kind != fieldsweep::Kind::Number && f.kind != fieldsweep::Kind::Text)
                || !(f.widgetKind == QLatin1String("bound edit")
                    || f.widgetKind == QLatin1String("table cell")))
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

    QString NodePath(QTreeWidgetItem* item) const
    {
        QStringList path;
        for (QTreeWidgetItem* p = item; p; p = p->parent())
            path.prepend(p->text(0));
        return path.join(QStringLiteral(" > "));
    }

    // A tree node clicked as ClickNode does; false when the tree no longer holds it (a typed name rebuilt
    // it).
    bool ClickTreeNode(TreeNodeHandle node)
    {
        QTreeWidget* tree = Window().TreeView_Project();
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
            if (ProjectTree::HandleOf(*it) == node)
                item = *it;
        if (item == nullptr)
            return false;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(item);
        QTest::qWait(20);
        const QRect rect = tree->visualItemRect(item);
        if (rect.isEmpty())
            return false;
        Click(tree->viewport(), rect.center());
        QTest::qWait(50);
        return tree->currentItem() == item;
    }

    QStringList m_savedSamples;
};

TEST_F(FieldSweepTest, EveryFieldOfEveryPage)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("wall/wall.v5p"));
    fieldsweep::Sweep sweep = NewSweep();

    // Every node of the tree, by its place in the tree's order (a typed case name renames its node, and the
    // tree is built again).
    QTreeWidget* tree = Window().TreeView_Project();
    for (int place = 0;; ++place) {
        QTreeWidgetItemIterator it(tree);
        for (int i = 0; i < place && *it; ++i)
            ++it;
        if (*it == nullptr)
            break;
        const QString path = NodePath(*it);
        const TreeNodeHandle node = ProjectTree::HandleOf(*it);
        if (!ClickTreeNode(node)) {
            sweep.CannotDrive(path, QStringLiteral("the node"),
                QStringLiteral("a click on the node shows no page of its own"));
            continue;
        }
        // The page left for the project's node (or the next one) and shown again with a click on its node.
        const TreeNodeHandle away = ProjectTree::HandleOf(tree->topLevelItem(0)) != node
            ? ProjectTree::HandleOf(tree->topLevelItem(0))
            : ProjectTree::HandleOf(tree->itemBelow(tree->topLevelItem(0)));
        SweepPage(sweep, path, nullptr, [this, node, away]() -> QWidget* {
            ClickTreeNode(away);
            ClickTreeNode(node);
            return Window().Panel_E();
        });
    }
    // A page shown by the user's steps, left for the project's node and shown again by them.
    const auto again = [this, tree](const std::function<QWidget*()>& show) {
        return [this, tree, show]() -> QWidget* {
            ClickTreeNode(ProjectTree::HandleOf(tree->topLevelItem(0)));
            return show();
        };
    };

    // The assembly's tables, shown with "Table".
    const auto tables = [this]() -> QWidget* { return ShowAssemblyTables() ? Window().Panel_E() : nullptr; };
    if (tables() != nullptr)
        SweepPage(sweep, QStringLiteral("Component: Assembly (Table)"), nullptr, again(tables));
    const auto outdoorSine = [this]() -> QWidget* { return ShowOutdoorUserSine(Window()); };
    if (QWidget* outdoor = outdoorSine(); outdoor != nullptr)
        SweepPage(sweep, QStringLiteral("Climate: Outdoor (own sine curves)"), outdoor, again(outdoorSine));
    for (int kind = 1; kind <= 4; ++kind) {
        const auto indoorKind = [this, kind]() -> QWidget* { return ShowIndoor(Window(), kind); };
        if (QWidget* indoor = indoorKind(); indoor != nullptr)
            SweepPage(
                sweep, QStringLiteral("Climate: Indoor, model %1").arg(kind), indoor, again(indoorKind));
    }
    // The indoor sine curves with parameters of the user's own (the presets take no typing): the last choice.
    const auto indoorOwn = [this]() -> QWidget* {
        TFormClimate* indoor = ShowIndoor(Window(), 1);
        if (indoor == nullptr)
            return nullptr;
        QComboBox* choice = indoor->WTAMoistureLoad();
        ChooseInCombo(choice, choice->itemText(choice->count() - 1));
        QTest::qWait(50);
        return indoor;
    };
    if (QWidget* indoor = indoorOwn(); indoor != nullptr)
        SweepPage(sweep, QStringLiteral("Climate: Indoor, own sine curves"), indoor, again(indoorOwn));

    Screenshot("FieldSweep-last-page");
    const QStringList faults = sweep.Report(std::cout);
    std::cout << "  saved-file samples: " << m_savedSamples.join(QStringLiteral("; ")).toStdString() << "\n";
    for (const QString& fault : faults)
        ADD_FAILURE() << fault.toStdString();
}

} // namespace
