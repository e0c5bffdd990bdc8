// SPDX-License-Identifier: MIT
// The database browsers' kept assignment instances opened from the component editor on the stock database
// built from the seed (offscreen): a material with its listed thickness reaches the current layer, and a
// construction replaces the component's layers.
#include "../../../databases/materials/tests/StockDatabaseFixture.h"
#include "DatabaseConnection.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TConfig.h"
#include "TDB_Material.h"
#include "TForm_Bauteile.h"
#include "TForm_Datenbank_Help_Bauteile.h"
#include "TForm_Datenbank_Help_Materialien.h"
#include "TInfo.h"
#include "TPTFiler.h"
#include "TSchicht.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class HandOver : public StockDatabase {
protected:
    void SetUp() override
    {
        StockDatabase::SetUp();
        context.heatTransferForm = [] { return 0; };
        switches.askOnDelete = false;
    }

    // Runs `action` once the next modal loop has started.
    static void WhenModal(std::function<void()> action)
    {
        QTimer::singleShot(0, qApp, [action = std::move(action)] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
            action();
        });
    }

    // The name of a stock material in the current language.
    QString StockName(int32_t n)
    {
        QSqlQuery q = RunSql(QStringLiteral("SELECT Name FROM Material_Language WHERE Material_Nr = ? AND "
                                            "Language_Nr = 1"),
            { n }, QStringLiteral("test"));
        return q.next() ? q.value(0).toString() : QString();
    }

    QTemporaryDir m_placements;
    FormConfigs m_configs { m_placements.path(), m_placements.path() };
    ScopedFormConfigs m_configScope { m_configs };
    ProgramContext context;
    ScopedProgramContext m_context { context };
    ScopedFilerSlot m_slot;
    QuestionSwitches switches;
    ScopedQuestionOptions m_questions { switches };
    MaterialBrowserHost m_materialHost;
    ScopedMaterialBrowserHost m_materialScope { m_materialHost };
    ConstructionBrowserHost m_constructionHost;
    ScopedConstructionBrowserHost m_constructionScope { m_constructionHost };
};

} // namespace

TEST_F(HandOver, MaterialWithItsThicknessReachesTheCurrentLayer)
{
    // A user material listed with one thickness of 0.24 m.
    AddUserMaterial(-5, QStringLiteral("Lime brick"));
    Exec(QStringLiteral("INSERT INTO main.Material_Thickness VALUES (-5, 0.24)"));

    TBauteil_LSR c;
    c.Layer(0)->SetString(TSchicht::fThickness, QStringLiteral("0.1"));
    TForm_Bauteile form;
    form.resize(900, 520);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);

    m_host.answers.push_back(MessageAnswer::Yes);
    WhenModal([&] {
        TForm_Datenbank_Help_Materialien* browser = m_materialHost.Instance();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->CallerCode(), 0);
        const int source = browser->ComboBox_QuelleM()->findText(QStringLiteral("User Defined"));
        ASSERT_GE(source, 0);
        browser->ComboBox_QuelleM()->setCurrentIndex(source);
        browser->LocateMaterial(-5);
        QTest::mouseClick(browser->Button_Assign(), Qt::LeftButton);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    EXPECT_EQ(c.Layer(0)->Material.GetString(TDB_Material::fName), QStringLiteral("Lime brick"));
    EXPECT_EQ(form.tedit_typSchichtName->text(), QStringLiteral("Lime brick"));
    // The layer had another thickness: the question was asked and answered Yes.
    ASSERT_FALSE(m_host.messages.isEmpty());
    EXPECT_EQ(m_host.messages.last().text,
        QStringLiteral("Overwrite current thickness of Layer (0.1 m) with 0.24 m?"));
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness).trimmed(), QStringLiteral("0.24"));
    EXPECT_EQ(form.edit_dicke->text().trimmed(), QStringLiteral("0.24"));
    // The browser no longer holds on to the form once it is closed.
    EXPECT_FALSE(m_materialHost.hooks.assignToComponent);
    ASSERT_TRUE(m_materialHost.Exists());
    EXPECT_FALSE(m_materialHost.Instance()->isVisible());

    // A second showing of the kept instance assigns a stock material without thicknesses: the layer's
    // thickness stays and nothing is asked.
    const int asked = int(m_host.messages.size());
    WhenModal([&] {
        TForm_Datenbank_Help_Materialien* browser = m_materialHost.Instance();
        const int source = browser->ComboBox_QuelleM()->findText(
            QStringLiteral("Benchmark materials (EN 15026, HAMSTAD)"));
        ASSERT_GE(source, 0);
        browser->ComboBox_QuelleM()->setCurrentIndex(source);
        browser->LocateMaterial(1);
        QTest::mouseClick(browser->Button_Assign(), Qt::LeftButton);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(c.Layer(0)->Material.GetString(TDB_Material::fName), StockName(1));
    EXPECT_EQ(int(m_host.messages.size()), asked);
    EXPECT_EQ(c.Layer(0)->GetString(TSchicht::fThickness).trimmed(), QStringLiteral("0.24"));
}

TEST_F(HandOver, ConstructionReplacesTheLayers)
{
    // A user construction of two stock materials.
    Exec(QStringLiteral("INSERT INTO main.Construction VALUES (-1, 0, 1)"));
    Exec(QStringLiteral("INSERT INTO main.Construction_Language VALUES (-1, 1, 'Test wall', '')"));
    Exec(QStringLiteral("INSERT INTO main.Construction_Material VALUES (-1, 1, 1, 0.2), (-1, 2, 2, 0.05)"));

    TBauteil_LSR c;
    c.Layer(0)->Material.SetString(TDB_Material::fName, QStringLiteral("Old"));
    TForm_Bauteile form;
    form.resize(900, 520);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SetComponent(&c);
    form.NewLayer();
    ASSERT_EQ(c.Layers.Count(), 2);
    ASSERT_EQ(form.CurrentLayerIndex(), 1);

    WhenModal([&] {
        TForm_Datenbank_Help_Bauteile* browser = m_constructionHost.Instance();
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->IsAssignment());
        QComboBox* sources = browser->ComboBox_QuelleK();
        const int source = sources->findText(QStringLiteral("User Defined"));
        ASSERT_GE(source, 0);
        sources->setCurrentIndex(source);
        emit sources->activated(source);
        browser->Locate(-1);
        QTest::mouseClick(browser->Button_Assign(), Qt::LeftButton);
    });
    QTest::mouseClick(form.Button_Datenbank, Qt::LeftButton);

    EXPECT_EQ(c.GetString(TBauteil_LS::fName), QStringLiteral("Test wall"));
    ASSERT_EQ(c.Layers.Count(), 2);
    const double thickness[] = { 0.2, 0.05 };
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(c.Layer(i)->Material.GetString(TDB_Material::fName), StockName(i + 1)) << i;
        double value = 0;
        ASSERT_TRUE(qstr::ParseFloatRange(c.Layer(i)->GetString(TSchicht::fThickness), value, 0, 1)) << i;
        EXPECT_NEAR(value, thickness[i], 1e-12) << i;
    }
    // The form shows the first of the new layers.
    EXPECT_EQ(form.CurrentLayerIndex(), 0);
    EXPECT_EQ(form.tedit_typSchichtName->text(), StockName(1));
    EXPECT_FALSE(m_constructionHost.assignConstruction);
}
