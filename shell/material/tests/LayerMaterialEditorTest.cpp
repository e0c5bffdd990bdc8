// SPDX-License-Identifier: MIT
// The layer material editor driven offscreen on two layers of stock materials of the seed: locked and
// unlocked, function choice across layers, OK with and without a change, import; a screenshot per page.
#include "../../../databases/materials/tests/StockDatabaseFixture.h"
#include "BoundEdits.h"
#include "GlobalSettings.h"
#include "MaterialDataPanel.h"
#include "ProgramContext.h"
#include "TDB_Material.h"
#include "TForm_MaterialBearbeiten.h"
#include "TInfo.h"
#include "TPTFiler.h"
#include "TSchicht.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class LayerMaterialEditor : public StockDatabase {
protected:
    void SetUp() override
    {
        StockDatabase::SetUp();
        settings.databaseEditing = true;
        for (int i = 0; i < 2; ++i) {
            auto layer = std::make_unique<TSchicht>(i + 1);
            layer->Material.LoadFromDB(i + 1);
            layer->SetString(TSchicht::fThickness, i == 0 ? QStringLiteral("0.2") : QStringLiteral("0.05"));
            layers.Add(std::move(layer));
        }
    }

    static bool AnyEditable(const QTableWidget& table)
    {
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < table.columnCount(); ++c)
                if (const QTableWidgetItem* item = table.item(r, c);
                    item && (item->flags() & Qt::ItemIsEditable))
                    return true;
        return false;
    }

    static void Save(QWidget& widget, const char* name)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        widget.grab().save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(name));
    }

    GlobalSettings settings;
    ScopedGlobalSettings m_settingsScope { settings };
    ProgramContext context;
    ScopedProgramContext m_contextScope { context };
    ScopedFilerSlot m_slot;
    QuestionSwitches switches;
    ScopedQuestionOptions m_questions { switches };
    TlistaSchicht layers { QStringLiteral("Layers"), QStringLiteral("Layer") };
};

} // namespace

TEST_F(LayerMaterialEditor, LockedUnlockedAndOk)
{
    ASSERT_TRUE(layers.At(0)->Material.IsLocked());
    TForm_MaterialBearbeiten form;
    form.resize(1000, 700);
    form.SetLayers(layers, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Layer/Material Data"));
    EXPECT_EQ(form.ComboBox_Schichten->count(), 2);

    // A locked stock material: every table read-only, the table buttons hidden, Paste and Import off.
    MaterialDataPanel* panel = form.DataPanel();
    EXPECT_FALSE(AnyEditable(*panel->Tabela2()));
    EXPECT_FALSE(AnyEditable(*panel->Tabela4()));
    EXPECT_FALSE(panel->Button_New()->isVisible());
    EXPECT_FALSE(panel->Button_Insert()->isVisible());
    EXPECT_FALSE(form.Button1->isEnabled());
    EXPECT_FALSE(form.Button_Import->isEnabled());
    EXPECT_TRUE(form.Button_Export->isEnabled());
    EXPECT_FALSE(form.spbUserMat->isChecked());
    Save(form, "layer_material_data.png");
    form.PageControl1->setCurrentIndex(1);
    Save(form, "layer_material_info.png");
    form.PageControl1->setCurrentIndex(0);

    // Function 6 chosen, then the second layer: the box shows that material's field 15.
    panel->SelectFunction(6);
    form.ComboBox_Schichten->setCurrentIndex(1);
    emit form.ComboBox_Schichten->activated(1);
    panel = form.DataPanel();
    EXPECT_EQ(panel->SelectedFunction(), 6);
    EXPECT_EQ(panel->CheckBox_Generate()->isChecked(),
        form.Editing().CurrentMaterial()->GetBoolean(TDB_Material::fGenerateConductivityTemperature));

    // Unlocking the second layer's material makes it editable and renames it.
    const QString name = layers.At(1)->Material.GetString(TDB_Material::fName);
    QTest::mouseClick(form.spbUserMat, Qt::LeftButton);
    panel = form.DataPanel();
    EXPECT_TRUE(form.spbUserMat->isChecked());
    EXPECT_TRUE(AnyEditable(*panel->Tabela2()));
    EXPECT_TRUE(panel->Button_New()->isVisible());
    EXPECT_TRUE(form.Button1->isEnabled());
    EXPECT_TRUE(form.Button_Import->isEnabled());
    EXPECT_EQ(form.ComboBox_Schichten->itemText(1), name + QStringLiteral(" (unlocked)"));
    EXPECT_EQ(form.ComboBox_Schichten->currentIndex(), 1);

    // A hostile import is refused with a message and leaves the layer as it was.
    const QString bad = m_dir.filePath(QStringLiteral("bad.xml"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"e\">]><VELMMaterial UnitSystem=\"0\"/>");
    }
    TDB_Material before;
    form.Editing().CurrentMaterial()->KopiujNaP(before);
    form.chooseImportFile = [&] { return bad; };
    m_host.messages.clear();
    EXPECT_FALSE(form.Import());
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_TRUE(m_host.messages.first().text.contains(QStringLiteral("bad.xml")));
    EXPECT_TRUE(form.Editing().CurrentMaterial()->IsEqual(before));

    // Export, then import the file back: the layer takes it as its own free material.
    const QString exported = m_dir.filePath(QStringLiteral("layer.xml"));
    QString proposed;
    form.chooseExportFile = [&](const QString& name) {
        proposed = name;
        return exported;
    };
    ASSERT_TRUE(form.Export());
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".xml")));
    form.chooseImportFile = [&] { return exported; };
    ASSERT_TRUE(form.Import());
    EXPECT_EQ(form.Editing().CurrentMaterial()->GetLongInt(TDB_Material::fMaterialNr), 0);

    // OK copies every layer back and marks the project modified.
    // Nothing has reached the caller yet.
    EXPECT_TRUE(layers.At(1)->Material.IsLocked());
    form.edit_Dicke->setFocus();
    form.edit_Dicke->selectAll();
    QTest::keyClicks(form.edit_Dicke, QStringLiteral("0.06"));
    ASSERT_FALSE(context.forcedModified);
    QTest::mouseClick(form.Button_OK, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(layers.At(1)->GetString(TSchicht::fThickness), QStringLiteral("0.06"));
    EXPECT_FALSE(layers.At(1)->Material.IsLocked());
    EXPECT_TRUE(context.forcedModified);
}

TEST_F(LayerMaterialEditor, OkWithoutChangeAndAbortAfterOne)
{
    TDB_Material before;
    layers.At(0)->Material.KopiujNaP(before);
    {
        TForm_MaterialBearbeiten form;
        form.SetLayers(layers, 0);
        form.accept();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(layers.At(0)->Material.IsEqual(before));
    EXPECT_EQ(layers.At(0)->GetString(TSchicht::fThickness), QStringLiteral("0.2"));
    // No change: the project's modified state stays as it was.
    EXPECT_FALSE(context.forcedModified);

    // Abort after a change asks; No keeps the editor open, Yes closes without copying.
    TForm_MaterialBearbeiten form;
    form.SetLayers(layers, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Editing().Working().At(0)->SetString(TSchicht::fThickness, QStringLiteral("0.3"));
    m_host.answers = { MessageAnswer::No, MessageAnswer::Yes };
    form.reject();
    EXPECT_TRUE(form.isVisible());
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(layers.At(0)->GetString(TSchicht::fThickness), QStringLiteral("0.2"));
}

TEST_F(LayerMaterialEditor, ProductPicturesAndWebLink)
{
    // Two pictures of material 1 beside the database, and a picture of another language.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const char* name : { "M1_1.png", "M1_2.png", "M1_2_de.png", "M2_1.png" })
        ASSERT_TRUE(picture.save(m_dir.filePath(QLatin1String(name))));
    TForm_MaterialBearbeiten form;
    form.resize(1000, 700);
    form.SetLayers(layers, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.PictureFiles(), QStringList({ "M1_1.png", "M1_2.png" }));
    EXPECT_EQ(form.PictureIndex(), 0);
    EXPECT_FALSE(form.pnlProduct->isHidden());
    EXPECT_FALSE(form.btnPrevious->isEnabled());
    EXPECT_TRUE(form.btnNext->isEnabled());
    EXPECT_FALSE(form.Image_Picture->pixmap().isNull());
    form.btnNext->click();
    EXPECT_EQ(form.PictureIndex(), 1);
    EXPECT_FALSE(form.btnNext->isEnabled());
    EXPECT_TRUE(form.btnPrevious->isEnabled());

    // The web link opens only as an http or https address.
    QStringList opened;
    form.openLink = [&](const QString& link) { opened << link; };
    TDB_Material& material = *form.Editing().CurrentMaterial();
    for (const char* link : { "file:///etc/passwd", "", "https://example.org/product" }) {
        material.SetString(TDB_Material::fProductInfo, QLatin1String(link));
        form.OpenProductLink();
    }
    EXPECT_EQ(opened, QStringList({ "https://example.org/product" }));
}
