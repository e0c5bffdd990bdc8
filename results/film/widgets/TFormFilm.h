// SPDX-License-Identifier: MIT
// The main program's film window: the live film of a running calculation with the film control, the
// play actions, the properties dialog and the default properties file.
#pragma once

#include "TCalculator.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QEventLoop;
class QLabel;
class TFilmCanvas;
class TFilmControl;

inline constexpr int CalculationFilmHelpContext = 5050;
inline constexpr int FilmHelpContext = 5060;

// Makes the run of the current case for the live film; the calculator is its calculation form.
using LiveRunFactory = std::function<std::unique_ptr<LiveCalculationRun>(TCalculator& calculator)>;

// The default properties file of the main program's film window: "VELM5/Plintor.kfg" under the
// installation folder.
QString CalculationFilmPropertiesFile(const QString& installFolder);

// Owns the canvas, which owns the calculator and through it the run. The film control (not owned) is
// docked while the window shows and undocked when it closes.
class TFormFilm : public QMainWindow {
public:
    TFormFilm(QWidget* owner, TFilmControl& control, const QString& propertiesFile);
    ~TFormFilm() override;

    // Steps 1 to 3 of the window: calculator over the run, canvas over the calculator, the run started
    // (its first step shown), the properties file read (a faulty one is reported).
    void Prepare(const LiveFilmCase& filmCase, const LiveRunFactory& makeRun);
    // Shows the window modally and returns when it has closed and the run has unwound.
    void Exec();

    TFilmCanvas* Canvas() const { return m_canvas; }
    TCalculator* Calculator() const { return m_calculator; }
    QAction* PlayAction(int tag) const;
    QLabel* StatusPanel(int index) const { return m_panels[index]; }

    void CloseClicked();
    void HelpClicked();
    void PropertiesClicked();
    // The question "Save active properties as default properties ?" captioned "Plintor"; on OK the file
    // is written, a failure is reported.
    void SavePropertiesClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TFilmControl& m_control;
    QString m_propertiesFile;
    TFilmCanvas* m_canvas = nullptr; // child widget
    TCalculator* m_calculator = nullptr; // owned by the canvas
    QWidget* m_filmPanel = nullptr;
    QLabel* m_panels[5] = {};
    QAction* m_actions[5] = {}; // tags 4..8
    QEventLoop* m_loop = nullptr;
    bool m_asking = false; // the question before ending the run is open
    std::function<void(QWidget*)> m_previousFilmHelp;
};

// The main window's "Run Calculation with Film": the window with the live film over a run made by the
// factory; returns when the window is closed, after the run has unwound; window, canvas, calculator and
// run are freed then.
void ShowCalculationFilm(QWidget* owner, TFilmControl& control, const LiveFilmCase& filmCase,
    const LiveRunFactory& makeRun, const QString& propertiesFile);
