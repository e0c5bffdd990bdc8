// SPDX-License-Identifier: MIT
// The picture picker: the hit test and pointer as pure functions, then the control driven by its combo box
// and by mouse clicks on the compass, the slanted wall and marked circles; screenshots of compass and wall.
#include "ImageAuswahlGeometry.h"
#include "TImageAuswahl.h"

#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

QPoint At(QPoint centre, double theta, double radius)
{
    return centre
        + QPoint(int(std::lround(radius * std::cos(theta))), int(std::lround(radius * std::sin(theta))));
}

// Moves the mouse over the picker as a user does and answers the hint once the move has arrived. On a real
// display QTest moves the pointer itself (no button held), and the server delivers the motion a little
// later, so the hint is read when it has changed from what it was, or after a second when it stays.
QString HintAfterMove(TImageAuswahl& picker, QPoint to)
{
    const QString before = picker.HintText();
    QTest::mouseMove(&picker, to);
    for (int i = 0; i < 100 && picker.HintText() == before; ++i)
        QTest::qWait(10);
    return picker.HintText();
}

TEST(ImageAuswahlGeometry, CompassHitTable)
{
    const PickerGeometry g = ComputePickerGeometry(orientation, 200, 200);
    ASSERT_EQ(g.centre, QPoint(100, 100));
    ASSERT_EQ(g.hitRadius2, 100 * 100 - 1);
    struct Case {
        double theta;
        double radius;
        int eight; // -1: none
        int four;
    };
    const Case cases[] = {
        { 0, 50, 3, 1 }, // right
        { kPi / 4, 50, 1, -1 }, // down-right
        { kPi / 2, 50, 0, 0 }, // down
        { 3 * kPi / 4, 50, 2, -1 }, // down-left
        { kPi, 50, 4, 2 }, // left
        { 5 * kPi / 4, 50, 6, -1 }, // up-left
        { 3 * kPi / 2, 50, 7, 3 }, // up
        { 7 * kPi / 4, 50, 5, -1 }, // up-right
        { 2 * kPi - 0.1, 90, 3, 1 }, // just above right: window of k = 8
        { kPi / 8, 90, -1, -1 }, // exactly between two directions
        { 3 * kPi / 8, 90, -1, -1 }, { kPi / 4 + kPi / 16 - 0.02, 90, 1, -1 }, // inside the window's edge
        { kPi / 4 + kPi / 16 + 0.03, 90, -1, -1 }, // just outside it
        { 0, 1, -1, -1 }, // d² = 1 ≤ 3
        { 0, 2, 3, 1 }, // d² = 4
        { 0, 100, -1, -1 }, // d² = r² beyond r² − 1
    };
    for (const Case& c : cases) {
        const QPoint p = At(g.centre, c.theta, c.radius);
        const std::optional<int> eight = CompassIndexAt(g, p, false);
        const std::optional<int> four = CompassIndexAt(g, p, true);
        EXPECT_EQ(eight.value_or(-1), c.eight) << "theta " << c.theta << " r " << c.radius;
        EXPECT_EQ(four.value_or(-1), c.four) << "theta " << c.theta << " r " << c.radius;
    }
    // Within √3 of the centre: (1, 1) off gives d² = 2.
    EXPECT_FALSE(CompassIndexAt(g, g.centre + QPoint(1, 1), false));
}

TEST(ImageAuswahlGeometry, PointerAndAzimuth)
{
    // A hit in each direction points the arrow back at that direction.
    const PickerGeometry g = ComputePickerGeometry(orientation, 200, 200);
    for (int k = 0; k < 8; ++k) {
        const int index = *CompassIndexAt(g, At(g.centre, k * kPi / 4, 60), false);
        EXPECT_NEAR(CompassPointerAngle(index, false), k * kPi / 4, 1e-12) << k;
    }
    for (int k = 0; k < 8; k += 2) {
        const int index = *CompassIndexAt(g, At(g.centre, k * kPi / 4, 60), true);
        EXPECT_NEAR(CompassPointerAngle(index, true), k * kPi / 4, 1e-12) << k;
    }
    // Azimuth: 0 south (down), +90° west (left), −90° east (right), 180° north (up).
    EXPECT_NEAR(AzimuthFromScreenAngle(kPi / 2), 0, 1e-12);
    EXPECT_NEAR(AzimuthFromScreenAngle(kPi), kPi / 2, 1e-12);
    EXPECT_NEAR(AzimuthFromScreenAngle(0), -kPi / 2, 1e-12);
    EXPECT_NEAR(AzimuthFromScreenAngle(3 * kPi / 2), kPi, 1e-12);
    EXPECT_NEAR(AzimuthFromScreenAngle(7 * kPi / 4), -3 * kPi / 4, 1e-12); // north-east
}

TEST(ImageAuswahlGeometry, SlantWall)
{
    const PickerGeometry g = ComputePickerGeometry(slant_wall, 200, 150);
    EXPECT_EQ(g.centre, QPoint(20, 135));
    EXPECT_EQ(g.hitRadius2, 132LL * 132);
    EXPECT_EQ(g.angleLineLength, 135); // min(200 − 20, 135)
    EXPECT_FALSE(SlantAngleAt(g, g.centre + QPoint(-5, -50))); // left
    EXPECT_FALSE(SlantAngleAt(g, g.centre + QPoint(50, 5))); // below
    EXPECT_FALSE(SlantAngleAt(g, g.centre + QPoint(1, -1))); // d² = 2
    EXPECT_FALSE(SlantAngleAt(g, g.centre + QPoint(0, -133))); // beyond the hit radius
    EXPECT_NEAR(*SlantAngleAt(g, g.centre + QPoint(0, -60)), kPi / 2, 1e-12);
    EXPECT_NEAR(*SlantAngleAt(g, g.centre + QPoint(60, 0)), 0, 1e-12);
    EXPECT_NEAR(*SlantAngleAt(g, g.centre + QPoint(40, -40)), kPi / 4, 1e-12);
}

// A record with a 32-bit field at index 0 and a text at index 1, as a project record binds a picker.
class Target : public TLS_Typ {
public:
    Target()
        : TLS_Typ(QStringLiteral("Target"))
    {
        AddTypedField(lkLongInt, 4, false, QStringLiteral("Orientation"));
        AddTypedField(lkText, 10, false, QStringLiteral("Inclination"));
    }
};

// The eight compass positions in the order the component editor adds them: S, SE, SW, E, W, NE, NW, N.
void AddCompassPositions(TImageAuswahl& picker)
{
    const char* names[] = { "S", "SE", "SW", "E", "W", "NE", "NW", "N" };
    for (int i = 0; i < 8; ++i) {
        auto position = std::make_unique<Tdata_ImageAuswahl>();
        position->value.SetLongInt(lkLongInt, i * 10);
        position->text = QLatin1String(names[i]);
        picker.AddPosition(std::move(position));
    }
}

TEST(ImageAuswahl, CompassByComboAndMouse)
{
    QWidget window;
    TImageAuswahl picker(&window);
    picker.setGeometry(0, 0, 160, 160);
    TComboBox_ImageAuswahl combo(&window);
    combo.setGeometry(170, 0, 80, 24);
    picker.SetArt(orientation);
    picker.SetArtData(lkLongInt);
    picker.SetComboBoxAuswahl(&combo);
    AddCompassPositions(picker);
    ASSERT_EQ(combo.count(), 8);
    int changes = 0;
    picker.OnChangeEingabe = [&](TImageAuswahl&) { ++changes; };

    Target target;
    target.SetLongInt(0, 30); // E
    picker.Bind(&target, 0);
    EXPECT_EQ(picker.CurrentPosition(), 3);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_NEAR(picker.PointerAngle(), 0, 1e-12);

    // A choice in the combo box writes the target and turns the arrow; the same choice again does nothing.
    combo.setCurrentIndex(5);
    picker.TakeFromPartner();
    EXPECT_EQ(target.GetLongInt(0), 50);
    EXPECT_NEAR(picker.PointerAngle(), 7 * kPi / 4, 1e-12);
    EXPECT_EQ(changes, 1);
    picker.TakeFromPartner();
    EXPECT_EQ(changes, 1);

    window.resize(260, 170);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A click straight down picks south; at π/8 and near the centre nothing.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(80, 140));
    EXPECT_EQ(target.GetLongInt(0), 0);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(changes, 2); // press and release pick the same value: one change
    QTest::mouseClick(&picker, Qt::LeftButton, {}, At(QPoint(80, 80), kPi / 8, 60));
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(81, 81));
    EXPECT_EQ(target.GetLongInt(0), 0);
    EXPECT_EQ(changes, 2);
    // The hint names the direction under the mouse.
    EXPECT_EQ(HintAfterMove(picker, QPoint(80, 20)), QStringLiteral("N"));
    EXPECT_TRUE(HintAfterMove(picker, At(QPoint(80, 80), kPi / 8, 60)).isEmpty());

    picker.grab().save(QStringLiteral("shell_input_compass.png"));
    picker.Bind(nullptr, 0);
}

TEST(ImageAuswahl, SlantWallWritesDegreesIntoTextAndEdit)
{
    QWidget window;
    TImageAuswahl picker(&window);
    picker.setGeometry(0, 0, 200, 150);
    QLineEdit edit(&window);
    edit.setGeometry(0, 155, 60, 24);
    picker.SetArt(slant_wall);
    picker.SetArtData(lkText);
    picker.SetEdit(&edit);
    int changes = 0;
    picker.OnChangeEingabe = [&](TImageAuswahl&) { ++changes; };
    Target target;
    target.SetString(1, QStringLiteral("30"));
    picker.Bind(&target, 1);
    EXPECT_NEAR(picker.CurrentAngle(), kPi / 6, 1e-12);
    EXPECT_EQ(edit.text(), QStringLiteral("30"));

    window.resize(210, 185);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint centre = picker.Geometry().centre;
    QTest::mouseClick(&picker, Qt::LeftButton, {}, centre + QPoint(0, -80)); // straight up
    EXPECT_EQ(target.GetString(1), QStringLiteral("90"));
    EXPECT_EQ(edit.text(), QStringLiteral("90"));
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, centre + QPoint(-10, -80)); // left of the centre
    QTest::mouseClick(&picker, Qt::LeftButton, {}, centre + QPoint(50, 5)); // below it
    EXPECT_EQ(target.GetString(1), QStringLiteral("90"));
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(&picker, Qt::LeftButton, {}, centre + QPoint(60, -60));
    EXPECT_EQ(target.GetString(1), QStringLiteral("45"));
    EXPECT_EQ(HintAfterMove(picker, centre + QPoint(60, -35)), QStringLiteral("30 °"));
    EXPECT_EQ(target.GetString(1), QStringLiteral("45")); // hovering changes nothing

    // Typed into the partner edit (without a combo box): taken when it reads as 0..90 degrees.
    edit.setText(QStringLiteral("15"));
    picker.TakeFromPartner();
    EXPECT_EQ(target.GetString(1), QStringLiteral("15"));
    EXPECT_NEAR(picker.CurrentAngle(), kPi / 12, 1e-12);
    edit.setText(QStringLiteral("95"));
    picker.TakeFromPartner();
    EXPECT_EQ(target.GetString(1), QStringLiteral("15"));

    picker.grab().save(QStringLiteral("shell_input_slant_wall.png"));
    picker.Bind(nullptr, 1);
}

TEST(ImageAuswahl, CirclesNearestWithinSixPixelsAndStretch)
{
    QWidget window;
    TImageAuswahl picker(&window);
    picker.setGeometry(0, 0, 200, 100);
    picker.SetArt(circles);
    picker.SetArtData(lkLongInt);
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    picker.SetStrech(true);
    picker.SetPicture(picture);
    for (int i = 0; i < 3; ++i) {
        auto position = std::make_unique<Tdata_ImageAuswahl>();
        position->value.SetLongInt(lkLongInt, i + 1);
        position->picturePoint = QPoint(20 + 30 * i, 25);
        picker.AddPosition(std::move(position));
    }
    Target target;
    picker.Bind(&target, 0);
    EXPECT_EQ(picker.CurrentPosition(), -1);
    EXPECT_DOUBLE_EQ(picker.ScaleX(), 2.0);
    // Scaled points lie at x 40, 100, 160 and y 50.
    picker.SelectAt(104, 54); // 4² + 4² = 32 ≤ 36
    EXPECT_EQ(target.GetLongInt(0), 2);
    EXPECT_EQ(picker.CurrentPosition(), 1);
    picker.SelectAt(160, 57); // 49 > 36
    EXPECT_EQ(target.GetLongInt(0), 2);
    // Bad binding: a field of another kind than ArtData.
    EXPECT_THROW(picker.Bind(&target, 1), std::invalid_argument);
    picker.Bind(nullptr, 0);
}

TEST(ImageAuswahl, FindNearestEventDecides)
{
    TImageAuswahl picker;
    picker.resize(100, 100);
    picker.SetArtData(lkLongInt);
    for (int i = 0; i < 2; ++i) {
        auto position = std::make_unique<Tdata_ImageAuswahl>();
        position->value.SetLongInt(lkLongInt, 7);
        picker.AddPosition(std::move(position));
    }
    picker.OnFindNearest = [](TImageAuswahl&, int x, int, TdataIA& value, bool& found) {
        found = x > 50;
        value.SetLongInt(lkLongInt, 7);
    };
    EXPECT_FALSE(picker.FindAt(10, 10));
    EXPECT_TRUE(picker.FindAt(60, 10));
    EXPECT_EQ(picker.IndexUnderMouse(), 1); // the last position of that value
}

} // namespace
