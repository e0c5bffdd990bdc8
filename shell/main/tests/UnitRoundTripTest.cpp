// SPDX-License-Identifier: MIT
// The unit switch on the example as a user makes it, through Options > Unit System and its dialog on the
// display: in IP the component editor's pages and the indoor climate's charts show the SI values converted,
// after the switch back to SI every stored text of the project is the original (compared in the saved
// project XML), and a value typed in IP is stored as its SI value.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "BoundEdits.h"
#include "ClimatePages.h"
#include "Daten_Typ.h"
#include "ExampleWall.h"
#include "MainWindowFixture.h"
#include "ProjectArchive.h"
#include "SourceDialogs.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TFormClimate.h"
#include "TFormClimateFileDetails.h"
#include "TForm_Bauteile.h"
#include "TForm_ZeitProfileVerlaufe.h"
#include "TKlima_LSR.h"
#include "TPQTable.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"
#include "ValidatingEdits.h"

#include <QAbstractButton>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <functional>

namespace {

const QString kStockClimate
    = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate/USA_CA_San_Francisco_TMY3.epw");

// Options > Unit System, the system's radio button and OK, each clicked; the question about rounding is
// answered Yes.
void SwitchUnits(TForm_Hauptfenster& window, ScriptedMessageHost& host, bool ip)
{
    auto* options = window.findChild<QMenu*>(QStringLiteral("Optionen1"));
    ASSERT_NE(options, nullptr);
    host.answers.push_back(MessageAnswer::Yes);
    const bool shown = DriveModal<QDialog>(
        [&] {
            QTest::mouseClick(window.menuBar(), Qt::LeftButton, {},
                window.menuBar()->actionGeometry(options->menuAction()).center());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
            QAction* item = window.CommandAction(QStringLiteral("Einheiten1"));
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(options, Qt::LeftButton, {}, options->actionGeometry(item).center());
        },
        [&](QDialog& dialog) {
            auto* radio = dialog.findChild<QRadioButton*>(
                ip ? QStringLiteral("RadioButton_IP") : QStringLiteral("RadioButton_SI"));
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn_OK"));
            ASSERT_NE(radio, nullptr);
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(radio, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    ASSERT_TRUE(shown) << "no unit system dialog";
    ASSERT_TRUE(host.answers.empty()) << "the question about rounding was not asked";
    ASSERT_EQ(IsIPUnits(), ip);
}

QByteArray ProjectXml(const QString& archive, const QString& folder)
{
    QDir().mkpath(folder);
    ExtractArchive(archive, folder);
    QFile xml(QDir(folder).filePath(QStringLiteral("velm1d.xml")));
    EXPECT_TRUE(xml.open(QIODevice::ReadOnly)) << archive.toStdString();
    return xml.readAll();
}

// The line with every number written alike, so that two texts of one number compare equal.
QString NumbersNormalised(const QByteArray& line)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?([eE][-+]?\\d+)?"));
    const QString text = QString::fromUtf8(line);
    QString out;
    qsizetype from = 0;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from) + QString::number(m.captured().toDouble(), 'g', 12);
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

double Number(const QString& text)
{
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? value : std::nan("");
}

// The first number of a text ("Thickness: 0.27 m"), "," read as "."; NaN without one.
double FirstNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+([.,]\\d+)?([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? Number(m.captured()) : std::nan("");
}

// The component editor of the main window (it builds a page's controls when the page is shown, so its
// edits are looked up each time).
TForm_Bauteile* ComponentEditor(TForm_Hauptfenster& window)
{
    for (QWidget* w : window.findChildren<QWidget*>())
        if (auto* e = dynamic_cast<TForm_Bauteile*>(w); e && e->isVisible())
            return e;
    return nullptr;
}

// The first source's depth as its dialog shows it: Sources, Sinks on the assembly page, then Edit on the
// list's current source; the dialogs are left with Cancel and Abort.
QString SourceDepthShown(TForm_Bauteile& editor)
{
    QString depth;
    const bool listShown
        = DriveModal<TForm_SourceList>([&] { QTest::mouseClick(editor.btnSources, Qt::LeftButton); },
            [&](TForm_SourceList& list) {
                const bool sourceShown
                    = DriveModal<TForm_Source>([&] { QTest::mouseClick(list.EditButton(), Qt::LeftButton); },
                        [&](TForm_Source& form) {
                            depth = form.DepthEdit(0)->text();
                            QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
                        });
                EXPECT_TRUE(sourceShown) << "no source dialog";
                for (QPushButton* button : list.findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("Abort"))
                        QTest::mouseClick(button, Qt::LeftButton);
            });
    EXPECT_TRUE(listShown) << "no source list";
    return depth;
}

// A radio button takes a click on its circle or its text, not anywhere in its width.
QPoint OnCircle(QWidget* button)
{
    return QPoint(8, button->height() / 2);
}

// The assembly page's tables: Table, then the table's radio button, each clicked.
TTabela& ShowTable(
    TForm_Bauteile& editor, QRadioButton* TForm_Bauteile::*radio, TTabela* TForm_Bauteile::*tableMember)
{
    QTest::qWait(50);
    QTest::mouseClick(editor.radioTable, Qt::LeftButton, {}, OnCircle(editor.radioTable));
    QTest::qWait(20);
    EXPECT_TRUE(editor.radioTable->isChecked()) << "no table view";
    QTest::mouseClick(editor.*radio, Qt::LeftButton, {}, OnCircle(editor.*radio));
    QTest::qWait(20);
    TTabela& table = *(editor.*tableMember);
    EXPECT_TRUE(table.isVisible()) << table.LabelText().toStdString();
    return table;
}

void BackToGraph(TForm_Bauteile& editor)
{
    QTest::mouseClick(editor.radioGraph, Qt::LeftButton, {}, OnCircle(editor.radioGraph));
    QTest::qWait(20);
}

// A cell of the first row of one of the assembly page's tables for the current layer, as the cell's edit
// shows it (an editable cell): a click in the cell; back to the graph afterwards.
QString TableCellShown(TForm_Bauteile& editor, QRadioButton* TForm_Bauteile::*radio,
    TTabela* TForm_Bauteile::*tableMember, int column)
{
    TTabela& table = ShowTable(editor, radio, tableMember);
    QTest::mouseClick(&table, Qt::LeftButton, {}, table.CellRect(1, column).center());
    QTest::qWait(20);
    const QString text = table.EditFeld->isVisible() ? table.EditFeld->text() : QString();
    QTest::keyClick(table.EditFeld, Qt::Key_Escape);
    BackToGraph(editor);
    return text;
}

// A read-only cell of the grid table's first row (the widths of the first and the last element, which
// the table draws as their texts stand in the subdivision): no edit opens there.
QString GridCellDrawn(TForm_Bauteile& editor, int field)
{
    TTabela& table = ShowTable(editor, &TForm_Bauteile::radioSubdivision, &TForm_Bauteile::Tabela5);
    const TLS_Typ* row = table.DatenListe() ? table.DatenListe()->Item(0) : nullptr;
    const QString text = row ? row->GetString(field) : QString();
    BackToGraph(editor);
    return text;
}

// The grid made manual as a user makes it: the grid table, then "Copy Auto. Grid Def. for Manual Editing",
// which copies the automatic subdivisions for editing and switches to them.
void MakeGridManual(TForm_Bauteile& editor)
{
    ShowTable(editor, &TForm_Bauteile::radioSubdivision, &TForm_Bauteile::Tabela5);
    ASSERT_TRUE(editor.Button_Aut_Man->isEnabled());
    QTest::mouseClick(editor.Button_Aut_Man, Qt::LeftButton);
    QTest::qWait(20);
    BackToGraph(editor);
}

// The first page of the main window's control page after its menu item (calculation period or numerics).
TForm_ZeitProfileVerlaufe* ShowControlPage(TForm_Hauptfenster& window, const char* item)
{
    ClickMenuItem(window, window.CommandAction(QLatin1String(item)));
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(10);
        for (auto* page : window.findChildren<TForm_ZeitProfileVerlaufe*>())
            if (page->isVisible())
                return page;
    }
    ADD_FAILURE() << "no page after " << item;
    return nullptr;
}

// The outdoor temperature shift as the climate file's Detailed Options show it (left with Cancel).
QString TemperatureShiftShown(TForm_Hauptfenster& window)
{
    TFormClimate* form = ShowOutdoor(window);
    if (form == nullptr)
        return {};
    QString shift;
    EXPECT_TRUE(form->DetailsButton()->isEnabled()) << "no details for the climate file";
    const bool shown = DriveModal<TFormClimateFileDetails>(
        [&] { QTest::mouseClick(form->DetailsButton(), Qt::LeftButton); },
        [&](TFormClimateFileDetails& details) {
            EXPECT_TRUE(details.TempShift()->isVisible());
            shift = details.TempShift()->text();
            for (QPushButton* button : details.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Cancel"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
    EXPECT_TRUE(shown) << "no detailed options of the climate file";
    return shift;
}

// The points of a chart of the form and the title of its vertical axis.
struct ChartPoints {
    QList<QPointF> points;
    QString verticalTitle;
};

ChartPoints PointsOf(TFormClimate& form, const char* chart)
{
    ChartPoints result;
    auto* view = form.findChild<QChartView*>(QLatin1String(chart));
    EXPECT_NE(view, nullptr) << chart;
    if (view == nullptr || view->chart()->series().isEmpty())
        return result;
    for (QAbstractAxis* axis : view->chart()->axes(Qt::Vertical))
        result.verticalTitle = axis->titleText();
    result.points = static_cast<QLineSeries*>(view->chart()->series().front())->points();
    return result;
}

// What the indoor page shows of each model: typed values with their quantity, and the function charts
// with the quantities of their axes (-1: relative humidity, the same in both systems; 27 the moisture
// load of the quantity table, which the charts convert by its factor).
struct IndoorValue {
    const char* name;
    int kind;
    int32_t quantity;
    std::function<QString(TFormClimate&)> text;
    double si = 0;
};

struct IndoorChart {
    const char* name;
    int kind;
    const char* chart;
    int32_t xQuantity;
    int32_t yQuantity;
    ChartPoints si;
};

// The lines of the saved project that differ other than in how a number is written ("790.0" and "790"),
// inside the layers' materials or outside them; the first few are named.
void ExpectSameStoredValues(const QByteArray& original, const QByteArray& back, bool materials)
{
    const QList<QByteArray> a = original.split('\n');
    const QList<QByteArray> b = back.split('\n');
    ASSERT_EQ(a.size(), b.size());
    bool inMaterial = false;
    int differing = 0;
    for (int i = 0; i < a.size() && differing < 5; ++i) {
        if (a[i].contains("<Material "))
            inMaterial = true;
        const bool counted = inMaterial == materials;
        if (a[i].contains("</Material>"))
            inMaterial = false;
        if (counted && NumbersNormalised(a[i]) != NumbersNormalised(b[i])) {
            ++differing;
            ADD_FAILURE() << "line " << i + 1 << ": " << a[i].toStdString() << " came back as "
                          << b[i].toStdString();
        }
    }
}

class UnitRoundTripTest : public MainWindowFixture<ScriptedMessageHost> {
protected:
    // The example with a monitor position and a source, saved in SI; switched to IP through the menu, where
    // the pages' values are checked; switched back and saved again. The two saved project XMLs.
    void RoundTrip(QByteArray& original, QByteArray& back);
    // The main window shown with the example, a monitor position and a source added, in SI.
    std::unique_ptr<TForm_Hauptfenster> StartExample();
    // The assembly page in graph view with the brick made the current layer by a click on it.
    TForm_Bauteile* ShowBrick(TForm_Hauptfenster& window);
};

std::unique_ptr<TForm_Hauptfenster> UnitRoundTripTest::StartExample()
{
    auto window = NewWindow();
    window->StartUp();
    EXPECT_TRUE(window->Started());
    TVariante_LSR& variant = *window->Context().currentCase;
    BuildExampleCase(variant, 2);
    // What the example leaves out: a monitor position and a source with a depth.
    TSchicht& brick = *variant.Component().Layers.At(1);
    auto monitor = std::make_unique<Tmonitorpos>();
    monitor->SetString(Tmonitorpos::fDepthInLayer, QStringLiteral("0.05"));
    brick.MonitorPositions.Add(std::move(monitor));
    auto source = std::make_unique<TSource>(TSource::kHeat);
    source->SetString(TSource::fName, QStringLiteral("Solar"));
    source->SetString(TSource::fFraction, QStringLiteral("3"));
    source->SetString(TSource::fDepthInLayer1, QStringLiteral("0.01"));
    brick.Sources.Add(std::move(source));
    // Outside the stock weather file by its name (the test's database has no climate catalogue), with a
    // temperature shift (a difference: 2 K is 3.6 °F, without the 32 of a temperature); a distance to the
    // symmetry axis, which the example has none of.
    TClimateImpl exterior(0);
    exterior.SetRecord(&variant.Climate());
    exterior.SetClimateSelectTypeID(1);
    exterior.SetClimateFileName(kStockClimate);
    exterior.SetTempShift(QStringLiteral("2"));
    variant.ControlParameters().Numerik().SetString(TNumerik_LSR::fR0, QStringLiteral("0.5"));
    window->Document().AssignResultFileNames();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

TForm_Bauteile* UnitRoundTripTest::ShowBrick(TForm_Hauptfenster& window)
{
    window.SelectNode(window.Children(window.Context().currentCase->Component().Node).front());
    QTest::qWait(20);
    TForm_Bauteile* editor = ComponentEditor(window);
    EXPECT_NE(editor, nullptr);
    if (editor) {
        QWidget* picture = editor->PaintBox_Aufbau;
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(picture->width() / 2, picture->height() / 4));
        QTest::qWait(20);
    }
    return editor;
}

void UnitRoundTripTest::RoundTrip(QByteArray& original, QByteArray& back)
{
    UnitSystemScope si(0);
    auto window = StartExample();
    ASSERT_TRUE(window->Started());
    TVariante_LSR& variant = *window->Context().currentCase;
    // The component's pages once shown in SI: what showing them derives (the monitor position placed on its
    // element, the rain factor of the construction kind) is in the project before it is saved.
    const std::vector<TreeNodeHandle> pages = window->Children(variant.Component().Node);
    ASSERT_GE(pages.size(), 4u);
    for (const TreeNodeHandle& page : pages) {
        window->SelectNode(page);
        QTest::qWait(20);
    }
    // The grid made manual, so that the grid table's cells are the user's to edit.
    {
        TForm_Bauteile* editor = ShowBrick(*window);
        ASSERT_NE(editor, nullptr);
        MakeGridManual(*editor);
        ASSERT_FALSE(variant.Component().GetBoolean(TBauteil_LS::fIsAutoGrid)) << "the grid is not manual";
    }
    // What the pages show in SI, each value with its quantity (-1: the same number in both systems) and the
    // control that shows it: on the assembly page the brick's and the wall's thickness in the graph view,
    // the source's depth, the monitor position's depth, the manual grid's subdivision (thickness, width of
    // its first and last element); inclination and the driving rain coefficients (kept in fixed units)
    // beside the building height; heat transfer outside, its long-wave part, inside; the initial
    // temperature; the outdoor temperature shift; the time step (hours in both systems) and the distance
    // to the symmetry axis.
    TBauteil_LSR& component = variant.Component();
    const int32_t heatTransfer = component.Surface.IsCoefficientForm() ? 13 : 10;
    struct Shown {
        const char* name;
        int32_t quantity;
        std::function<QString()> text;
        double tolerance = 1e-4; // relative; a total is rounded for its label
        double si = 0;
    };
    auto showPage = [&](int page) {
        if (page == 0)
            return ShowBrick(*window);
        window->SelectNode(pages[size_t(page)]);
        QTest::qWait(20);
        TForm_Bauteile* editor = ComponentEditor(*window);
        EXPECT_NE(editor, nullptr);
        return editor;
    };
    // A value of one of the component editor's pages.
    auto onPage = [&](int page, std::function<QString(TForm_Bauteile&)> text) {
        return [&showPage, page, text] {
            TForm_Bauteile* editor = showPage(page);
            return editor ? text(*editor) : QString();
        };
    };
    auto edit = [](QLineEdit* TForm_Bauteile::*member) {
        return [member](TForm_Bauteile& e) { return e.*member ? (e.*member)->text() : QString(); };
    };
    auto subdivisionCell = [](int column) {
        return [column](TForm_Bauteile& e) {
            return TableCellShown(e, &TForm_Bauteile::radioSubdivision, &TForm_Bauteile::Tabela5, column);
        };
    };
    auto subdivisionWidth
        = [](int field) { return [field](TForm_Bauteile& e) { return GridCellDrawn(e, field); }; };
    auto controlPage = [&](const char* item, tedit_typ* TForm_ZeitProfileVerlaufe::*member) {
        return [&window, item, member] {
            TForm_ZeitProfileVerlaufe* page = ShowControlPage(*window, item);
            return page ? (page->*member)->text() : QString();
        };
    };
    Shown shown[] = {
        { "brick thickness", 0, onPage(0, [](TForm_Bauteile& e) { return e.edit_dicke->text(); }) },
        { "wall thickness", 0, onPage(0, [](TForm_Bauteile& e) { return e.lblThickness->text(); }), 5e-3 },
        { "source depth", 0, onPage(0, SourceDepthShown) },
        { "monitor position depth", 0,
            onPage(0,
                [](TForm_Bauteile& e) {
                    return TableCellShown(e, &TForm_Bauteile::radioMonitors, &TForm_Bauteile::Tabela6, 1);
                }) },
        { "manual grid thickness", 0, onPage(0, subdivisionCell(1)) },
        { "manual grid expansion factor", -1, onPage(0, subdivisionCell(3)) },
        // The grid works its elements out again in IP (its subdivisions still fill the layer there): the
        // widths are drawn with four decimals in either system, and 0.00005 m of the SI text is 0.002 in.
        { "manual grid first element", 0, onPage(0, subdivisionWidth(Tunterteilung::fThicknessFirstElement)),
            0.0025 },
        { "manual grid last element", 0, onPage(0, subdivisionWidth(Tunterteilung::fThicknessLastElement)),
            0.0025 },
        { "inclination", 43, onPage(1, edit(&TForm_Bauteile::edit1)) },
        { "driving rain R1", -1, onPage(1, [](TForm_Bauteile& e) { return e.tedit_typ2->text(); }) },
        { "driving rain R2", -1, onPage(1, [](TForm_Bauteile& e) { return e.tedit_typ3->text(); }) },
        { "exterior heat transfer", heatTransfer,
            onPage(2, [](TForm_Bauteile& e) { return e.tedit_typ1->text(); }) },
        { "long-wave part", 13, onPage(2, [](TForm_Bauteile& e) { return e.tedit_typ10->text(); }) },
        { "interior heat transfer", heatTransfer,
            onPage(2, [](TForm_Bauteile& e) { return e.tedit_typ8->text(); }) },
        { "initial temperature", 14, onPage(3, [](TForm_Bauteile& e) { return e.tedit_T->text(); }) },
        { "outdoor temperature shift", 17, [&window] { return TemperatureShiftShown(*window); } },
        { "time step", -1, controlPage("Zeitraum1", &TForm_ZeitProfileVerlaufe::tedit_typ2) },
        { "distance to the symmetry axis", 0, controlPage("Numerik1", &TForm_ZeitProfileVerlaufe::ettR0) },
    };
    for (Shown& s : shown) {
        const QString text = s.text();
        s.si = FirstNumber(text);
        ASSERT_FALSE(std::isnan(s.si)) << s.name << " shows " << text.toStdString();
    }
    // The outdoor page's hourly temperatures of the weather file with the shift added.
    TFormClimate* outdoor = ShowOutdoor(*window);
    ASSERT_NE(outdoor, nullptr);
    QTest::qWait(50);
    const ChartPoints outdoorSI = PointsOf(*outdoor, "crtTemp");
    ASSERT_FALSE(outdoorSI.points.isEmpty()) << "no outdoor temperatures";
    IndoorValue indoorValues[] = {
        { "sine curve mean temperature", 1, 14,
            [](TFormClimate& f) { return f.WTATemperatureTable()->item(0, 1)->text(); } },
        { "EN 13788 indoor temperature", 2, 14,
            [](TFormClimate& f) { return f.EN13788Temperature()->text(); } },
        { "ASHRAE heating set point", 4, 14,
            [](TFormClimate& f) { return f.findChild<QLineEdit*>(QStringLiteral("wedASHSPHeat"))->text(); } },
    };
    IndoorChart indoorCharts[] = {
        { "EN 13788 moisture load", 2, "crtCEN", 14, 27, {} },
        { "EN 15026 indoor temperature", 3, "crtTTC89", 14, 14, {} },
        { "EN 15026 indoor humidity", 3, "crtTC89", 14, -1, {} },
    };
    // Each model once, the last one EN 15026, which the project keeps.
    for (int kind : { 1, 2, 4, 3 }) {
        TFormClimate* form = ShowIndoor(*window, kind);
        ASSERT_NE(form, nullptr);
        // Embedded in the main window, the form fills its page: its layout is never squeezed below its
        // least size (which cut the charts and their axis titles).
        const auto whole = [form] {
            const QSize least = form->minimumSizeHint();
            return form->height() >= least.height() && form->width() >= least.width();
        };
        for (int i = 0; i < 100 && !whole(); ++i)
            QTest::qWait(20); // the page's layout places the form once the event loop runs
        EXPECT_TRUE(whole()) << "indoor model " << kind << ": " << form->width() << " x " << form->height()
                             << " below " << form->minimumSizeHint().width() << " x "
                             << form->minimumSizeHint().height();
        for (IndoorValue& v : indoorValues)
            if (v.kind == kind)
                v.si = FirstNumber(v.text(*form));
        for (IndoorChart& c : indoorCharts)
            if (c.kind == kind)
                c.si = PointsOf(*form, c.chart);
    }
    for (const IndoorValue& v : indoorValues)
        ASSERT_FALSE(std::isnan(v.si)) << v.name;
    for (const IndoorChart& c : indoorCharts)
        ASSERT_FALSE(c.si.points.isEmpty()) << c.name;
    const QString before = m_home.filePath(QStringLiteral("before.v5p"));
    window->chooseSaveFileName = [&](const QString&) { return before; };
    ASSERT_TRUE(window->SaveProjectAs());

    auto convert = [](int32_t quantity, double value) {
        return quantity == 27 ? ConvertFromSI(27, value)
            : quantity < 0    ? value
                              : ConvertUnits(quantity, false, value);
    };
    SwitchUnits(*window, m_host, true);
    for (const Shown& s : shown) {
        const QString text = s.text();
        const double expected = convert(s.quantity, s.si);
        EXPECT_NEAR(FirstNumber(text), expected, s.tolerance * std::max(1.0, std::abs(expected)))
            << s.name << " shows " << text.toStdString() << " for SI " << s.si;
    }
    // The units named beside them.
    TForm_Bauteile* editor = showPage(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Label32->text().endsWith(QStringLiteral("[ft]")))
        << editor->Label32->text().toStdString();
    QTest::qWait(100);
    SaveScreenshot(*window, QStringLiteral("velm_orientation_in_ip"));
    editor = ShowBrick(*window);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Tabela5->OpisKolumn().value(1).contains(QStringLiteral("[in]")))
        << editor->Tabela5->OpisKolumn().value(1).toStdString();
    QTest::qWait(100);
    SaveScreenshot(*window, QStringLiteral("velm_assembly_graph_in_ip"));
    {
        // Every row of the tables in sight and the wider IP headings whole.
        ShowTable(*editor, &TForm_Bauteile::radioSubdivision, &TForm_Bauteile::Tabela5);
        QTest::qWait(100);
        for (TTabela* table : { editor->Tabela4, editor->Tabela5 }) {
            EXPECT_GE(table->height(), table->sizeHint().height())
                << table->OpisKolumn().join(u' ').toStdString();
            const QFontMetrics titles(table->FontTitel());
            for (int c = 1; c <= table->ileSpalten(); ++c)
                for (const QString& line : table->HeadingLines(c))
                    EXPECT_GE(table->CellRect(0, c).width(), titles.horizontalAdvance(line))
                        << line.toStdString();
        }
        SaveScreenshot(*window, QStringLiteral("velm_manual_grid_in_ip"));
    }
    BackToGraph(*editor);
    if (TForm_ZeitProfileVerlaufe* numerics = ShowControlPage(*window, "Numerik1")) {
        EXPECT_EQ(numerics->lblR0->text(), QStringLiteral("R0 [in]"));
    }
    outdoor = ShowOutdoor(*window);
    ASSERT_NE(outdoor, nullptr);
    QTest::qWait(200);
    const ChartPoints outdoorIP = PointsOf(*outdoor, "crtTemp");
    EXPECT_TRUE(outdoorIP.verticalTitle.contains(QStringLiteral("°F")))
        << outdoorIP.verticalTitle.toStdString();
    ASSERT_EQ(outdoorIP.points.size(), outdoorSI.points.size());
    for (qsizetype i = 0; i < outdoorIP.points.size(); ++i) {
        const double expected = ConvertUnits(14, false, outdoorSI.points[i].y());
        ASSERT_NEAR(outdoorIP.points[i].y(), expected, 1e-3) << "outdoor temperature, hour " << i;
        ASSERT_EQ(outdoorIP.points[i].x(), outdoorSI.points[i].x()) << "outdoor temperature, hour " << i;
    }
    SaveScreenshot(*window, QStringLiteral("velm_outdoor_climate_in_ip"));
    // The indoor page: each model's values and charts, the charts' axes in °F.
    for (int kind : { 1, 2, 4, 3 }) {
        TFormClimate* form = ShowIndoor(*window, kind);
        ASSERT_NE(form, nullptr);
        for (const IndoorValue& v : indoorValues) {
            if (v.kind != kind)
                continue;
            const QString text = v.text(*form);
            EXPECT_NEAR(FirstNumber(text), ConvertUnits(v.quantity, false, v.si), 1e-3)
                << v.name << " shows " << text.toStdString() << " for SI " << v.si;
        }
        for (const IndoorChart& c : indoorCharts) {
            if (c.kind != kind)
                continue;
            const ChartPoints ip = PointsOf(*form, c.chart);
            ASSERT_EQ(ip.points.size(), c.si.points.size()) << c.name;
            if (c.yQuantity == 14) {
                EXPECT_TRUE(ip.verticalTitle.contains(QStringLiteral("°F")))
                    << ip.verticalTitle.toStdString();
            }
            for (qsizetype i = 0; i < ip.points.size(); ++i) {
                const double x = convert(c.xQuantity, c.si.points[i].x());
                const double y = convert(c.yQuantity, c.si.points[i].y());
                EXPECT_NEAR(ip.points[i].x(), x, 1e-6 * std::max(1.0, std::abs(x)))
                    << c.name << " point " << i;
                EXPECT_NEAR(ip.points[i].y(), y, 1e-6 * std::max(1.0, std::abs(y)))
                    << c.name << " point " << i;
            }
        }
    }
    QTest::qWait(100);
    SaveScreenshot(*window, QStringLiteral("velm_indoor_en15026_in_ip"));

    SwitchUnits(*window, m_host, false);
    const QString after = m_home.filePath(QStringLiteral("after.v5p"));
    window->chooseSaveFileName = [&](const QString&) { return after; };
    ASSERT_TRUE(window->SaveProjectAs());
    original = ProjectXml(before, m_home.filePath(QStringLiteral("x1")));
    back = ProjectXml(after, m_home.filePath(QStringLiteral("x2")));
    ASSERT_FALSE(original.isEmpty());
}

} // namespace

// Every stored text outside the layers' materials is the original again after IP and back.
TEST_F(UnitRoundTripTest, IPShowsConvertedValuesAndTheSwitchBackRestoresEveryStoredText)
{
    QByteArray original, back;
    RoundTrip(original, back);
    ExpectSameStoredValues(original, back, false);
}

// The layers' materials too: parameters in fields of ten characters (an absorption coefficient of 0.0506
// came back as 0.050621) and the points of their functions (36.7709 came back as 36.7704).
TEST_F(UnitRoundTripTest, LayerMaterialsComeBackAfterASwitchAndBack)
{
    QByteArray original, back;
    RoundTrip(original, back);
    ExpectSameStoredValues(original, back, true);
}

// A user who corrects a value while in IP stores the right one: the brick's thickness typed as 10 in is
// 0.254 m after the switch back, in the record and on the page.
TEST_F(UnitRoundTripTest, AThicknessTypedInIPIsTheSIValueAfterTheSwitchBack)
{
    UnitSystemScope si(0);
    auto window = StartExample();
    ASSERT_TRUE(window->Started());
    TSchicht& brick = *window->Context().currentCase->Component().Layers.At(1);
    ASSERT_NE(ShowBrick(*window), nullptr);
    SwitchUnits(*window, m_host, true);
    TForm_Bauteile* editor = ShowBrick(*window);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->edit_dicke->text(), brick.GetString(TSchicht::fThickness));
    QTest::mouseClick(editor->edit_dicke, Qt::LeftButton);
    QTest::keyClick(editor->edit_dicke, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor->edit_dicke, QStringLiteral("10"));
    EXPECT_EQ(brick.GetString(TSchicht::fThickness), QStringLiteral("10"));
    SwitchUnits(*window, m_host, false);
    EXPECT_EQ(Number(brick.GetString(TSchicht::fThickness)), 0.254);
    editor = ShowBrick(*window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Number(editor->edit_dicke->text()), 0.254);
}

// Values typed in IP on the other pages, each through its control: after the switch back each stored text is
// its SI value. The temperature shift is a difference (9 °F is 5 K; as a temperature it would be -12.8).
TEST_F(UnitRoundTripTest, ValuesTypedInIPOnTheOtherPagesAreTheirSIValuesAfterTheSwitchBack)
{
    UnitSystemScope si(0);
    auto window = StartExample();
    ASSERT_TRUE(window->Started());
    TVariante_LSR& variant = *window->Context().currentCase;
    TSchicht& brick = *variant.Component().Layers.At(1);
    TForm_Bauteile* editor = ShowBrick(*window);
    ASSERT_NE(editor, nullptr);
    MakeGridManual(*editor);
    ASSERT_GT(brick.ManualSubdivisions.Count(), 0);
    SwitchUnits(*window, m_host, true);

    // Selects the text of an edit by keys and types over it.
    auto typeOver = [](QLineEdit* edit, const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    };
    struct Typed {
        const char* name;
        std::function<void()> type;
        std::function<QString()> stored;
        double si;
    };
    const Typed typed[] = {
        { "temperature shift",
            [&] {
                TFormClimate* form = ShowOutdoor(*window);
                ASSERT_NE(form, nullptr);
                const bool shown = DriveModal<TFormClimateFileDetails>(
                    [&] { QTest::mouseClick(form->DetailsButton(), Qt::LeftButton); },
                    [&](TFormClimateFileDetails& details) {
                        typeOver(details.TempShift(), QStringLiteral("9"));
                        for (QPushButton* button : details.findChildren<QPushButton*>())
                            if (button->text() == QStringLiteral("OK"))
                                QTest::mouseClick(button, Qt::LeftButton);
                    });
                EXPECT_TRUE(shown) << "no detailed options of the climate file";
            },
            [&] { return variant.Climate().GetString(TKlima_LSR::fTempShift); }, 5 },
        { "manual grid thickness",
            [&] {
                TForm_Bauteile* e = ShowBrick(*window);
                ASSERT_NE(e, nullptr);
                TTabela& table = ShowTable(*e, &TForm_Bauteile::radioSubdivision, &TForm_Bauteile::Tabela5);
                QTest::mouseClick(&table, Qt::LeftButton, {}, table.CellRect(1, 1).center());
                QTest::qWait(20);
                ASSERT_TRUE(table.EditFeld->isVisible()) << "the manual grid's cell takes no input";
                QTest::keyClick(table.EditFeld, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(table.EditFeld, QStringLiteral("1"));
                QTest::keyClick(table.EditFeld, Qt::Key_Return);
                QTest::qWait(20);
                BackToGraph(*e);
            },
            [&] { return brick.ManualSubdivisions.At(0)->GetString(Tunterteilung::fThickness); }, 0.0254 },
        { "distance to the symmetry axis",
            [&] {
                TForm_ZeitProfileVerlaufe* page = ShowControlPage(*window, "Numerik1");
                ASSERT_NE(page, nullptr);
                typeOver(page->ettR0, QStringLiteral("12"));
                QTest::keyClick(page->ettR0, Qt::Key_Tab);
            },
            [&] { return variant.ControlParameters().Numerik().GetString(TNumerik_LSR::fR0); }, 0.3048 },
    };
    for (const Typed& t : typed)
        t.type();
    SwitchUnits(*window, m_host, false);
    for (const Typed& t : typed)
        EXPECT_NEAR(Number(t.stored()), t.si, 1e-9) << t.name << " stored as " << t.stored().toStdString();
}
