// SPDX-License-Identifier: MIT
// The picture picker: polar angles, ring hits at every zoom, the selection with its combo box and signal,
// zoom by rubber band, panning, hints, the owner's markers, and one screenshot.
#include "TPictureEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, modifiers);
    QApplication::sendEvent(&w, &event);
}

void LeftDrag(QWidget& w, QPoint from, QPoint to)
{
    SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void Click(QWidget& w, QPoint at)
{
    SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// A map of 400 x 400 picture pixels: sea, a coast, a grid of meridians.
QImage MapPicture()
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(QColor(170, 205, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 120, 60), 2));
    painter.setBrush(QColor(205, 220, 170));
    painter.drawPolygon(QPolygon(
        { { 40, 60 }, { 260, 30 }, { 360, 140 }, { 330, 330 }, { 180, 370 }, { 60, 280 }, { 90, 170 } }));
    painter.setPen(QPen(QColor(120, 140, 170), 1, Qt::DotLine));
    for (int i = 50; i < 400; i += 50) {
        painter.drawLine(i, 0, i, 400);
        painter.drawLine(0, i, 400, i);
    }
    return image;
}

std::unique_ptr<THotSegment> Ring(int id, double x, double y, double outer, const char* hint = "")
{
    return std::make_unique<THotSegment>(id, x, y, 0, outer, 0, 360, QString::fromUtf8(hint));
}

// A picker of 200 x 200 showing the map at scale 1 with zoom enabled.
struct Picker {
    Picker()
    {
        edit.SetBackground(MapPicture());
        edit.SetZoomEnabled(true);
    }
    TPictureEdit edit;
};

} // namespace

TEST(PictureEdit, ToPolarAngles)
{
    struct Case {
        double dx, dy;
        int r, angle;
    };
    const Case cases[] = {
        { 0, 5, 5, 90 },
        { 0, -5, 5, 270 },
        { -5, 0, 5, 180 },
        { 5, -5, 7, 315 },
        { 5, 0, 5, 0 },
        { 5, 5, 7, 45 },
        { -5, 5, 7, 135 },
        { -5, -5, 7, 225 },
        { 3, 4, 5, 53 },
        { 0, 0, 0, 270 },
    };
    for (const Case& c : cases) {
        const PolarPoint p = ToPolar(c.dx, c.dy);
        EXPECT_EQ(p.r, c.r) << c.dx << ", " << c.dy;
        EXPECT_EQ(p.angle, c.angle) << c.dx << ", " << c.dy;
    }
}

TEST(PictureEdit, SegmentContainsItsRingAndAngles)
{
    // Upper right quarter of a ring from 4 to 10 screen pixels around (100, 100); picture y grows down.
    const THotSegment segment(1, 100, 100, 4, 10, 0, 90, QString());
    struct Case {
        double px, py, magnification;
        bool inside;
    };
    const Case cases[] = {
        { 106, 94, 1, true }, // r 8, angle 45
        { 102, 100, 1, false }, // inside the inner radius
        { 111, 100, 1, false }, // beyond the outer radius
        { 106, 106, 1, false }, // angle 315
        { 94, 94, 1, false }, // angle 135
        { 110, 100, 1, true }, // on the outer radius and angle 0
        { 100, 96, 1, true }, // on the inner radius and angle 90
        { 102, 98, 2, true }, // at magnification 2 the ring spans 2 to 5 picture pixels
        { 106, 94, 2, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(segment.Contains(c.px, c.py, c.magnification), c.inside) << c.px << ", " << c.py;
}

TEST(PictureEdit, RingIsHitWithinFiveScreenPixelsAtZoomOneAndFour)
{
    struct Case {
        double zoom;
        QPoint origin;
    };
    for (const Case& c : { Case { 1, { 0, 0 } }, Case { 4, { 150, 150 } } }) {
        Picker p;
        p.edit.HotAreas().Add(Ring(7, 200, 200, 5));
        p.edit.SetZoomFactor(c.zoom);
        p.edit.SetViewOrigin(c.origin);
        const QPoint centre = p.edit.PictureToClient(QPointF(200, 200));
        EXPECT_EQ(centre, QPoint(200, 200)) << c.zoom;
        const QPoint hits[] = { { 5, 0 }, { 0, -5 }, { -4, 3 }, { 3, 4 }, { 0, 0 } };
        for (const QPoint d : hits) {
            // The picture point under the client point, as the mouse handlers find it.
            const QPoint picture = p.edit.ClientToPicture(centre + d);
            EXPECT_EQ(p.edit.HotAreas().FindIndex(picture.x(), picture.y(), c.zoom), 0)
                << "zoom " << c.zoom << " offset " << d.x() << ", " << d.y();
        }
        for (const QPoint d : { QPoint(7, 0), QPoint(0, 8), QPoint(-8, -8) }) {
            const QPoint picture = p.edit.ClientToPicture(centre + d);
            EXPECT_EQ(p.edit.HotAreas().FindIndex(picture.x(), picture.y(), c.zoom), -1)
                << "zoom " << c.zoom << " offset " << d.x() << ", " << d.y();
        }
    }

    // Through the mouse at zoom 4: the ring around picture (170, 170) shows at client (80, 80).
    Picker p;
    p.edit.HotAreas().Add(Ring(7, 170, 170, 5));
    p.edit.SetZoomFactor(4);
    p.edit.SetViewOrigin(QPoint(150, 150));
    QSignalSpy spy(&p.edit, &TPictureEdit::OnChangeState);
    Click(p.edit, QPoint(80 + 4, 80 - 3));
    EXPECT_EQ(p.edit.GetState(), 7);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 7);
}

TEST(PictureEdit, OverlappingAreasTheLaterWins)
{
    Picker p;
    p.edit.HotAreas().Add(Ring(1, 100, 100, 20));
    p.edit.HotAreas().Add(Ring(2, 105, 100, 20));
    Click(p.edit, QPoint(102, 100));
    EXPECT_EQ(p.edit.GetState(), 2);
    Click(p.edit, QPoint(83, 100)); // only the first ring
    EXPECT_EQ(p.edit.GetState(), 1);
}

TEST(PictureEdit, SelectionFollowsIdsWithComboAndSignal)
{
    Picker p;
    QComboBox combo;
    p.edit.SetAssignedCox(&combo);
    const int ids[] = { 11, 12, 13, 12 }; // the id 12 twice: the last one counts
    for (int i = 0; i < 4; ++i) {
        p.edit.HotAreas().Add(Ring(ids[i], 30 + 40 * i, 50, 5));
        combo.addItem(QStringLiteral("Location %1").arg(i));
    }
    QSignalSpy spy(&p.edit, &TPictureEdit::OnChangeState);
    EXPECT_EQ(p.edit.GetState(), -1);

    p.edit.SetState(12);
    EXPECT_EQ(p.edit.HotAreas().Selected(), 3);
    EXPECT_EQ(combo.currentIndex(), 3);
    p.edit.SetState(12); // unchanged: ignored
    EXPECT_EQ(spy.count(), 1);

    p.edit.SetState(99);
    EXPECT_EQ(p.edit.GetState(), -1);
    EXPECT_EQ(combo.currentIndex(), -1);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].toInt(), -1);

    // The user's choice in the combo box selects the area at that index.
    emit combo.activated(0);
    EXPECT_EQ(p.edit.GetState(), 11);
    EXPECT_EQ(spy.count(), 3);
    p.edit.SelectArea(0); // unchanged
    p.edit.SelectArea(7); // outside the list
    EXPECT_EQ(spy.count(), 3);

    p.edit.Clear();
    EXPECT_EQ(p.edit.HotAreas().Count(), 0);
    EXPECT_EQ(p.edit.GetState(), -1);
    EXPECT_EQ(combo.count(), 0);
}

TEST(PictureEdit, ComboChoiceOutsideTheZoomedViewResetsIt)
{
    Picker p;
    QComboBox combo;
    p.edit.SetAssignedCox(&combo);
    p.edit.HotAreas().Add(Ring(1, 20, 20, 5));
    p.edit.HotAreas().Add(Ring(2, 350, 350, 5));
    combo.addItems({ QStringLiteral("Inside"), QStringLiteral("Outside") });
    p.edit.SetZoomFactor(4);
    p.edit.SetViewOrigin(QPoint(0, 0));

    emit combo.activated(0); // shows at client (80, 80): the view stays
    EXPECT_EQ(p.edit.GetState(), 1);
    EXPECT_EQ(p.edit.ZoomFactor(), 4);
    emit combo.activated(1); // at client (1400, 1400): back to the whole picture
    EXPECT_EQ(p.edit.GetState(), 2);
    EXPECT_EQ(p.edit.ZoomFactor(), 1);
    EXPECT_EQ(p.edit.ViewOrigin(), QPoint(0, 0));
}

TEST(PictureEdit, RubberBandZoomsResetsAndRespectsTheMaximum)
{
    Picker p;
    p.edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.edit));

    LeftDrag(p.edit, QPoint(50, 50), QPoint(59, 59)); // 9 pixels wide
    EXPECT_EQ(p.edit.ZoomFactor(), 1);
    LeftDrag(p.edit, QPoint(50, 60), QPoint(100, 110)); // 50 wide: 200 / 50
    EXPECT_DOUBLE_EQ(p.edit.ZoomFactor(), 4);
    EXPECT_EQ(p.edit.ViewOrigin(), QPoint(50, 60));
    EXPECT_FALSE(p.edit.ZoomBox().Band()->isVisible());
    LeftDrag(p.edit, QPoint(20, 20), QPoint(120, 120)); // 100 wide: twice again, from (55, 65)
    EXPECT_DOUBLE_EQ(p.edit.ZoomFactor(), 8);
    EXPECT_EQ(p.edit.ViewOrigin(), QPoint(55, 65));
    LeftDrag(p.edit, QPoint(20, 20), QPoint(120, 120)); // limited to the maximum
    EXPECT_DOUBLE_EQ(p.edit.ZoomFactor(), 10);
    const QPoint origin = p.edit.ViewOrigin();
    LeftDrag(p.edit, QPoint(20, 20), QPoint(120, 120)); // already at the maximum
    EXPECT_EQ(p.edit.ViewOrigin(), origin);

    LeftDrag(p.edit, QPoint(150, 150), QPoint(140, 145)); // towards the upper left: whole picture
    EXPECT_EQ(p.edit.ZoomFactor(), 1);
    EXPECT_EQ(p.edit.ViewOrigin(), QPoint(0, 0));

    // Without zoom the band does nothing.
    p.edit.SetZoomEnabled(false);
    LeftDrag(p.edit, QPoint(50, 50), QPoint(150, 150));
    EXPECT_EQ(p.edit.ZoomFactor(), 1);
}

TEST(PictureEdit, PanningStaysInsideThePicture)
{
    struct Case {
        const char* name;
        QSize picture;
        double zoom;
        QPoint origin;
        QPoint from, to;
        QPoint expected;
    };
    const Case cases[] = {
        { "a little to the left", { 400, 400 }, 2, { 100, 100 }, { 100, 100 }, { 60, 80 }, { 120, 110 } },
        { "far down-right stops at 0", { 400, 400 }, 2, { 40, 40 }, { 10, 10 }, { 190, 190 }, { 0, 0 } },
        // 100 x 100 picture pixels are visible: the origin stops at 300.
        { "far up-left stops at the far edge", { 400, 400 }, 2, { 250, 250 }, { 190, 190 }, { 0, 0 },
            { 300, 300 } },
        // Visible 200 x 200 picture pixels of a picture of 100 x 100: the origin stays at 0.
        { "picture smaller than the view", { 100, 100 }, 1, { 0, 0 }, { 150, 150 }, { 10, 10 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        TPictureEdit edit;
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::white);
        edit.SetBackground(picture);
        edit.SetZoomEnabled(true);
        edit.SetZoomFactor(c.zoom);
        edit.SetViewOrigin(c.origin);
        SendMouse(edit, QEvent::MouseButtonPress, c.from, Qt::RightButton, Qt::RightButton);
        SendMouse(edit, QEvent::MouseMove, c.to, Qt::NoButton, Qt::RightButton);
        SendMouse(edit, QEvent::MouseButtonRelease, c.to, Qt::RightButton, Qt::NoButton);
        EXPECT_EQ(edit.ViewOrigin(), c.expected) << c.name;
    }
}

TEST(PictureEdit, HintsFromTheAreaOrTheCombo)
{
    Picker p;
    QComboBox combo;
    p.edit.SetAssignedCox(&combo);
    p.edit.HotAreas().Add(Ring(1, 50, 50, 6, "Bergen"));
    p.edit.HotAreas().Add(Ring(2, 120, 80, 6));
    combo.addItems({ QStringLiteral("Bergen (combo)"), QStringLiteral("Oslo") });
    SendMouse(p.edit, QEvent::MouseMove, QPoint(52, 49), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(p.edit.CurrentHint(), QStringLiteral("Bergen"));
    SendMouse(p.edit, QEvent::MouseMove, QPoint(120, 82), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(p.edit.CurrentHint(), QStringLiteral("Oslo"));
    SendMouse(p.edit, QEvent::MouseMove, QPoint(170, 170), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(p.edit.CurrentHint().isEmpty());
    // While the right button pans, no hints.
    SendMouse(p.edit, QEvent::MouseMove, QPoint(52, 49), Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(p.edit.CurrentHint().isEmpty());
}

TEST(PictureEdit, FitScaleAndCoordinates)
{
    TPictureEdit edit;
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    edit.SetBackground(picture);
    edit.SetScale(true);
    edit.grab(); // paints: the scale is taken from the control's size
    EXPECT_DOUBLE_EQ(edit.CurrentScale(), 0.5);
    EXPECT_EQ(edit.ClientToPicture(QPoint(100, 50)), QPoint(200, 100));
    EXPECT_EQ(edit.PictureToClient(QPointF(200, 100)), QPoint(100, 50));
    edit.SetZoomEnabled(true);
    edit.SetZoomFactor(2);
    edit.SetViewOrigin(QPoint(100, 20));
    EXPECT_EQ(edit.ClientToPicture(QPoint(100, 50)), QPoint(200, 70));
    EXPECT_EQ(edit.PictureToClient(QPointF(200, 70)), QPoint(100, 50));
    edit.SetZoomFactor(50);
    EXPECT_EQ(edit.ZoomFactor(), 10);
}

TEST(PictureEdit, OwnerMarkersAndScreenshot)
{
    QWidget form;
    auto* layout = new QHBoxLayout(&form);
    auto* edit = new TPictureEdit(&form);
    auto* combo = new QComboBox(&form);
    layout->addWidget(edit);
    layout->addWidget(combo, 0, Qt::AlignTop);
    edit->setMinimumSize(400, 400);
    edit->SetBackground(MapPicture());
    edit->SetZoomEnabled(true);
    edit->SetAssignedCox(combo);
    struct Place {
        int id;
        QPoint at;
        const char* name;
    };
    const Place places[] = { { 101, { 120, 110 }, "Harbour" }, { 102, { 250, 90 }, "North Ridge" },
        { 103, { 300, 250 }, "East Valley" }, { 104, { 170, 300 }, "South Coast" },
        { 105, { 80, 220 }, "Lake" } };
    for (const Place& place : places) {
        edit->HotAreas().Add(Ring(place.id, place.at.x(), place.at.y(), 7, place.name));
        combo->addItem(QString::fromUtf8(place.name));
    }
    int paints = 0;
    edit->SetOnPaintState([&](TPictureEdit& sender, int state, QImage& display) {
        ++paints;
        QPainter painter(&display);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < sender.HotAreas().Count(); ++i) {
            const THotArea& area = sender.HotAreas().At(i);
            const QPoint c = sender.PictureToClient(*area.Centre());
            const bool selected = area.Id() == state;
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(selected ? QColor(220, 30, 30) : QColor(250, 250, 250));
            painter.drawEllipse(c, selected ? 7 : 5, selected ? 7 : 5);
        }
    });
    edit->SetState(103);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPixmap shot = form.grab();
    EXPECT_GT(paints, 0);
    ASSERT_FALSE(shot.isNull());
    // The selected marker is red in the display image, an unselected one white, the sea blue.
    const QImage display = edit->DisplayImage();
    EXPECT_EQ(display.pixelColor(edit->PictureToClient(QPointF(300, 250))), QColor(220, 30, 30));
    EXPECT_EQ(display.pixelColor(edit->PictureToClient(QPointF(120, 110))), QColor(250, 250, 250));
    EXPECT_EQ(display.pixelColor(5, 5), QColor(170, 205, 235));
    EXPECT_EQ(combo->currentIndex(), 2);
    // Into the build folder beside the test program; never part of the sources.
    const QString file
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("picture_edit.png"));
    ASSERT_TRUE(shot.save(file, "PNG")) << file.toStdString();
}
