// SPDX-License-Identifier: MIT
// Point tables of number texts: save and load through every filer kind, the XML attributes of a point,
// deep copies with the generation state.
#include "TKolekcjaWartosci_Typ.h"

#include "TPTFiler.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void FillTable(TKolekcjaWartosci_Typ& t)
{
    t.AddPoint(QStringLiteral("0"), QStringLiteral("0"));
    t.AddPoint(QStringLiteral("0.5"), QStringLiteral("12.5"));
    t.AddPoint(QStringLiteral("1"), QStringLiteral("123456789012345678")); // cut to 15 characters
}

} // namespace

TEST(PointTableTest, SavesAndLoadsThroughEveryFiler)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedFilerSlot slot;
    for (const int kind : { int(fkBinary), int(fkCompressed), int(fkBinary2), int(fkXML) }) {
        SCOPED_TRACE(kind);
        const QString path = dir.filePath(QStringLiteral("table%1").arg(kind));
        TKolekcjaWartosci_Typ saved(QStringLiteral("Feuchtespeicher"), QStringLiteral("XY"), 1);
        FillTable(saved);
        EXPECT_EQ(saved.Point(2)->Y(), QStringLiteral("123456789012345"));
        OpenFiler(path, kind, fmCreate, QStringLiteral("VELM1D"));
        saved.Save();
        CloseFiler();

        TKolekcjaWartosci_Typ loaded(QStringLiteral("Feuchtespeicher"), QStringLiteral("XY"), 1);
        loaded.AddPoint(QStringLiteral("stale"), QString());
        OpenFiler(path, kind, fmOpenRead);
        loaded.Load();
        CloseFiler();
        ASSERT_EQ(loaded.Count(), 3);
        EXPECT_TRUE(loaded.IsEqual(saved));
        EXPECT_EQ(loaded.Point(1)->X(), QStringLiteral("0.5"));
        EXPECT_EQ(loaded.Point(1)->Y(), QStringLiteral("12.5"));

        if (kind == fkXML) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QDomDocument document;
            ASSERT_TRUE(document.setContent(&file));
            const QDomElement list
                = document.documentElement().firstChildElement(QStringLiteral("Feuchtespeicher"));
            EXPECT_EQ(list.attribute(QStringLiteral("Count")), QStringLiteral("3"));
            const QDomElement second = list.firstChildElement(QStringLiteral("XY")).nextSiblingElement();
            EXPECT_EQ(second.attribute(QStringLiteral("Index")), QStringLiteral("2"));
            EXPECT_EQ(second.attribute(QStringLiteral("X")), QStringLiteral("0.5"));
            EXPECT_EQ(second.attribute(QStringLiteral("Y")), QStringLiteral("12.5"));
        }
    }
}

TEST(PointTableTest, CopiesAreDeepAndKeepTheState)
{
    TKolekcjaWartosci_Typ source(QStringLiteral("WaermeTemp"), QStringLiteral("XY"), 6);
    FillTable(source);
    source.Generated = true;
    source.GenerationMode = 2;
    TKolekcjaWartosci_Typ copy(QStringLiteral("WaermeTemp"), QStringLiteral("XY"));
    copy.AddPoint(QStringLiteral("9"), QStringLiteral("9"));
    source.CopyTo(copy);
    EXPECT_TRUE(copy.IsEqual(source));
    EXPECT_TRUE(copy.Generated);
    EXPECT_EQ(copy.GenerationMode, 2);
    EXPECT_EQ(copy.FunctionNumber, 6);
    // The copied points are points of their own, with the named attribute fields of a point.
    copy.Point(0)->SetY(QStringLiteral("7"));
    EXPECT_EQ(source.Point(0)->Y(), QStringLiteral("0"));
    EXPECT_FALSE(copy.IsEqual(source));
    EXPECT_EQ(copy.Point(1)->FieldData(0)->Name(), QStringLiteral("X"));
    EXPECT_TRUE(copy.Point(1)->FieldData(1)->Attribute());

    const std::vector<FunctionTextPoint> points = source.TextPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].y, QStringLiteral("12.5"));
    copy.SetTextPoints(points);
    EXPECT_TRUE(copy.IsEqual(source));
}
