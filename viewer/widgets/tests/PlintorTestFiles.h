// SPDX-License-Identifier: MIT
// Test helper for the viewer's window tests: a small film of a synthetic two-material wall, and the viewer's
// main window with all its files (properties, host options, recent list) in the test's own folder.
#pragma once

#include "MessageHost.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TFormMainPlintor.h"
#include "TOFBin2.h"
#include "TextTranslation.h"
#include "WriterSyntheticRun.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace plintortest {

// A film of ten elements (four of one material, six of another) with `steps` hourly records; the path back.
inline QString WriteFilm(const QString& path, int steps)
{
    writertest::SyntheticRun run({ 1, 1, 1, 1, 2, 2, 2, 2, 2, 2 });
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    {
        TOFBin2 writer(run, &out);
        writertest::DriveRun(writer, run, std::vector<double>(static_cast<std::size_t>(steps), 3600.0));
    }
    return path;
}

// A film of a wall with named layers: the materials of the elements as SyntheticRun takes them, the name of
// each material (names[m - 1] for material m), the climate's location text and the case's title; `steps`
// hourly records.
inline QString WriteNamedFilm(const QString& path, std::vector<int> materialsOfElements,
    std::vector<std::string> names, std::string location, std::string caseName, int steps)
{
    class NamedRun : public writertest::SyntheticRun {
    public:
        NamedRun(std::vector<int> materials, std::vector<std::string> names, std::string location)
            : SyntheticRun(std::move(materials), static_cast<int32_t>(names.size()))
            , m_names(std::move(names))
            , m_location(std::move(location))
        {
        }
        WriterMaterial Material(int32_t m) const override
        {
            WriterMaterial material = SyntheticRun::Material(m);
            material.name = m_names[static_cast<std::size_t>(m - 1)];
            return material;
        }
        WriterClimate Climate() const override { return { m_location, 2, 7 }; }

    private:
        std::vector<std::string> m_names;
        std::string m_location;
    };
    NamedRun run(std::move(materialsOfElements), std::move(names), std::move(location));
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    {
        TOFBin2 writer(run, &out);
        writertest::RunSettings settings;
        settings.caseName = std::move(caseName);
        writertest::DriveRun(
            writer, run, std::vector<double>(static_cast<std::size_t>(steps), 3600.0), settings);
    }
    return path;
}

// The viewer's main window (not shown yet) with every file of its own in `dir`.
inline std::unique_ptr<TFormMainPlintor> MakeWindow(
    const QTemporaryDir& dir, TFilmMaster& master, TFilmControl& control)
{
    PlintorPaths paths;
    paths.programFolder = dir.path();
    paths.installFolder = dir.path();
    paths.programPropertiesFile = dir.filePath(QStringLiteral("plintor.kfg"));
    paths.userPropertiesFile = dir.filePath(QStringLiteral("user/Plintor.kfg"));
    paths.hostOptionsFile = dir.filePath(QStringLiteral("VELM1.cfg"));
    return std::make_unique<TFormMainPlintor>(
        paths, master, control, dir.filePath(QStringLiteral("recent.ini")));
}

// The viewer's window shown on the test's display: a quiet message host, the film master installed, every
// file of the window in a folder of its own.
struct ShownPlintor {
    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    QTemporaryDir dir;
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    TFilmControl control { master };
    std::unique_ptr<TFormMainPlintor> window;

    // Fails the test when the window cannot be shown.
    void Show(QSize size)
    {
        SetCollectMissing(false);
        ASSERT_TRUE(dir.isValid());
        window = MakeWindow(dir, master, control);
        window->resize(size);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The window the user starts the viewer into holds the keyboard: the window manager gives a new
        // window the focus only when it is not busy starting or settling another, so the test asks for it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 20000))
            << "the viewer's window never became active";
    }

    // The film started in the shown window: the canvas of its one child window; null, with the failure
    // said, when no such canvas shows.
    TFilmCanvas* StartFilm(const QString& film)
    {
        window->Start({ film });
        const QList<QMdiSubWindow*> children = window->Mdi()->subWindowList();
        if (children.size() != 1) {
            ADD_FAILURE() << children.size() << " child windows for one film";
            return nullptr;
        }
        auto* child = dynamic_cast<TMDIChild*>(children.front()->widget());
        if (child == nullptr || child->Canvas == nullptr) {
            ADD_FAILURE() << "the film's child window has no canvas";
            return nullptr;
        }
        return child->Canvas;
    }
};

// Calls `open`, which runs a modal loop, and runs `act` on the modal dialog of type Form once it shows; a
// dialog `act` leaves open is rejected (the viewer's dialogs are found by their C++ type).
template <class Form>
void DriveShown(const std::function<void()>& open, const std::function<void(Form&)>& act)
{
    bool acted = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        timer.stop();
        acted = true;
        act(*form);
        if (form->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            form->reject();
        }
    });
    timer.start();
    open();
    timer.stop();
    EXPECT_TRUE(acted) << "the dialog was never shown";
}

} // namespace plintortest
