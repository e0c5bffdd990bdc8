// SPDX-License-Identifier: MIT
#include "TForm_MaterialBearbeiten.h"

#include "BoundEdits.h"
#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "GlobalSettings.h"
#include "InputDialogSupport.h"
#include "MaterialDataPanel.h"
#include "MaterialEditing.h"
#include "ProgramContext.h"
#include "SqlHelpers.h"
#include "TDB_Material.h"
#include "TForm_DB_MaterialBearbeiten.h"
#include "TInfo.h"
#include "TPQTable.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace layermaterial;

namespace {

// A label that reports a click (the maker logo).
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && clicked)
            clicked();
        QLabel::mousePressEvent(event);
    }
};

} // namespace

TForm_MaterialBearbeiten::TForm_MaterialBearbeiten(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_MaterialBearbeiten"));
    setWindowTitle(TranslateText("Layer/Material Data"));
    BuildControls();

    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(this, TranslateText("Import..."), DatabaseFolder(),
            TranslateText("VELM Materials") + QStringLiteral(" (*.xml)"));
    };
    chooseExportFile = [this](const QString& proposed) {
        QFileDialog dialog(this, TranslateText("Export..."), DatabaseFolder(),
            TranslateText("VELM Materials") + QStringLiteral(" (*.xml)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        dialog.selectFile(proposed);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
            ? dialog.selectedFiles().first()
            : QString();
    };
    pasteIntoDatabase = [this](const TDB_Material& material) { PasteIntoMaterialDatabase(material, this); };
    openLink = [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); };
    markProjectModified = [] { CurrentProgramContext().forcedModified = true; };
}

TForm_MaterialBearbeiten::~TForm_MaterialBearbeiten()
{
    // The bound controls and the panel point into the working copy, which goes with the form.
    edit_Dicke->AttachData(nullptr);
    edit_LambdaDesign->AttachData(nullptr);
    Memo_Info->AttachData(nullptr);
    delete m_panel;
}

void TForm_MaterialBearbeiten::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(TranslateText("Layer/Material Name"), this));
    ComboBox_Schichten = new QComboBox(this);
    ComboBox_Schichten->setMinimumWidth(360);
    top->addWidget(ComboBox_Schichten, 1);
    spbUserMat = new QToolButton(this);
    spbUserMat->setObjectName(QStringLiteral("spbUserMat"));
    spbUserMat->setText(TranslateText("Unlock"));
    spbUserMat->setCheckable(true);
    top->addWidget(spbUserMat);
    layout->addLayout(top);

    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);

    auto* dataPage = new QWidget(PageControl1);
    auto* data = new QVBoxLayout(dataPage);
    auto* thickness = new QHBoxLayout;
    Label_dicke = new QLabel(TranslateText("Layer thickness") + PQUnitBracket(0), dataPage);
    edit_Dicke = new tedit_typ(dataPage);
    edit_Dicke->SetRange(ckFloat, 1e-9, 1e30, 0);
    thickness->addWidget(Label_dicke);
    thickness->addWidget(edit_Dicke);
    thickness->addStretch();
    data->addLayout(thickness);
    m_panelHost = new QWidget(dataPage);
    auto* host = new QVBoxLayout(m_panelHost);
    host->setContentsMargins(0, 0, 0, 0);
    data->addWidget(m_panelHost, 1);
    pnlLambdaDesign = new QWidget(dataPage);
    auto* lambda = new QHBoxLayout(pnlLambdaDesign);
    lambda->setContentsMargins(0, 0, 0, 0);
    Label_LambdaDesign
        = new QLabel(TranslateText("Thermal Conductivity, Design Value") + PQUnitBracket(4), pnlLambdaDesign);
    edit_LambdaDesign = new tedit_typ(pnlLambdaDesign);
    edit_LambdaDesign->SetRange(ckFloat, 0, 1000, 4);
    lambda->addWidget(Label_LambdaDesign);
    lambda->addWidget(edit_LambdaDesign);
    lambda->addStretch();
    data->addWidget(pnlLambdaDesign);
    PageControl1->addTab(dataPage, TranslateText("Material Data"));

    auto* infoPage = new QSplitter(PageControl1);
    Memo_Info = new TEditM(infoPage);
    pnlProduct = new QWidget(infoPage);
    auto* product = new QGridLayout(pnlProduct);
    Image_Picture = new QLabel(pnlProduct);
    Image_Picture->setAlignment(Qt::AlignCenter);
    Image_Picture->setMinimumSize(240, 180);
    product->addWidget(Image_Picture, 0, 0, 1, 4);
    btnFullSize = new QPushButton(TranslateText("Full Size"), pnlProduct);
    btnFullSize->setCheckable(true);
    btnPrevious = new QPushButton(QStringLiteral("<"), pnlProduct);
    btnNext = new QPushButton(QStringLiteral(">"), pnlProduct);
    btnExportPicture = new QPushButton(TranslateText("Export..."), pnlProduct);
    product->addWidget(btnFullSize, 1, 0);
    product->addWidget(btnPrevious, 1, 1);
    product->addWidget(btnNext, 1, 2);
    product->addWidget(btnExportPicture, 1, 3);
    auto* logo = new ClickLabel(pnlProduct);
    logo->clicked = [this] { OpenProductLink(); };
    Image_Logo = logo;
    Image_Logo->setFixedSize(120, 48);
    product->addWidget(Image_Logo, 2, 0, 1, 2);
    pnlDates = new QWidget(pnlProduct);
    auto* dates = new QVBoxLayout(pnlDates);
    lblAdded = new QLabel(pnlDates);
    lblUpdated = new QLabel(pnlDates);
    dates->addWidget(lblAdded);
    dates->addWidget(lblUpdated);
    product->addWidget(pnlDates, 2, 2, 1, 2);
    lblLink = new QLabel(
        QStringLiteral("<a href=\"link\">") + TranslateText("Product web link") + QStringLiteral("</a>"),
        pnlProduct);
    lblLink->setTextFormat(Qt::RichText);
    product->addWidget(lblLink, 3, 0, 1, 4);
    product->setRowStretch(4, 1);
    infoPage->addWidget(Memo_Info);
    infoPage->addWidget(pnlProduct);
    PageControl1->addTab(infoPage, TranslateText("Info"));

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(TranslateText("Paste into Material Database"), this);
    Button_Import = new QPushButton(TranslateText("Import..."), this);
    Button_Export = new QPushButton(TranslateText("Export..."), this);
    Button_OK = new QPushButton(TranslateText("OK"), this);
    Button_Abort = new QPushButton(TranslateText("Abort"), this);
    Button_Help = MakeHelpButton(this, kHelpContext);
    buttons->addWidget(Button1);
    buttons->addWidget(Button_Import);
    buttons->addWidget(Button_Export);
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Abort);
    buttons->addWidget(Button_Help);
    layout->addLayout(buttons);
    Button_OK->setDefault(true);

    connect(ComboBox_Schichten, &QComboBox::activated, this, [this](int index) { ShowLayer(index); });
    connect(spbUserMat, &QToolButton::clicked, this, [this] { Unlock(); });
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Abort, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Import, &QPushButton::clicked, this, [this] { Import(); });
    connect(Button_Export, &QPushButton::clicked, this, [this] { Export(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (const TDB_Material* material = m_editing.CurrentMaterial();
            material != nullptr && pasteIntoDatabase)
            pasteIntoDatabase(*material);
    });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { StepPicture(-1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { StepPicture(1); });
    connect(btnFullSize, &QPushButton::toggled, this, [this] { ShowPicture(); });
    connect(btnExportPicture, &QPushButton::clicked, this, [this] {
        if (m_pictureIndex < 0 || Image_Picture->pixmap().isNull())
            return;
        const QString proposed
            = TranslateText("Material") + u'.' + QFileInfo(m_pictures[m_pictureIndex]).suffix();
        const QString name = QFileDialog::getSaveFileName(this, TranslateText("Export..."), proposed);
        if (!name.isEmpty())
            Image_Picture->pixmap().save(name);
    });
    connect(lblLink, &QLabel::linkActivated, this, [this] { OpenProductLink(); });
}

QString TForm_MaterialBearbeiten::DatabaseFolder() const
{
    if (const DatabaseConnection* db = CurrentDatabase(); db != nullptr && db->IsOpen())
        return QFileInfo(db->UserFile()).absolutePath();
    const QString file = CurrentGlobalSettings().databaseFile;
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

void TForm_MaterialBearbeiten::SetLayers(TlistaSchicht& layers, int index)
{
    setWindowTitle(TranslateText("Layer/Material Data"));
    m_editing.SetLayers(layers, index);
    ComboBox_Schichten->clear();
    for (int i = 0; i < m_editing.Working().Count(); ++i)
        ComboBox_Schichten->addItem(m_editing.Working().At(i)->Material.GetString(TDB_Material::fName));
    ShowLayer(m_editing.CurrentIndex());
    for (QPushButton* b : { Button_OK, Button_Abort, Button_Help })
        b->setVisible(true);
}

void TForm_MaterialBearbeiten::ShowLayer(int index)
{
    m_editing.SelectLayer(index);
    TSchicht* layer = m_editing.CurrentLayer();
    if (layer == nullptr)
        return;
    TDB_Material& material = layer->Material;
    const bool editable = m_editing.Editable();
    ComboBox_Schichten->setCurrentIndex(m_editing.CurrentIndex());

    // The material data panel works on one material: it is built anew for each layer shown and keeps the
    // selected function.
    const int function = m_panel != nullptr ? m_panel->SelectedFunction() : 1;
    delete m_panel;
    m_panel = nullptr;
    m_panelState = std::make_unique<MaterialPanelState>(material);
    m_panelState->UpdateHeatCapacityFlag();
    m_panel
        = new MaterialDataPanel(*m_panelState, editable, MaterialGraphVariant::LayerEditor(), m_panelHost);
    m_panelHost->layout()->addWidget(m_panel);
    m_panel->show();
    m_panel->SelectFunction(function);
    // Hidden while the material is locked, the table's buttons keep their room: Unlock shows them without
    // widening the window, which would move its right part (the Unlock button among it) from under the
    // pointer.
    for (QPushButton* b : { m_panel->Button_New(), m_panel->Button_Delete(), m_panel->Button_Copy(),
             m_panel->Button_Insert() }) {
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
        b->setVisible(editable);
    }

    Button1->setEnabled(CurrentGlobalSettings().databaseEditing && editable);
    Button_Import->setEnabled(!material.IsLocked());
    // A database material takes a file only once unlocked: the disabled button says so.
    Button_Import->setToolTip(material.IsLocked()
            ? TranslateText("Unlock the layer's material to import a material file into it.")
            : QString());
    Button_Export->setEnabled(true);

    Memo_Info->AttachData(&material, TDB_Material::fInfo);
    Memo_Info->SetEditable(true, !material.IsLocked());

    // Pictures and product panel: every layer shown starts from an empty picture, and the panel shows
    // again for a material with pictures or a maker.
    m_pictures = MaterialPictureFiles(
        DatabaseFolder(), material.GetLongInt(TDB_Material::fMaterialNr), DBLookups().CurrentLanguage);
    m_pictureIndex = m_pictures.isEmpty() ? -1 : 0;
    Image_Picture->clear();
    ShowPicture();
    const int maker = material.GetLongInt(TDB_Material::fManufacturerNr);
    pnlDates->setVisible(maker > 0);
    lblAdded->setText(TranslateText("Added to DB:") + u' '
        + DatabaseDateText(material.GetDouble(TDB_Material::fEntryDate)));
    lblUpdated->setText(TranslateText("Last update:") + u' '
        + DatabaseDateText(material.GetDouble(TDB_Material::fUpdateDate)));
    pnlProduct->setVisible(maker > 0 || !m_pictures.isEmpty());
    // The super-user, database-maintenance and database-editing switches are one: the connection's.
    if (const DatabaseConnection* db = CurrentDatabase(); db != nullptr && db->SuperUserMode()) {
        const QString caption = windowTitle();
        if (!caption.contains(QStringLiteral("DB_Id")))
            setWindowTitle(caption + QStringLiteral(" DB_Id=")
                + QString::number(material.GetLongInt(TDB_Material::fMaterialNr)));
    }
    ShowLogo();

    edit_Dicke->AttachData(layer, TSchicht::fThickness);
    const bool design = !material.GetString(TDB_Material::fDesignConductivity).trimmed().isEmpty();
    pnlLambdaDesign->setVisible(design);
    edit_LambdaDesign->AttachData(design ? &material : nullptr, TDB_Material::fDesignConductivity);
    edit_LambdaDesign->SetEditable(true, false);
    QPalette navy = edit_LambdaDesign->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 0x80));
    navy.setColor(QPalette::Base, palette().color(QPalette::Button));
    edit_LambdaDesign->setPalette(navy);

    spbUserMat->setChecked(editable);
}

void TForm_MaterialBearbeiten::ShowPicture()
{
    btnPrevious->setEnabled(m_pictureIndex > 0);
    btnNext->setEnabled(m_pictureIndex < int(m_pictures.size()) - 1);
    btnExportPicture->setEnabled(m_pictureIndex != -1);
    if (m_pictureIndex < 0)
        return;
    Image_Picture->clear();
    const QString file = QDir(DatabaseFolder()).filePath(m_pictures[m_pictureIndex]);
    QPixmap picture;
    if (!QFileInfo::exists(file) || !picture.load(file))
        return;
    Image_Picture->setScaledContents(btnFullSize->isChecked());
    Image_Picture->setPixmap(btnFullSize->isChecked()
            ? picture
            : picture.scaled(Image_Picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TForm_MaterialBearbeiten::StepPicture(int step)
{
    if (m_pictures.isEmpty())
        return;
    m_pictureIndex = std::clamp(m_pictureIndex + step, 0, int(m_pictures.size()) - 1);
    ShowPicture();
}

void TForm_MaterialBearbeiten::ShowLogo()
{
    const TDB_Material* material = m_editing.CurrentMaterial();
    Image_Logo->clear();
    const QString link = material->GetString(TDB_Material::fProductInfo);
    const QString file
        = QDir(DatabaseFolder())
              .filePath(QStringLiteral("C%1.gif").arg(material->GetLongInt(TDB_Material::fManufacturerNr)));
    QPixmap logo;
    if (material->GetLongInt(TDB_Material::fManufacturerNr) > 0 && QFileInfo::exists(file)
        && logo.load(file)) {
        const QRect geometry
            = LogoGeometry(logo.size(), pnlDates->geometry(), Image_Logo->x(), Image_Logo->height());
        if (geometry.isValid()) {
            Image_Logo->setFixedSize(geometry.size());
            Image_Logo->setPixmap(
                logo.scaled(geometry.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        Image_Logo->setToolTip(link);
        lblLink->hide();
        lblLink->setToolTip(QString());
        return;
    }
    lblLink->setVisible(!link.trimmed().isEmpty());
    lblLink->setToolTip(link);
}

void TForm_MaterialBearbeiten::OpenProductLink()
{
    const TDB_Material* material = m_editing.CurrentMaterial();
    if (material == nullptr || !openLink)
        return;
    // An imported file can set the link: only web addresses are opened.
    const QString link = material->GetString(TDB_Material::fProductInfo).trimmed();
    if (IsOpenableLink(link))
        openLink(link);
}

void TForm_MaterialBearbeiten::Unlock()
{
    spbUserMat->setChecked(true);
    if (!m_editing.Unlock())
        return;
    ComboBox_Schichten->setItemText(
        m_editing.CurrentIndex(), m_editing.CurrentMaterial()->GetString(TDB_Material::fName));
    Button_Import->setEnabled(true);
    Image_Picture->clear();
    ShowLayer(m_editing.CurrentIndex());
}

bool TForm_MaterialBearbeiten::Import()
{
    if (m_editing.CurrentMaterial() == nullptr || m_editing.CurrentMaterial()->IsLocked()
        || !chooseImportFile)
        return false;
    const QString file = chooseImportFile();
    if (file.isEmpty())
        return false;
    // The panel and the bound edits point into the material that the import replaces.
    edit_LambdaDesign->AttachData(nullptr);
    Memo_Info->AttachData(nullptr);
    QString error;
    const bool read = m_editing.Import(file, error);
    if (!read) {
        MessageInfo().Reset(this);
        MessageInfo().SetMessage(31, error, true);
        MessageInfo().Show();
    } else {
        ComboBox_Schichten->setItemText(
            m_editing.CurrentIndex(), m_editing.CurrentMaterial()->GetString(TDB_Material::fName));
    }
    ShowLayer(m_editing.CurrentIndex());
    return read;
}

bool TForm_MaterialBearbeiten::Export()
{
    const TDB_Material* material = m_editing.CurrentMaterial();
    if (material == nullptr || !chooseExportFile)
        return false;
    const QString file = chooseExportFile(CleanFileName(material->GetString(TDB_Material::fName)));
    if (file.isEmpty())
        return false;
    try {
        TDB_Material::SaveToXMLFile(*material, file);
    } catch (const std::exception& e) {
        MessageInfo().Reset(this);
        MessageInfo().SetMessage(31, QString::fromUtf8(e.what()), true);
        MessageInfo().Show();
        return false;
    }
    return true;
}

bool TForm_MaterialBearbeiten::MayDiscard()
{
    return !m_editing.IsChanged() || ConfirmDiscardChanges(this);
}

void TForm_MaterialBearbeiten::accept()
{
    // The modified flag is set only for a change; OK without one leaves the project's state as it was.
    if (m_editing.CopyBack() && markProjectModified)
        markProjectModified();
    QDialog::accept();
}

void TForm_MaterialBearbeiten::reject()
{
    if (MayDiscard())
        QDialog::reject();
}

bool EditLayerMaterials(TlistaSchicht& layers, int index, QWidget* parent)
{
    TForm_MaterialBearbeiten form(parent);
    form.SetLayers(layers, index);
    return form.exec() == QDialog::Accepted;
}
