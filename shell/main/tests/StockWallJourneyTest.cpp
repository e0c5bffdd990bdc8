// SPDX-License-Identifier: MIT
// A new user builds a real wall from what the program ships, on the test's display and through input
// events only: New Project, the assembly page's Example Cases, the typical constructions' masonry catalogue,
// the rendered solid brick wall assigned, Aachen picked on the map of Europe, the period set to one year on
// the period page, Run Calculation. The run ends without a convergence failure, every layer stays between
// dry and its material's free saturation, and the moisture balance of the inner part closes.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "DayNumbers.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "RegistryReader.h"
#include "ScreenGrab.h"
#include "ShownProgram.h"
#include "TBauteil_LSR.h"
#include "TCalculationForm.h"
#include "TDB_Material.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TFormClimateFileSelect.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Hauptfenster.h"
#include "TKlima_LSR.h"
#include "TPictureEdit.h"
#include "TSchicht.h"
#include "TSteuerParameter_LSR.h"
#include "TTabela.h"
#include "TVariante_LSR.h"
#include "VelmCalculation.h"
#include "WidgetMessageHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// A dialog is drawn within this time even on a machine busy with other windows (the default 5 s is not).
constexpr int kExposeMs = 30000;

const QString kConstruction = QStringLiteral("Solid brick wall, rendered and plastered");

// Message boxes are real; the warning list before a run is passed (a list to read, not a question), and
// every text shown is kept for the end of the journey.
class BoxHost final : public WidgetMessageHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        texts << request.text;
        return WidgetMessageHost::ShowMessage(request);
    }
    bool ShowWarnings(QObject*, const QStringList&) override { return true; }
    QStringList texts;
};

// The journey's steps, each waiting for what the screen shows before it acts. Acts run from a timer of
// their own, so that a click that opens a modal loop lets the following steps run inside it. A step that
// waits longer than its limit fails the journey, naming itself, and closes what is open.
class Steps {
public:
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
        // A bound that only a journey stuck for good reaches: a step waits for its condition, which a
        // loaded machine may take minutes to bring about under the sanitizers.
        int limitSeconds = 300;
    };
    explicit Steps(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(20);
        m_clock.start();
    }
    bool Done() const { return m_next >= m_steps.size(); }
    bool Failed() const { return m_failed; }

private:
    void Tick()
    {
        if (Done() || m_acting)
            return;
        Step& step = m_steps[m_next];
        if (m_clock.elapsed() > qint64(step.limitSeconds) * 1000) {
            QWidget* modal = QApplication::activeModalWidget();
            ADD_FAILURE() << "stuck waiting for: " << step.what
                          << "; shown: " << (modal ? modal->metaObject()->className() : "nothing") << " \""
                          << (modal ? modal->windowTitle().toStdString() : std::string()) << "\"";
            m_failed = true;
            m_next = m_steps.size();
            for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i) {
                QWidget* open = QApplication::activeModalWidget();
                if (auto* form = qobject_cast<TForm_RechnenTimer*>(open))
                    form->Abort();
                else if (auto* dialog = qobject_cast<QDialog*>(open))
                    dialog->reject();
                else
                    open->close();
                QCoreApplication::processEvents();
            }
            return;
        }
        if (!step.ready())
            return;
        ++m_next;
        m_acting = true;
        QTimer::singleShot(0, qApp, [this, act = step.act] {
            // The next step's clock starts once this act has begun (it may open a modal loop).
            m_clock.restart();
            m_acting = false;
            act();
        });
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_acting = false;
    bool m_failed = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

template <class Form> Form* ShownModal()
{
    auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
    return form && form->isVisible() ? form : nullptr;
}

TForm_RechnenTimer* ShownCalculationWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm_RechnenTimer*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

// The visible, enabled push button with this caption inside the window.
QPushButton* ShownButton(QWidget& window, const QString& caption)
{
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == caption && button->isVisible() && button->isEnabled())
            return button;
    return nullptr;
}

// The row of the construction list that shows the name, -1 when none does.
int ListedRow(const QTableView& list, const QString& name)
{
    const QAbstractItemModel* model = list.model();
    for (int row = 0; model && row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString() == name && !list.isColumnHidden(column))
                return row;
    return -1;
}

// The date part of a stored date-time.
QDate DateOf(double dateTime)
{
    int year = 0, month = 0, day = 0;
    double hour = 0;
    return DecodeDateTime(dateTime, year, month, day, hour) ? QDate(year, month, day) : QDate();
}

double Number(const QString& text)
{
    double value = NAN;
    EXPECT_TRUE(qstr::ParseFloatRange(text.trimmed(), value, -1e30, 1e30)) << text.toStdString();
    return value;
}

class StockWallJourney : public ShownProgramTest<BoxHost> {
protected:
    StockWallJourney()
        : ShownProgramTest(QSize(1200, 800))
    {
    }

    TVariante_LSR& Case() { return *m_window->Context().currentCase; }
    QAction* Command(const char* name) { return m_window->CommandAction(QLatin1String(name)); }
    bool NothingModal() { return QApplication::activeModalWidget() == nullptr; }
};

} // namespace

TEST_F(StockWallJourney, NewProjectExampleCaseAachenOneYear)
{
    TForm_Hauptfenster& window = *m_window;
    QDate start;
    QDate end;
    Steps steps({
        { "New Project", [&] { return NothingModal() && window.isActiveWindow(); },
            [&] { ClickMenuItem(window, Command("Neu1")); } },
        { "the new project's case", [&] { return NothingModal() && window.Context().currentCase != nullptr; },
            [&] { ClickMenuItem(window, Command("Aufbau1")); } },
        { "the assembly page's Example Cases",
            [&] { return NothingModal() && ShownButton(window, QStringLiteral("Example Cases")); },
            [&] { Click(ShownButton(window, QStringLiteral("Example Cases"))); } },
        { "the construction browser", [] { return ShownModal<TForm_Datenbank_Help_Bauteile>() != nullptr; },
            [] {
                auto* browser = ShownModal<TForm_Datenbank_Help_Bauteile>();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(browser, kExposeMs));
                ChooseInCombo(browser->ComboBox_QuelleK(), QStringLiteral("Typical constructions"));
            } },
        { "the masonry catalogue",
            [] {
                auto* browser = ShownModal<TForm_Datenbank_Help_Bauteile>();
                return browser && browser->ComboBox_KatK()->findText(QStringLiteral("Masonry walls")) >= 0;
            },
            [] {
                ChooseInCombo(ShownModal<TForm_Datenbank_Help_Bauteile>()->ComboBox_KatK(),
                    QStringLiteral("Masonry walls"));
            } },
        { "the rendered brick wall in the list",
            [] {
                auto* browser = ShownModal<TForm_Datenbank_Help_Bauteile>();
                return browser && ListedRow(*browser->DBGrid_K(), kConstruction) >= 0;
            },
            [] {
                auto* browser = ShownModal<TForm_Datenbank_Help_Bauteile>();
                QTableView* list = browser->DBGrid_K();
                const int row = ListedRow(*list, kConstruction);
                int column = 0;
                while (list->isColumnHidden(column))
                    ++column;
                const QModelIndex item = list->model()->index(row, column);
                list->scrollTo(item);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
            } },
        { "Assign enabled on the brick wall",
            [] {
                auto* browser = ShownModal<TForm_Datenbank_Help_Bauteile>();
                return browser && browser->Button_Assign()->isEnabled()
                    && browser->DBGrid_K()->currentIndex().row()
                    == ListedRow(*browser->DBGrid_K(), kConstruction);
            },
            [] {
                auto* browser = ShownModal<TForm_Datenbank_Help_Bauteile>();
                EXPECT_FALSE(SaveScreenshot(*browser, QStringLiteral("stock_wall_example_cases")).isEmpty());
                Click(browser->Button_Assign());
            } },
        { "the brick wall assigned", [&] { return NothingModal() && Case().Component().Layers.Count() == 3; },
            [&] {
                EXPECT_FALSE(SaveScreenshot(window, QStringLiteral("stock_wall_assembly")).isEmpty());
                ClickMenuItem(window, Command("KlimaAussen1"));
            } },
        { "the outdoor climate page's Browse...",
            [&] { return NothingModal() && ShownButton(window, QStringLiteral("Browse...")); },
            [&] { Click(ShownButton(window, QStringLiteral("Browse..."))); } },
        { "the climate file selection", [] { return ShownModal<TFormClimateFileSelect>() != nullptr; },
            [] {
                auto* form = ShownModal<TFormClimateFileSelect>();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(form, kExposeMs));
                if (!form->MapChoice()->isChecked())
                    Click(form->MapChoice());
                ChooseInCombo(form->MapList(), QStringLiteral("Europe"));
                // Aachen where the map of Europe (12° W to 37.5° E, 35° N to 71° N) puts it.
                TPictureEdit& map = *form->Map();
                const QPoint aachen
                    = map.PictureToClient(QPointF((6.0244 + 12) / 49.5 * 826, (71 - 50.7983) / 36 * 1000));
                QTest::mouseClick(&map, Qt::LeftButton, {}, aachen);
                ASSERT_NE(form->Locations()->currentItem(), nullptr);
                EXPECT_EQ(form->Locations()->currentItem()->text(), QStringLiteral("Aachen"));
                EXPECT_FALSE(SaveScreenshot(*form, QStringLiteral("stock_wall_aachen")).isEmpty());
                Click(form->OkButton());
            } },
        { "Aachen outside",
            [&] { return NothingModal() && Case().Climate().GetLongInt(TKlima_LSR::fClimateFileID) == 2; },
            [&] { ClickMenuItem(window, Command("Zeitraum1")); } },
        { "the period table",
            [&] {
                for (TTabela* table : window.findChildren<TTabela*>())
                    if (table->isVisible() && table->DatenListe()
                        && table->DatenListe() == &Case().ControlParameters().Profiles())
                        return NothingModal();
                return false;
            },
            [&] {
                TZeitProfileKolekcja_LSR& profiles = Case().ControlParameters().Profiles();
                ASSERT_EQ(profiles.Count(), 2);
                start = DateOf(profiles.Profile(0)->GetDouble(TZeitProfil_LSR::fDate));
                end = start.addYears(1);
                TTabela* table = nullptr;
                for (TTabela* t : window.findChildren<TTabela*>())
                    if (t->isVisible() && t->DatenListe() == &profiles)
                        table = t;
                ASSERT_NE(table, nullptr);
                // The end's date cell: the column whose click brings up the date field.
                TypedDateEdit* field = table->DateEditor();
                for (int column = 1; column <= table->ileSpalten() && !field->isVisible(); ++column)
                    Click(table, table->CellRect(2, column).center());
                ASSERT_TRUE(field->isVisible()) << "no date cell in the end's row";
                // The new date typed as the field shows dates, and taken with Enter.
                QTest::keyClick(field->LineEdit(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field->LineEdit(), QLocale::c().toString(end, field->DisplayFormat()));
                QTest::keyClick(field->LineEdit(), Qt::Key_Return);
            } },
        { "the end a year after the start",
            [&] {
                const TZeitProfileKolekcja_LSR& profiles = Case().ControlParameters().Profiles();
                return NothingModal()
                    && DateOf(profiles.Profile(1)->GetDouble(TZeitProfil_LSR::fDate)) == end;
            },
            [&] {
                EXPECT_FALSE(SaveScreenshot(window, QStringLiteral("stock_wall_period")).isEmpty());
                ClickMenuItem(window, Command("Rechnen2"));
            } },
        { "the calculation window", [] { return ShownCalculationWindow() != nullptr; }, [] {} },
        { "the end of the year's run",
            [] {
                QWidget* modal = QApplication::activeModalWidget();
                return !ShownCalculationWindow() && modal && modal->isVisible()
                    && !qobject_cast<QMessageBox*>(modal);
            },
            [&] {
                QWidget* status = QApplication::activeModalWidget();
                ASSERT_NE(status, nullptr) << "the status window closed before it was answered";
                EXPECT_FALSE(SaveScreenshot(*status, QStringLiteral("stock_wall_status")).isEmpty());
                QTest::keyClick(status, Qt::Key_Escape);
            },
            3000 },
        { "the status window closed", [&] { return NothingModal(); }, [] {} },
    });
    while (!steps.Done())
        QTest::qWait(50);
    QTest::qWait(200);
    ASSERT_FALSE(steps.Failed()) << "shown: " << m_host.texts.join(u'\n').toStdString();
    EXPECT_TRUE(m_host.texts.isEmpty()) << m_host.texts.join(u'\n').toStdString();
    EXPECT_FALSE(SaveScreenshot(window, QStringLiteral("stock_wall_journey")).isEmpty());

    // The catalogue's wall: render, brick, plaster.
    const TBauteil_LSR& component = Case().Component();
    const char* const materials[] = { "Portland stucco 1985 kg/m³ (ASHRAE/Kumaran 2002)",
        "Clay brick 1980 kg/m³ (ASHRAE/Kumaran 2002)", "HAMSTAD BM4 finishing material (inside plaster)" };
    const double thicknesses[] = { 0.015, 0.24, 0.015 };
    ASSERT_EQ(component.Layers.Count(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(
            component.Layers.At(k)->Material.GetString(TDB_Material::fName).toStdString(), materials[k]);
        EXPECT_NEAR(Number(component.Layers.At(k)->GetString(TSchicht::fThickness)), thicknesses[k], 1e-9);
    }

    // The year ran to its end.
    const TErgRechnung_LSR& results = Case().Statistics();
    ASSERT_FALSE(results.GetString(TErgRechnung_LSR::fComputingTime).isEmpty());
    EXPECT_TRUE(results.GetString(TErgRechnung_LSR::fAbortDate).isEmpty())
        << results.GetString(TErgRechnung_LSR::fAbortDate).toStdString();
    // From the new case's October start the rain-soaked render comes to its free saturation; the year still
    // runs without a convergence failure.
    EXPECT_EQ(results.GetString(TErgRechnung_LSR::fConvFailureCount).toStdString(), "0")
        << "rain failures " << results.GetString(TErgRechnung_LSR::fRainFailureCount).toStdString();
    // Each layer between dry and its material's free saturation, the wall's total within theirs.
    double totalLimit = 0; // [kg/m²]
    ASSERT_EQ(results.LayerResults().Count(), 3);
    for (int k = 0; k < 3; ++k) {
        const TSchicht& layer = *component.Layers.At(k);
        const double freeSaturation = Number(layer.Material.GetString(TDB_Material::fFreeSaturation));
        totalLimit += freeSaturation * thicknesses[k];
        const TSchichtErg& water = *results.LayerResults().At(k);
        EXPECT_GE(water.GetDouble(TSchichtErg::fWCMin), 0.0) << k;
        EXPECT_LE(water.GetDouble(TSchichtErg::fWCMax), freeSaturation) << k;
    }
    const double totalMax = Number(results.GetString(TErgRechnung_LSR::fTotalWCMax));
    EXPECT_GT(totalMax, 0.0);
    EXPECT_LE(totalMax, totalLimit);
    // What the inner part stored equals what crossed its faces, to 1 % and the rounding of the two values
    // (each kept to 0.01 kg/m²).
    const double stored = Number(results.GetString(TErgRechnung_LSR::fBalance1));
    const double crossed = Number(results.GetString(TErgRechnung_LSR::fBalance2));
    EXPECT_NEAR(stored, crossed, 0.0101 + 0.01 * std::max(std::abs(stored), std::abs(crossed)));
}
