// SPDX-License-Identifier: MIT
// The initial-profile file dialog.
#include "TForm_IniFiles.h"

#include "BoundEdits.h"
#include "FieldKind.h"
#include "InputDialogSupport.h"
#include "TInfo.h"
#include "TIterObjekt.h"
#include "TLS_Typ.h"
#include "TextTranslation.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListView>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

QString ResolveProfileName(const QString& folder, const QString& text)
{
    if (QDir::isAbsolutePath(text))
        return text;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + text;
    return folder + QLatin1Char('/') + text;
}

TForm_IniFiles::TForm_IniFiles(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(TranslateText(QStringLiteral("File : Initial Profile")));
    auto* layout = new QGridLayout(this);

    auto* nameCaption = new QLabel(TranslateText(QStringLiteral("File Name")), this);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("Label_FileName"));
    layout->addWidget(nameCaption, 0, 0);
    layout->addWidget(m_nameLabel, 0, 1, 1, 3);

    auto* chart = new QChart;
    chart->legend()->hide();
    m_series = new QLineSeries;
    chart->addSeries(m_series);
    m_axisX = new QValueAxis;
    m_axisY = new QValueAxis;
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    m_chartView = new QChartView(chart, this); // takes the chart
    m_chartView->setMinimumSize(420, 260);
    layout->addWidget(m_chartView, 1, 0, 1, 4);
    // Queued: the chart lays itself out again only after its plot area's signal has returned, so a size
    // changed from within the signal would not reach it.
    connect(
        chart, &QChart::plotAreaChanged, this, [this] { FitAxisTitles(); }, Qt::QueuedConnection);

    layout->addWidget(new QLabel(TranslateText(QStringLiteral("File Name:")), this), 2, 0);
    m_edit = new QLineEdit(QStringLiteral("*.*"), this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    MarkFieldKind(m_edit, PlainFieldKind::FilePath);
    layout->addWidget(m_edit, 3, 0, 1, 2);

    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDot);
    m_dirList = new QListView(this);
    m_dirList->setModel(m_dirModel);
    layout->addWidget(m_dirList, 4, 2, 1, 2);

    m_fileModel = new QFileSystemModel(this);
    m_fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_fileList = new QListView(this);
    m_fileList->setObjectName(QStringLiteral("FileListBox1"));
    m_fileList->setModel(m_fileModel);
    layout->addWidget(m_fileList, 4, 0, 1, 2);

    m_drives = new QComboBox(this);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            m_drives->addItem(volume.rootPath());
    layout->addWidget(m_drives, 5, 2, 1, 2);

    m_units = new TRadioG(this);
    m_units->setTitle(TranslateText(QStringLiteral("Units")));
    m_units->SetItems({ QStringLiteral("SI"), QStringLiteral("IP") });
    m_units->SetColumns(2);
    m_units->setEnabled(true);
    layout->addWidget(m_units, 5, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(TranslateText(QStringLiteral("OK")), this);
    auto* abort = new QPushButton(TranslateText(QStringLiteral("Abort")), this);
    m_help = new QPushButton(TranslateText(QStringLiteral("&Help")), this);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(abort);
    buttons->addWidget(m_help);
    layout->addLayout(buttons, 6, 0, 1, 4);

    connect(m_ok, &QPushButton::clicked, this, &TForm_IniFiles::accept);
    connect(abort, &QPushButton::clicked, this, &TForm_IniFiles::reject);
    connect(m_help, &QPushButton::clicked, this, [this] { OpenContextHelp(m_helpContext); });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(m_units, &TRadioG::ItemClicked, this, [this] { RadioGroup1Click(); });
    connect(m_fileList, &QListView::clicked, this,
        [this](const QModelIndex& index) { m_edit->setText(m_fileModel->filePath(index)); });
    connect(m_dirList, &QListView::doubleClicked, this,
        [this](const QModelIndex& index) { SetFolder(m_dirModel->filePath(index)); });
    connect(
        m_drives, &QComboBox::activated, this, [this](int index) { SetFolder(m_drives->itemText(index)); });
    SetFolder(QDir::currentPath());
}

void TForm_IniFiles::SetFolder(const QString& folder)
{
    m_folder = QDir::cleanPath(folder);
    m_dirList->setRootIndex(m_dirModel->setRootPath(m_folder));
    m_fileList->setRootIndex(m_fileModel->setRootPath(m_folder));
}

void TForm_IniFiles::Setup(int kind, TLS_Typ* record, int unitsIndex, const QString& currentName)
{
    m_kind = kind;
    m_record = record;
    m_unitsIndex = unitsIndex;
    m_initialUnits = record ? record->GetSmallInt(unitsIndex) : 0;
    m_initialName = currentName;
    {
        const QSignalBlocker block(m_units);
        m_units->SetItemIndex(m_initialUnits == 1 ? 1 : 0);
    }
    m_shownName = currentName;
    m_nameLabel->setText(currentName);
    const QFileInfo info(currentName);
    if (!currentName.isEmpty() && info.absoluteDir().exists())
        SetFolder(info.absolutePath());
    if (kind == 0) {
        setWindowTitle(TranslateText(QStringLiteral("File : Initial Moisture")));
        m_helpContext = 1005;
    } else {
        setWindowTitle(TranslateText(QStringLiteral("File : Initial Temperature")));
        m_helpContext = 1004;
    }
    SetAxisTitles();
    PreviewProfile();
}

QString TForm_IniFiles::ShownName() const
{
    return m_shownName;
}

void TForm_IniFiles::Edit1Change()
{
    const QString full = ResolveProfileName(m_folder, m_edit->text());
    if (QFileInfo(full).isFile()) {
        m_shownName = full;
        m_nameLabel->setText(full);
        PreviewProfile();
    } else {
        m_shownName = QStringLiteral("?");
        m_nameLabel->setText(m_shownName);
        m_series->clear();
        m_valid = false;
    }
}

void TForm_IniFiles::RadioGroup1Click()
{
    SetAxisTitles();
    PreviewProfile();
}

void TForm_IniFiles::SetAxisTitles()
{
    const bool ip = m_units->ItemIndex() == 1;
    m_axisX->setTitleText(
        TranslateText(QStringLiteral("Distance")) + (ip ? QStringLiteral(" [in]") : QStringLiteral(" [m]")));
    if (m_kind == 1)
        m_axisY->setTitleText(TranslateText(QStringLiteral("Temperature"))
            + (ip ? QStringLiteral(" [°F]") : QStringLiteral(" [°C]")));
    else
        m_axisY->setTitleText(TranslateText(QStringLiteral("Water Content"))
            + (ip ? QStringLiteral(" [lb/ft³]") : QStringLiteral(" [kg/m³]")));
    FitAxisTitles();
}

void TForm_IniFiles::FitAxisTitles()
{
    // The chart cuts an axis title that is longer than its side of the plot area; the chart grows instead
    // (the dialog with it), so that the whole title shows, in any unit system and any translation.
    const QRectF plot = m_chartView->chart()->plotArea();
    if (plot.isEmpty())
        return;
    auto shortfall = [](const QValueAxis* axis, double room) {
        const QFontMetricsF metrics(axis->titleFont());
        // A little air at both ends, as the chart leaves some between the title and the plot's corners.
        const double needed = metrics.horizontalAdvance(axis->titleText()) + metrics.height();
        return static_cast<int>(std::ceil(needed - room));
    };
    const int taller = shortfall(m_axisY, plot.height());
    const int wider = shortfall(m_axisX, plot.width());
    if (taller > 0)
        m_chartView->setMinimumHeight(m_chartView->height() + taller);
    if (wider > 0)
        m_chartView->setMinimumWidth(m_chartView->width() + wider);
}

void TForm_IniFiles::PreviewProfile()
{
    m_series->clear();
    m_valid = false;
    if (!QFileInfo(m_shownName).isFile())
        return;
    const TIterObjekt profile(m_kind == 1, m_shownName, m_units->ItemIndex() == 1 ? 1 : 0);
    if (!profile.OK())
        return;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    for (int32_t i = 0; i < profile.PointCount(); ++i) {
        double x = 0, y = 0;
        profile.GetPoint(i, x, y);
        m_series->append(x, y);
        if (i == 0) {
            xMin = xMax = x;
            yMin = yMax = y;
        }
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    // An axis of zero span would hide the points; widen it a little.
    if (xMax <= xMin)
        xMax = xMin + 1;
    if (yMax <= yMin) {
        yMin -= 1;
        yMax += 1;
    }
    m_axisX->setRange(xMin, xMax);
    m_axisY->setRange(yMin, yMax);
    m_valid = true;
}

bool TForm_IniFiles::MayDiscard()
{
    const bool unchanged = m_shownName == m_initialName && m_units->ItemIndex() == m_initialUnits;
    return unchanged || ConfirmDiscardChanges(this);
}

void TForm_IniFiles::accept()
{
    if (!m_valid)
        return;
    if (m_record)
        m_record->SetSmallInt(m_unitsIndex, int16_t(m_units->ItemIndex() == 1 ? 1 : 0));
    m_closing = true;
    QDialog::accept();
}

void TForm_IniFiles::reject()
{
    if (!MayDiscard())
        return;
    m_closing = true;
    QDialog::reject();
}

void TForm_IniFiles::closeEvent(QCloseEvent* event)
{
    if (m_closing || MayDiscard()) {
        m_closing = true;
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}
