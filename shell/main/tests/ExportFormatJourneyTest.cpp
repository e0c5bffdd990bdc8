// SPDX-License-Identifier: MIT
// The export format as a user sets it and finds it again, on the test's display and driven through input
// events: "Options : Export Format" set to a header line, ISO dates and ";", a run, an ASCII export, the
// project saved and opened again, the program ended and started again over the same options file; the
// dialog and a new export read back each time.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/ModalDriver.h"
#include "Daten_Typ.h"
#include "ExampleWall.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TForm_ASCIIAusgabe.h"
#include "TForm_Einstellungen_ExportFormat.h"
#include "TForm_Hauptfenster.h"
#include "TForm_RechenVerlauf.h"
#include "TOptionen.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "VelmCalculation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kStockClimate
    = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate/USA_CA_San_Francisco_TMY3.epw");
const QString kIsoMinutes = QStringLiteral("yyyy-mm-dd hh:MM");

// What "Options : Export Format" shows.
struct ShownFormat {
    bool header = false;
    QString datePattern;
    QString separator; // the checked radio button's text
};

class ExportFormatJourney : public ShownProjectTest<AnsweringHost> {
public:
    // A two-day run of the example wall under the stock climate file, saved beside the test.
    void PrepareProject() override
    {
        m_file = m_home.filePath(QStringLiteral("export.v5p"));
        TDane& project = m_window->Document().Current();
        TVariante_LSR& variant = *project.Cases().At(0);
        BuildExampleCase(variant, 2);
        TClimateImpl exterior(0);
        exterior.SetRecord(&variant.Climate());
        exterior.SetClimateSelectTypeID(1);
        exterior.SetClimateFileName(kStockClimate);
        m_window->Context().projectFileName = m_file;
        QString error;
        ASSERT_EQ(m_window->Document().Save(false, &error), 0) << error.toStdString();
    }

    // Project > Open of the project file.
    void OpenProject()
    {
        m_window->chooseOpenFileName = [this] { return m_file; };
        ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("Laden1")));
        QTest::qWait(50);
        ASSERT_EQ(m_window->Context().projectFileName, QFileInfo(m_file).absoluteFilePath());
    }

    // The program ended (its window closed and gone, which writes the options file) and started again as
    // the program starts: a new main window and program context over the same data folders.
    void Restart()
    {
        m_window->close();
        m_window.reset();
        ASSERT_NO_FATAL_FAILURE(StartWindow());
        m_window->resize(m_size);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_host.notices.clear();
    }

    // Options > Export Format opened from the menu; `act` works the shown dialog and closes it.
    void OnExportFormat(const std::function<void(TForm_Einstellungen_ExportFormat&)>& act)
    {
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        const bool shown = DriveModal<TForm_Einstellungen_ExportFormat>(
            [&] { ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("ExportFormat1"))); },
            [&](TForm_Einstellungen_ExportFormat& dialog) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                act(dialog);
            });
        EXPECT_TRUE(shown);
        QTest::qWait(20);
    }

    // What the dialog shows when it opens; left with Abort.
    ShownFormat ReadExportFormat(const QString& screenshot)
    {
        ShownFormat shown;
        OnExportFormat([&](TForm_Einstellungen_ExportFormat& dialog) {
            SaveScreenshot(dialog, screenshot);
            shown.header = dialog.CheckBox_Header()->isChecked();
            shown.datePattern = dialog.ComboBox_DateTime()->currentData().toString();
            if (QAbstractButton* b = dialog.RadioGroup_Separator()->checkedButton())
                shown.separator = b->text();
            Click(dialog.Button_Abort());
        });
        return shown;
    }

    // F5 on the main window; the status window that follows the run is closed.
    void Run()
    {
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (auto* status = qobject_cast<TForm_RechenVerlauf*>(QApplication::activeModalWidget()))
                status->close();
        });
        watcher.start(20);
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        watcher.stop();
        QTest::qWait(50);
    }

    // Outputs > ASCII-Export: the last course checked (a click on it and the space bar), the output file
    // typed, "Export to file(s)" and OK. The lines of the file written.
    QStringList ExportCourses(const QString& name)
    {
        const QString target = m_home.filePath(name);
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        const bool shown = DriveModal<TForm_ASCIIAusgabe>(
            [&] { ClickMenuItem(*m_window, m_window->CommandAction(QStringLiteral("ASCIIAusgabe1"))); },
            [&](TForm_ASCIIAusgabe& dialog) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
                QListWidget* courses = dialog.clxVerlaufe();
                ASSERT_GT(courses->count(), 0);
                QListWidgetItem* item = courses->item(courses->count() - 1);
                if (item->checkState() != Qt::Checked) {
                    courses->scrollToItem(item);
                    Click(courses->viewport(), courses->visualItemRect(item).center());
                    QTest::keyClick(courses->viewport(), Qt::Key_Space);
                }
                ASSERT_EQ(item->checkState(), Qt::Checked);
                QLineEdit* file = dialog.Edit_Courses();
                Click(file);
                file->selectAll();
                QTest::keyClicks(file, target);
                EXPECT_EQ(file->text(), target);
                SaveScreenshot(
                    dialog, QStringLiteral("export_format_journey_ascii_") + QFileInfo(name).baseName());
                // The progress window writes the file and closes itself.
                Click(dialog.Button_Ausgabe());
                Click(dialog.Button_OK());
            });
        EXPECT_TRUE(shown);
        QTest::qWait(20);
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no export written: " << target.toStdString();
            return {};
        }
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The program options as the options file holds them: field name → value.
    QString StoredOption(const QString& field) const
    {
        QFile file(ConfigFileName());
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<no options file>");
        QDomDocument xml;
        if (!xml.setContent(&file))
            return QStringLiteral("<no XML>");
        const QDomElement entry
            = xml.documentElement().firstChildElement(QStringLiteral("Options")).firstChildElement(field);
        return entry.isNull() ? QStringLiteral("<none>") : entry.text();
    }
};

// The lines of an export in the set format: a header line, the first cell an ISO date and time, ";"
// between the columns.
void ExpectSetFormat(const QStringList& lines)
{
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Date/Time;"))) << lines[0].toStdString();
    const QRegularExpression row(QStringLiteral("^2023-01-0[1-3] \\d\\d:\\d\\d;[-+0-9.E]+$"));
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(row.match(lines[i]).hasMatch()) << i << ": " << lines[i].toStdString();
}

} // namespace

// Options > Export Format: "Header Line", the ISO date with minutes, ";" and "Use as default" clicked, OK; a
// run and an ASCII export in that format; the project saved and opened again; the program started again. Each
// time the dialog shows what was set and an export is written in it.
TEST_F(ExportFormatJourney, TheSetFormatStaysAcrossASaveAReopenAndARestart)
{
    OpenProject();
    if (HasFatalFailure())
        return;
    const ShownFormat before = ReadExportFormat(QStringLiteral("export_format_journey_before"));
    EXPECT_FALSE(before.header);
    EXPECT_EQ(before.datePattern, QStringLiteral("hhhhh"));

    OnExportFormat([&](TForm_Einstellungen_ExportFormat& dialog) {
        Click(dialog.CheckBox_Header(), QPoint(8, dialog.CheckBox_Header()->height() / 2));
        QComboBox* dates = dialog.ComboBox_DateTime();
        ChooseInCombo(dates, dates->itemText(dates->findData(kIsoMinutes)));
        for (QAbstractButton* b : dialog.RadioGroup_Separator()->buttons())
            if (b->text() == QStringLiteral(";"))
                ClickRadio(qobject_cast<QRadioButton*>(b));
        // "Use as default": what is set becomes the format of later starts of the program too; without it
        // the format holds for the running program only.
        Click(dialog.CheckBox_Default(), QPoint(8, dialog.CheckBox_Default()->height() / 2));
        EXPECT_TRUE(dialog.CheckBox_Default()->isChecked());
        SaveScreenshot(dialog, QStringLiteral("export_format_journey_set"));
        Click(dialog.Button_OK());
    });
    const ShownFormat set { true, kIsoMinutes, QStringLiteral(";") };
    auto expectShown = [&](const ShownFormat& shown) {
        EXPECT_EQ(shown.header, set.header);
        EXPECT_EQ(shown.datePattern, set.datePattern);
        EXPECT_EQ(shown.separator, set.separator);
    };

    {
        SCOPED_TRACE("set, run and exported");
        expectShown(ReadExportFormat(QStringLiteral("export_format_journey_set_read")));
        Run();
        ASSERT_TRUE(m_host.notices.isEmpty()) << m_host.notices.join(u'|').toStdString();
        ExpectSetFormat(ExportCourses(QStringLiteral("first.asc")));
    }
    {
        SCOPED_TRACE("saved and opened again");
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(50);
        OpenProject();
        expectShown(ReadExportFormat(QStringLiteral("export_format_journey_reopened")));
        ExpectSetFormat(ExportCourses(QStringLiteral("reopened.asc")));
    }
    {
        SCOPED_TRACE("the program started again");
        Restart();
        if (HasFatalFailure())
            return;
        // The options file holds what was set (the separator between apostrophes, as options keep it).
        EXPECT_EQ(StoredOption(QStringLiteral("IncludeHeader")), QStringLiteral("TRUE"));
        EXPECT_EQ(StoredOption(QStringLiteral("DateFormat")), kIsoMinutes);
        EXPECT_EQ(StoredOption(QStringLiteral("ColumnSeparator")), QStringLiteral("';'"));
        expectShown(ReadExportFormat(QStringLiteral("export_format_journey_restarted")));
        OpenProject();
        expectShown(ReadExportFormat(QStringLiteral("export_format_journey_restarted_opened")));
        ExpectSetFormat(ExportCourses(QStringLiteral("restarted.asc")));
        SaveScreenshot(*m_window, QStringLiteral("export_format_journey_window"));
    }
}
