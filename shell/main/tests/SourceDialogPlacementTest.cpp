// SPDX-License-Identifier: MIT
// Where the source dialogs open: the example's brick layer chosen, "Sources, Sinks" clicked in the component
// editor and each "New ... Source ..." of the source list clicked, on the main window of the test's display:
// as the first dialog from the list, and right after another source dialog was closed, while the window
// manager has not yet given the list the activation back. The list and each source editor belong to the
// window they are opened from (the window manager keeps them over it) and open centred on the main window,
// within the screen.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "Daten_Typ.h"
#include "ScreenGrab.h"
#include "ShownProject.h"
#include "SourceDialogs.h"
#include "TForm_Bauteile.h"
#include "TTabela.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

struct SourceKind {
    const char* name;
    int kind; // 0 heat, 1 moisture, 2 air change
    const char* caption;
    bool afterAnother = false; // a heat source's dialog opened and cancelled first
};

void PrintTo(const SourceKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class SourceDialogPlacement : public ShownProjectTest<AnsweringHost>,
                              public ::testing::WithParamInterface<SourceKind> { };

// The window's inside on the screen (without its frame), once the window manager has framed and placed it.
QRect Placed(QWidget& window)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QRect frame;
    // The frame as the window system says it now: QWidget::frameGeometry() keeps the frame it last read at a
    // move of the window, which can be from before the window manager had framed it.
    const bool settled = QTest::qWaitFor(
        [&] {
            const QRect now
                = window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
            const bool still = now == frame && now.size() != window.size() && now.contains(window.geometry());
            frame = now;
            return still;
        },
        10000);
    EXPECT_TRUE(settled) << window.metaObject()->className()
                         << ": not framed and placed by the window manager within ten seconds";
    QTest::qWait(50);
    return window.geometry();
}

// Whether the window is centred on the main window (both wear the same frame: inside on inside, within a few
// pixels of rounding), or, along a direction in which the screen leaves no room for that, within the screen.
// The screen must leave room in one direction at least: a window only seen to lie within the screen says
// nothing of where it opens.
void ExpectCentredOn(QWidget& window, const QRect& inside, const QRect& main, const char* what)
{
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(inside)) << what << ": (" << inside.x() << ", " << inside.y() << ") "
                                         << inside.width() << "x" << inside.height() << " leaves the screen";
    const QPoint off = inside.center() - main.center();
    const bool roomAcross = main.center().x() - inside.width() / 2 >= screen.left()
        && main.center().x() + inside.width() / 2 <= screen.right();
    const bool roomDown = main.center().y() - inside.height() / 2 >= screen.top()
        && main.center().y() + inside.height() / 2 <= screen.bottom();
    EXPECT_TRUE(roomAcross || roomDown)
        << what << ": " << inside.width() << "x" << inside.height()
        << " leaves no room to centre it on the main window at (" << main.x() << ", " << main.y() << ") "
        << main.width() << "x" << main.height() << " in either direction";
    if (roomAcross)
        EXPECT_LE(std::abs(off.x()), 4) << what << ": " << off.x() << " px beside the main window's middle";
    if (roomDown)
        EXPECT_LE(std::abs(off.y()), 4) << what << ": " << off.y() << " px below the main window's middle";
}

TEST_P(SourceDialogPlacement, OpensCentredOnItsParent)
{
    const SourceKind& kind = GetParam();
    OpenCopy("wall/wall.v5p");
    ASSERT_FALSE(HasFatalFailure());
    // The brick, the second layer.
    TForm_Bauteile* editor = ShowAssemblyLayer(1);
    ASSERT_NE(editor, nullptr);
    const QRect main = Placed(Window());

    bool shown = false;
    DriveModal<TForm_SourceList>([&] { Click(editor->btnSources); },
        [&](TForm_SourceList& list) {
            EXPECT_EQ(list.parentWidget(), &Window());
            ExpectCentredOn(list, Placed(list), main, "the source list");
            if (kind.afterAnother) {
                DriveModal<TForm_Source>([&] { Click(list.NewButton(0)); },
                    [&](TForm_Source& heat) {
                        Placed(heat);
                        Click(heat.CancelButton());
                    });
            }
            DriveModal<TForm_Source>([&] { Click(list.NewButton(kind.kind)); },
                [&](TForm_Source& source) {
                    const QRect inside = Placed(source);
                    EXPECT_EQ(source.windowTitle(), QLatin1String(kind.caption));
                    // It belongs to the list: the window manager keeps it over the list.
                    EXPECT_EQ(source.parentWidget(), &list);
                    ASSERT_NE(source.windowHandle(), nullptr);
                    EXPECT_EQ(source.windowHandle()->transientParent(), list.windowHandle());
                    // The main window's part of the screen, with the dialog over it.
                    SaveScreenshot(Window(), QStringLiteral("source_dialog_") + QLatin1String(kind.name));
                    ExpectCentredOn(source, inside, main, kind.caption);
                    shown = true;
                    Click(source.CancelButton());
                });
            for (QPushButton* button : list.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Abort"))
                    Click(button);
        });
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SourceDialogPlacement,
    ::testing::Values(SourceKind { "heat", 0, "Heat Source" },
        SourceKind { "moisture", 1, "Moisture Source" }, SourceKind { "air_change", 2, "Air Change Source" },
        SourceKind { "moisture_after_another", 1, "Moisture Source", true },
        SourceKind { "air_change_after_another", 2, "Air Change Source", true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
