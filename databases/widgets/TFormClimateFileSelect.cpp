// SPDX-License-Identifier: MIT
// "Select Climate File": map page, user-file page, the close query and the sidecar.
#include "TFormClimateFileSelect.h"

#include "ClimateFileType.h"
#include "ClimateMessageTexts.h"
#include "Curves.h"
#include "FieldKind.h"
#include "GlobalSettings.h"
#include "MessageHost.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TDBClimate.h"
#include "TPQTable.h"
#include "TPictureEdit.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "ValidatingEdits.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The form constructed last, or null when there is none. The constructor sets it and the
// destructor clears it, but not when a newer form has taken its place.
TFormClimateFileSelect* g_current = nullptr;

constexpr int kAngle = 43; // quantity of the geographic angles
constexpr int kHeight = 18; // quantity of the height above sea level
// Used both for the painted dot and for the hot area SelectMap registers, so a change here alters
// the picture and the click target together.
constexpr int kMarkerRadius = 5; // [screen px]
// The 4 px pen around radius 8 covers radii 6 to 10, while a dot of radius 5 with its 2 px pen
// ends at 6, so the red ring starts just where the dot stops.
constexpr int kSelectionRadius = 8; // [screen px]

const QString kCaption = QStringLiteral("VELM");

// The marker colour of a location by the kind class of its files.
QColor KindColour(int fileKind)
{
    switch (fileKind) {
    case -1:
        return QColor(0xFF, 0xFF, 0xFF);
    case 1:
        return QColor(0xFF, 0xFF, 0x00);
    case 2:
        return QColor(0x00, 0xFF, 0x00);
    case 3:
        return QColor(0x00, 0xFF, 0xFF);
    case 4:
        return QColor(0xFF, 0x84, 0x00);
    // Kind 0, a location without files, falls in here together with every number not listed above.
    default:
        return QColor(0x80, 0x80, 0x80);
    }
}

// Without a settings service the function-local static stands in. It lives until the program ends,
// so the returned reference stays valid and a default map set on it can be read back by the next
// form.
IClimateConfig& Config()
{
    static TClimateConfigImpl fallback;
    ClimateSettingsServices* services = CurrentClimateSettings();
    return services ? static_cast<IClimateConfig&>(services->Config()) : fallback;
}

// Takes the height in metres, converts it when IP units are active and rounds to a whole number:
// 519.6 in SI gives "520". The C locale keeps the text independent of the system's number format.
QString HeightText(double metres)
{
    const double value = IsIPUnits() ? ConvertUnits(kHeight, false, metres) : metres;
    return QLocale::c().toString(value, 'f', 0);
}

} // namespace

// Runs the form modally. The side is written by StoreChoice alone, so after a cancel it is as it
// was; the default map is still remembered, because done() does that for either result.
bool SelectClimateFile(TClimateImpl& climate, QWidget* parent)
{
    ClimateSettingsServices* services = CurrentClimateSettings();
    // Declared ahead of the form so that it is destroyed after it: the form works with a reference
    // to the connector.
    TClimateDataConnector local;
    TFormClimateFileSelect form(climate, services ? services->Connector() : local, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The choice is read from the form's widgets, so it has to be stored before the form goes out
    // of scope.
    form.StoreChoice();
    return true;
}

TFormClimateFileSelect::TFormClimateFileSelect(
    TClimateImpl& climate, TClimateDataConnector& connector, QWidget* parent)
    : QDialog(parent)
    , m_climate(climate)
    , m_connector(connector)
{
    g_current = this;
    setObjectName(QStringLiteral("TFormClimateFileSelect"));
    setWindowTitle(TranslateText("Select Climate File"));
    // BrowseClick asks for a file through this replaceable function. An empty function or an empty
    // answer counts as a cancelled dialog.
    askOpenFileName = [this](const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(this, TranslateText("Select Climate File"), start, filter);
    };
    // Creates the widgets that all the steps below fill, so it has to come first.
    BuildControls();

    // 1. The maps, and the default map (map 0 when the default lies beyond the last map).
    const TDBClimate& tree = CurrentDBClimate();
    for (const TDBClimateMap& map : tree.Maps)
        m_coxMap->addItem(map.Name);
    const int defaultMap = Config().GetDefaultMap();
    int mapIndex = tree.FindMap(defaultMap > int(tree.Maps.size()) - 1 ? 0 : defaultMap);
    // FindMap may find nothing; then the first map is shown. With an empty tree the index stays
    // negative and SelectMap leaves the page blank.
    if (mapIndex < 0 && !tree.Maps.empty())
        mapIndex = 0;
    SelectMap(mapIndex);

    // 2. The side's catalogue file with its map view.
    int map = 0, location = 0, file = 0;
    if (tree.FindFile(m_climate.GetClimateFileID(), map, location, file)) {
        // The order matters. SelectMap resets the view, so zoom and origin are restored after it;
        // SelectLocation picks the location's first file, so SelectFile has to follow to bring
        // back the stored one.
        SelectMap(map);
        // A stored zoom of 0 or less, as when no view was saved, becomes 1.0.
        m_map->SetZoomFactor(m_climate.GetMapZoom() > 0 ? m_climate.GetMapZoom() : 1.0);
        m_map->SetViewOrigin(QPoint(m_climate.GetMapX(), m_climate.GetMapY()));
        SelectLocation(location);
        SelectFile(file);
    }

    // 3. The page of the select type; the user's path. For a catalogue choice that path is the catalogue
    // file's own place, shown on the user page but no file of the user's.
    m_userPath = m_climate.GetClimateFileName();
    // The side's present path counts as already taken, so CloseQuery reads it again only after it
    // has been changed.
    m_takenPath = m_userPath;
    m_storedUserPath = m_climate.GetUserClimateFileName();
    // Stays empty when the side uses a user file; the comparisons in TakeBackUserFile and
    // StoreChoice then do not apply.
    if (m_climate.GetClimateSelectTypeID() != 1)
        m_catalogPath = m_userPath;
    m_edtFileName->setText(ShortenedPath(m_userPath));
    m_edtFileName->setToolTip(m_userPath);
    SetPage(m_climate.GetClimateSelectTypeID() == 1 ? 1 : 0);
    // An existing user file shows its site values at once, so that OK can keep them.
    if (Page() == 1 && !m_userPath.isEmpty())
        ReadUserFile(m_userPath, false);
}

TFormClimateFileSelect::~TFormClimateFileSelect()
{
    // The user-file switch lies outside the form. Left on, the connector would go on treating
    // files as user files after the form is gone. A newer form's pointer and switch are left
    // alone.
    if (g_current == this) {
        g_current = nullptr;
        SetClimateFileSelectionUsesUserFile(false);
    }
}

TFormClimateFileSelect* TFormClimateFileSelect::Current()
{
    return g_current;
}

// Builds both pages and the buttons and connects the signals at the end. The pages are added in
// the order map, user file, which fixes the indexes 0 and 1 that SetPage, Page and StoreChoice
// rely on.
void TFormClimateFileSelect::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    m_rbtMap = new QRadioButton(TranslateText("Select from map"), this);
    m_rbtMap->setObjectName(QStringLiteral("rbtMap"));
    m_rbtUser = new QRadioButton(TranslateText("User defined Climate File"), this);
    m_rbtUser->setObjectName(QStringLiteral("rbtUserFile"));
    choices->addWidget(m_rbtMap);
    choices->addWidget(m_rbtUser);
    choices->addStretch();
    layout->addLayout(choices);

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    // Map page: map list and picture on the left; locations, files, values and remarks on the right.
    auto* mapPage = new QWidget(m_pages);
    auto* mapLayout = new QHBoxLayout(mapPage);
    auto* left = new QVBoxLayout;
    m_coxMap = new QComboBox(mapPage);
    m_coxMap->setObjectName(QStringLiteral("coxMap"));
    left->addWidget(m_coxMap);
    m_map = new TPictureEdit(mapPage);
    m_map->setObjectName(QStringLiteral("pieMap"));
    m_map->SetScale(true);
    m_map->SetZoomEnabled(true);
    m_map->setMinimumSize(413, 500);
    m_map->installEventFilter(this);
    left->addWidget(m_map, 1);
    mapLayout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(TranslateText("Location"), mapPage));
    m_lbxLocations = new QListWidget(mapPage);
    m_lbxLocations->setObjectName(QStringLiteral("lbxLocations"));
    right->addWidget(m_lbxLocations, 2);
    auto* values = new QGridLayout;
    const QString angleUnit = PQUnitText(kAngle, GetUnitSystem(), true);
    const QString captions[] = {
        TranslateText("Geographic Longitude") + QLatin1Char(' ') + angleUnit + QLatin1Char(':'),
        TranslateText("Geographic Latitude") + QLatin1Char(' ') + angleUnit + QLatin1Char(':'),
        TranslateText("Height AMSL") + QLatin1Char(' ') + PQUnitText(kHeight, GetUnitSystem(), true)
            + QLatin1Char(':'),
        TranslateText(QStringLiteral("Time Zone [hours from UTC]")) + QLatin1Char(':'),
    };
    // The rows run longitude, latitude, height, time zone; SelectLocation writes its values by the
    // same indexes. A "-" stands for no location.
    for (int i = 0; i < 4; ++i) {
        m_locationCaptions[size_t(i)] = new QLabel(captions[i], mapPage);
        m_locationValues[size_t(i)] = new QLabel(QStringLiteral("-"), mapPage);
        values->addWidget(m_locationCaptions[size_t(i)], i, 0);
        values->addWidget(m_locationValues[size_t(i)], i, 1);
    }
    right->addLayout(values);
    right->addWidget(new QLabel(TranslateText("Climate Files"), mapPage));
    m_lbxFiles = new QListWidget(mapPage);
    m_lbxFiles->setObjectName(QStringLiteral("lbxFiles"));
    right->addWidget(m_lbxFiles, 1);
    right->addWidget(new QLabel(TranslateText("Remarks"), mapPage));
    m_memRemarks = new QPlainTextEdit(mapPage);
    m_memRemarks->setObjectName(QStringLiteral("memRemarks"));
    m_memRemarks->setReadOnly(true);
    right->addWidget(m_memRemarks, 1);
    mapLayout->addLayout(right, 1);
    m_pages->addWidget(mapPage);

    // User-file page: the path with "Browse..." and the four site values.
    auto* userPage = new QWidget(m_pages);
    auto* userLayout = new QGridLayout(userPage);
    userLayout->addWidget(new QLabel(TranslateText("Climate File"), userPage), 0, 0);
    m_edtFileName = new QLineEdit(userPage);
    m_edtFileName->setObjectName(QStringLiteral("edtFileName"));
    MarkFieldKind(m_edtFileName, PlainFieldKind::FilePath);
    m_edtFileName->setMinimumWidth(360);
    // The filter swaps the shortened path for the whole one while the edit has the focus.
    m_edtFileName->installEventFilter(this);
    userLayout->addWidget(m_edtFileName, 0, 1);
    m_btnBrowse = new QPushButton(TranslateText("Browse..."), userPage);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    userLayout->addWidget(m_btnBrowse, 0, 2);
    const QString siteCaptions[] = {
        TranslateText("Geographic Longitude") + QStringLiteral(" [°]:"),
        TranslateText("Geographic Latitude") + QStringLiteral(" [°]:"),
        // The height is shown in the current unit system, like the map page's.
        TranslateText("Height AMSL") + QLatin1Char(' ') + PQUnitText(kHeight, GetUnitSystem(), true)
            + QLatin1Char(':'),
        TranslateText(QStringLiteral("Time Zone [hours from UTC]")) + QLatin1Char(':'),
    };
    const char* editNames[] = { "wedLongitude", "wedLatitude", "wedHeight", "wedTimeZone" };
    // One index serves as the SiteValue, as the place in the captions, names, edits and labels,
    // and, plus one, as the grid row, since row 0 holds the path. The arrays above must keep the
    // enum's order.
    for (int i = 0; i < kSiteValueCount; ++i) {
        const SiteValue value = SiteValue(i);
        m_siteCaptions[size_t(i)] = new QLabel(siteCaptions[i], userPage);
        auto* edit = new TVELMEdit(userPage);
        edit->setObjectName(QLatin1String(editNames[i]));
        edit->SetEditType(TVELMEdit::etFloat);
        // A minus sign is accepted just where the value's range reaches below zero.
        edit->SetAllowNegativ(SiteValueEditRange(value).minimum < 0);
        edit->setToolTip(SiteValueHint(value));
        // Edits start hidden and ShowSiteValues reveals those the user may fill in. This
        // visibility is more than looks: validation and the sidecar use it to tell which values
        // were asked for.
        edit->setVisible(false);
        m_siteEdits[size_t(i)] = edit;
        m_siteLabels[size_t(i)] = new QLabel(QStringLiteral("-"), userPage);
        userLayout->addWidget(m_siteCaptions[size_t(i)], i + 1, 0);
        userLayout->addWidget(edit, i + 1, 1);
        userLayout->addWidget(m_siteLabels[size_t(i)], i + 1, 2);
    }
    userLayout->setRowStretch(kSiteValueCount + 1, 1);
    m_pages->addWidget(userPage);

    auto* buttons = new QHBoxLayout;
    m_btnHelp = new QPushButton(TranslateText("&Help"), this);
    m_btnOk = new QPushButton(TranslateText("OK"), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(TranslateText("Cancel"), this);
    buttons->addWidget(m_btnHelp);
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);

    connect(m_rbtMap, &QRadioButton::clicked, this, [this] { SetPage(0); });
    connect(m_rbtUser, &QRadioButton::clicked, this, [this] {
        // The page goes first: SetPage switches the connector to user files, and that must be in
        // force when ReadUserFile asks about the file.
        SetPage(1);
        ReadUserFile(m_userPath, false);
    });
    // The comparison ignores an index that is already shown, so the map is not rebuilt and its
    // view not reset for nothing.
    connect(m_coxMap, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index != m_mapIndex)
            SelectMap(index);
    });
    // The map reports a location's Number, not its row, hence the search. A state that matches no
    // location leaves the selection as it is.
    connect(m_map, &TPictureEdit::OnChangeState, this, [this](int state) {
        const TDBClimate& tree = CurrentDBClimate();
        if (m_mapIndex < 0)
            return;
        const auto& locations = tree.Maps[size_t(m_mapIndex)].Locations;
        for (size_t i = 0; i < locations.size(); ++i)
            if (locations[i].Number == state) {
                SelectLocation(int(i));
                return;
            }
    });
    connect(m_lbxLocations, &QListWidget::currentRowChanged, this, [this](int row) { SelectLocation(row); });
    connect(m_lbxFiles, &QListWidget::currentRowChanged, this, [this](int row) { SelectFile(row); });
    // textEdited reports typing but not setText, so the shortened path that the form itself puts
    // into the edit does not replace the real one here.
    connect(m_edtFileName, &QLineEdit::textEdited, this, [this](const QString& text) { m_userPath = text; });
    // Enter reads the file without messages. If it is refused, m_takenPath keeps the older path,
    // and the difference makes CloseQuery read the file again, this time with messages.
    connect(m_edtFileName, &QLineEdit::returnPressed, this, [this] { ReadUserFile(m_userPath, false); });
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { HelpClick(); });
    m_map->SetOnPaintState([this](TPictureEdit&, int, QImage& display) { PaintMarkers(display); });
}

void TFormClimateFileSelect::SetPage(int page)
{
    // Anything other than 1 means the map page.
    page = page == 1 ? 1 : 0;
    m_pages->setCurrentIndex(page);
    const QSignalBlocker blockMap(m_rbtMap);
    const QSignalBlocker blockUser(m_rbtUser);
    m_rbtMap->setChecked(page == 0);
    m_rbtUser->setChecked(page == 1);
    // The connector treats the file it is asked about as a user file while this page is chosen.
    SetClimateFileSelectionUsesUserFile(page == 1);
}

// 0 is the map page and 1 the user page; StoreChoice writes this number unchanged as the side's
// select type.
int TFormClimateFileSelect::Page() const
{
    return m_pages->currentIndex();
}

// Empties everything that belongs to the old map before the index is checked, so an index out of
// range ends in a blank page with m_mapIndex at -1. No location is selected afterwards.
void TFormClimateFileSelect::SelectMap(int index)
{
    const TDBClimate& tree = CurrentDBClimate();
    m_map->Clear();
    m_lbxLocations->clear();
    m_lbxFiles->clear();
    m_memRemarks->clear();
    for (QLabel* label : m_locationValues)
        label->setText(QStringLiteral("-"));
    if (index < 0 || index >= int(tree.Maps.size())) {
        m_mapIndex = -1;
        m_map->SetBackground(QImage());
        return;
    }
    m_mapIndex = index;
    {
        // The combo box is brought in line silently, as its change signal would call this method
        // again.
        const QSignalBlocker block(m_coxMap);
        m_coxMap->setCurrentIndex(index);
    }
    const TDBClimateMap& map = tree.Maps[size_t(index)];
    m_map->SetBackground(map.Picture());
    // Drops the zoom and origin of the map shown before. A caller that wants a stored view sets it
    // after this method.
    m_map->ResetView();
    // Holds to the end of the method, so that filling the list and clearing its row do not run
    // SelectLocation on a half-filled list.
    const QSignalBlocker block(m_lbxLocations);
    for (const TDBClimateLoc& location : map.Locations) {
        // The hot area carries the location's Number, the same value the map's state handler
        // searches for and SelectLocation passes to SetState.
        m_map->HotAreas().Add(std::make_unique<THotSegment>(
            location.Number, location.PosX, location.PosY, 0, kMarkerRadius, 0, 360, location.Name));
        m_lbxLocations->addItem(location.Name);
    }
    m_lbxLocations->setCurrentRow(-1);
    m_map->update();
}

// Rows equal indexes into Locations because SelectMap adds the names in that order; sorting the
// list would break this. The pointer leads into the current climate tree and is not owned. Null
// means no map or no row.
const TDBClimateLoc* TFormClimateFileSelect::SelectedLocation() const
{
    const TDBClimate& tree = CurrentDBClimate();
    const int row = m_lbxLocations->currentRow();
    if (m_mapIndex < 0 || row < 0 || row >= int(tree.Maps[size_t(m_mapIndex)].Locations.size()))
        return nullptr;
    return &tree.Maps[size_t(m_mapIndex)].Locations[size_t(row)];
}

// Reached from the list, from a click on the map and from the constructor. It brings list, map,
// values and files into step; -1 or a row that does not exist clears them.
void TFormClimateFileSelect::SelectLocation(int index)
{
    {
        const QSignalBlocker block(m_lbxLocations);
        m_lbxLocations->setCurrentRow(index);
    }
    m_lbxFiles->clear();
    m_memRemarks->clear();
    const TDBClimateLoc* location = SelectedLocation();
    if (!location) {
        m_map->HotAreas().SetSelected(-1);
        m_map->update();
        for (QLabel* label : m_locationValues)
            label->setText(QStringLiteral("-"));
        return;
    }
    {
        // Blocked because a state change reported by the map would lead through its handler back
        // into this method.
        const QSignalBlocker block(m_map);
        m_map->SetState(location->Number);
    }
    m_map->update();
    m_locationValues[0]->setText(FormatCoordinate(true, location->Longitude));
    m_locationValues[1]->setText(FormatCoordinate(false, location->Latitude));
    m_locationValues[2]->setText(HeightText(location->Height));
    m_locationValues[3]->setText(QLocale::c().toString(location->UTCOffset, 'f', 1));
    {
        const QSignalBlocker block(m_lbxFiles);
        for (const TDBClimateFile& file : location->Files)
            m_lbxFiles->addItem(file.Name);
    }
    // The first file is preselected. A location without files passes -1, which clears the remarks
    // and later makes CloseQuery ask whether to go on.
    SelectFile(location->Files.empty() ? -1 : 0);
}

// The list's current row is the only record of the chosen file: CloseQuery and StoreChoice read it
// from there. An index outside the location's files just clears the remarks.
void TFormClimateFileSelect::SelectFile(int index)
{
    {
        const QSignalBlocker block(m_lbxFiles);
        m_lbxFiles->setCurrentRow(index);
    }
    const TDBClimateLoc* location = SelectedLocation();
    if (location && index >= 0 && index < int(location->Files.size()))
        m_memRemarks->setPlainText(location->Files[size_t(index)].Comment);
    else
        m_memRemarks->clear();
}

void TFormClimateFileSelect::PaintMarkers(QImage& display)
{
    if (m_mapIndex < 0)
        return;
    const TDBClimateMap& map = CurrentDBClimate().Maps[size_t(m_mapIndex)];
    QPainter painter(&display);
    painter.setRenderHint(QPainter::Antialiasing);
    // Locations without files first, the others drawn over them.
    for (int pass = 0; pass < 2; ++pass) {
        for (const TDBClimateLoc& location : map.Locations) {
            // Pass 0 lets kind 0 through and pass 1 the rest. For kind 3, pass 0 compares false
            // with true and skips it, and pass 1 compares false with false and draws it.
            if ((location.FileKind == 0) != (pass == 0))
                continue;
            // Positions are stored in picture pixels and converted at each paint, so the dots
            // follow zoom and scrolling while their radius stays the same.
            const QPoint centre = m_map->PictureToClient(QPointF(location.PosX, location.PosY));
            painter.setPen(QPen(Qt::black, 2));
            painter.setBrush(KindColour(location.FileKind));
            painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
        }
    }
    // Drawn after both passes so that no neighbouring dot covers the ring.
    if (const TDBClimateLoc* selected = SelectedLocation()) {
        const QPoint centre = m_map->PictureToClient(QPointF(selected->PosX, selected->PosY));
        painter.setPen(QPen(Qt::red, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, kSelectionRadius, kSelectionRadius);
    }
}

QString TFormClimateFileSelect::ShortenedPath(const QString& path) const
{
    const QFontMetrics metrics(m_edtFileName->font());
    // 8 px of the edit's width are held back and at least 40 px assumed: an edit 200 px wide
    // measures against 192, one 30 px wide against 40 instead of 22.
    const int width = std::max(40, m_edtFileName->width() - 8);
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // Leading folders give way to "..." one by one; the file name itself always stays.
    QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
    // "C:/data/site/a.epw" is tried as ".../data/site/a.epw", then ".../site/a.epw", then
    // ".../a.epw". The last is returned even if it is still too wide. The result is for display
    // and cannot be opened as a path.
    while (parts.size() > 1) {
        parts.removeFirst();
        const QString candidate = QStringLiteral(".../") + parts.join(QLatin1Char('/'));
        if (metrics.horizontalAdvance(candidate) <= width || parts.size() == 1)
            return candidate;
    }
    // Reached when the path has no folder part to drop; the bare name is shown at full length.
    return path;
}

// Shows the path, asks the library for the file's facts and fills the site values; true when the
// library took the file. With fromBrowse set, messages appear and a refusal brings the former file
// back. Without it a refusal is silent and leaves the refused path in m_userPath.
bool TFormClimateFileSelect::ReadUserFile(const QString& path, bool fromBrowse)
{
    // Kept in a local because the next line overwrites the member and a refusal needs the old
    // path.
    const QString previous = m_userPath;
    m_userPath = path;
    // A focused edit must hold the whole path: when it loses the focus, eventFilter takes its text
    // as the path, and a shortened ".../a.epw" would replace the real one.
    m_edtFileName->setText(m_edtFileName->hasFocus() ? path : ShortenedPath(path));
    m_edtFileName->setToolTip(path);
    // Clears what the former file showed. Edits left visible would be validated and written to the
    // new file's sidecar.
    for (int i = 0; i < kSiteValueCount; ++i) {
        m_siteEdits[size_t(i)]->setVisible(false);
        m_siteLabels[size_t(i)]->setVisible(true);
        m_siteLabels[size_t(i)]->setText(QStringLiteral("-"));
    }
    ClimateFileFacts facts;
    try {
        facts = ClimateFileInfo(path, m_connector);
    } catch (const ClimateError& error) {
        if (fromBrowse) {
            ShowMessageBox(this, error.Text(), kCaption, MessageStyle::Ok | MessageStyle::IconWarning);
            TakeBackUserFile(previous);
        }
        return false;
    } catch (const std::exception& error) {
        if (fromBrowse) {
            ShowMessageBox(this, QString::fromUtf8(error.what()), kCaption,
                MessageStyle::Ok | MessageStyle::IconWarning);
            TakeBackUserFile(previous);
        }
        return false;
    }
    // Set once the library has accepted the file. CloseQuery compares it with m_userPath to find a
    // path that has not been taken yet.
    m_takenPath = path;
    if (fromBrowse) {
        // 8760 is 365 times 24, the hours of a common year, so a leap year's 8784 hours bring up
        // the message too. It is a note and the file stays chosen.
        if (facts.maxHours > 8760)
            ShowMessageBox(this, TranslateText("Select climate file contains data for more than one year"),
                kCaption, MessageStyle::Ok | MessageStyle::IconInformation);
        if (ClimateFileType(path.toUtf8().toStdString()) == ClimateFileIwc)
            ShowMessageBox(this, TranslateText("Note: Rain is not supported for this climate file"), kCaption,
                MessageStyle::Ok | MessageStyle::IconInformation);
    }
    // For a file that was accepted but not opened the labels keep their "-" and no edit appears.
    if (facts.opened)
        ShowSiteValues(facts);
    // This text comes with a file that was taken, so it is shown as a warning and the result is
    // still true.
    if (fromBrowse && !facts.errorText.isEmpty())
        ShowMessageBox(this, facts.errorText, kCaption, MessageStyle::Ok | MessageStyle::IconWarning);
    return true;
}

void TFormClimateFileSelect::TakeBackUserFile(const QString& previous)
{
    // A file the library refused is no choice: OK must not make it the case's climate. The file chosen
    // before comes back, or none. Where that was the catalogue file of the case's map choice, the map page
    // comes back with it: OK then keeps the catalogue choice the case holds, not its file as a user file.
    if (!previous.isEmpty() && previous == m_catalogPath) {
        m_userPath = previous;
        // The edit shows the whole path while it has the focus (Enter pressed in it): leaving it takes its
        // text as the path.
        m_edtFileName->setText(m_edtFileName->hasFocus() ? previous : ShortenedPath(previous));
        m_edtFileName->setToolTip(previous);
        SetPage(0);
        return;
    }
    if (!previous.isEmpty()) {
        // Read silently: a refusal of the former file then neither shows a second message nor
        // calls this method again.
        ReadUserFile(previous, false);
        return;
    }
    // With the path empty, CloseQuery reports that no file is selected and keeps the form open.
    m_userPath.clear();
    m_edtFileName->clear();
    m_edtFileName->setToolTip(QString());
}

void TFormClimateFileSelect::ShowSiteValues(const ClimateFileFacts& facts)
{
    const double values[] = { facts.longitude, facts.latitude, facts.height, facts.timeZone };
    for (int i = 0; i < kSiteValueCount; ++i) {
        // The flags are shifted by one against the site values: height has index 2 and uses
        // flags[3]. A set flag shows the edit, a clear one the read-only label.
        const bool editable = facts.flags[size_t(i + 1)];
        m_siteEdits[size_t(i)]->setVisible(editable);
        m_siteLabels[size_t(i)]->setVisible(!editable);
        if (editable) {
            m_siteEdits[size_t(i)]->setText(FormatGeneral(values[i], 6, 2));
            continue;
        }
        QString text;
        switch (SiteValue(i)) {
        case SiteValue::Longitude:
            text = FormatCoordinate(true, values[i]);
            break;
        case SiteValue::Latitude:
            text = FormatCoordinate(false, values[i]);
            break;
        case SiteValue::Height:
            text = HeightText(values[i]);
            break;
        case SiteValue::TimeZone:
            text = QLocale::c().toString(values[i], 'f', 1);
            break;
        }
        m_siteLabels[size_t(i)]->setText(text);
    }
}

void TFormClimateFileSelect::BrowseClick()
{
    const QString filter = ClimateFileFilter(m_climate.GetClimateTypeID() != 0);
    // The dialog starts from the whole path in m_userPath, not from the shortened text in the
    // edit.
    const QString chosen = askOpenFileName ? askOpenFileName(m_userPath, filter) : QString();
    if (chosen.isEmpty())
        return;
    ReadUserFile(chosen, true);
}

SiteEdits TFormClimateFileSelect::CurrentSiteEdits() const
{
    SiteEdits edits;
    for (int i = 0; i < kSiteValueCount; ++i) {
        // Asks whether the edit would be visible if its page were, so the answer also holds while
        // the map page is in front; isVisible would then report false for each edit.
        edits[size_t(i)].visible = m_siteEdits[size_t(i)]->isVisibleTo(m_pages->widget(1));
        edits[size_t(i)].text = m_siteEdits[size_t(i)]->text();
    }
    return edits;
}

// Decides whether OK may close the form; accept calls it, cancelling does not. On the user page it
// takes a path not yet read, checks the site values and writes them to the sidecar. On the map
// page it asks back when a location has no file selected.
bool TFormClimateFileSelect::CloseQuery()
{
    if (Page() == 1) {
        // No file taken (the one browsed for was refused): OK would make "no file" the case's climate.
        if (m_userPath.trimmed().isEmpty()) {
            ShowMessageBox(this, ClimateText(ClimateMessage::NoClimateFileSelected), kCaption,
                MessageStyle::Ok | MessageStyle::IconError, UserFileHelpContext);
            return false;
        }
        // A path typed into the edit (or one Enter read without a word) that the library has not taken yet:
        // read as "Browse..." reads a file. A refusal is said, the choice held before comes back and the form
        // stays open, so that OK never makes a file the library refuses the case's climate. A file taken that
        // lacks site values keeps the form open for them.
        if (m_userPath != m_takenPath) {
            // A copy is needed: ReadUserFile takes its path by reference, and the next line
            // changes m_userPath.
            const QString typed = m_userPath;
            m_userPath = m_takenPath; // what a refusal brings back
            if (!ReadUserFile(typed, true))
                return false;
            const SiteEdits shown = CurrentSiteEdits();
            if (std::any_of(shown.begin(), shown.end(), [](const SiteEdit& e) { return e.visible; }))
                return false;
        }
        const SiteEdits edits = CurrentSiteEdits();
        const QStringList failing = InvalidSiteValues(edits);
        if (!failing.isEmpty()) {
            ShowMessageBox(this, InvalidSiteValuesMessage(failing), kCaption,
                MessageStyle::Ok | MessageStyle::IconError, UserFileHelpContext);
            return false;
        }
        const bool anyShown
            = std::any_of(edits.begin(), edits.end(), [](const SiteEdit& e) { return e.visible; });
        // The sidecar is written just when there are values the user could enter and the path
        // names an existing file.
        if (anyShown && QFileInfo(m_userPath).isFile()) {
            GeoDataSidecar sidecar(m_userPath);
            QString error;
            // Loaded before the values are put in, and saved only if that worked, so a sidecar
            // that cannot be read is not overwritten. Either step leaves its reason in error.
            bool written = sidecar.Load(error);
            if (written) {
                sidecar.UpdateSiteValues(edits);
                written = sidecar.Save(error);
            }
            if (!written) {
                const int answer = ShowMessageBox(this,
                    error + QLatin1Char('\n') + TranslateText("Ignore") + QLatin1Char('?'), kCaption,
                    MessageStyle::YesNo | MessageStyle::IconWarning, UserFileHelpContext);
                // Yes closes the form although the site values were not saved; any other answer
                // keeps it open.
                if (answer != MessageAnswer::Yes)
                    return false;
            }
        }
        return true;
    }
    const TDBClimateLoc* location = SelectedLocation();
    // With no location selected nothing is asked, and StoreChoice stores file number 0.
    if (location && m_lbxFiles->currentRow() < 0) {
        QString question;
        if (location->Files.empty())
            question = TranslateText(
                "No Climate File available for this Climate Location %s Do you want to continue anyway?");
        else if (location->Files.size() > 1)
            question = TranslateText(
                "Please select one of the available Climate Files %s Do you want to continue anyway?");
        // The question stays empty when the location has exactly one file and none is selected;
        // the form then closes without asking.
        if (!question.isEmpty()) {
            question.replace(QStringLiteral("%s"), QStringLiteral("\r\n"));
            if (ShowMessageBox(this, question, kCaption, MessageStyle::YesNo | MessageStyle::IconQuestion)
                != MessageAnswer::Yes) {
                m_lbxFiles->setFocus();
                return false;
            }
        }
    }
    return true;
}

// A failed query returns before the base class is reached, so the form stays open with its
// contents. Otherwise QDialog::accept ends in done().
void TFormClimateFileSelect::accept()
{
    if (!CloseQuery())
        return;
    QDialog::accept();
}

void TFormClimateFileSelect::StoreChoice()
{
    m_climate.SetClimateSelectTypeID(Page());
    // With the map chosen, the catalogue file's place that the user page showed is not stored as the user's
    // file: the case keeps the name it held, and its project no place of the program's installation.
    const bool catalogPathShown = Page() == 0 && !m_catalogPath.isEmpty() && m_userPath == m_catalogPath;
    m_climate.SetClimateFileName(catalogPathShown ? m_storedUserPath : m_userPath);
    // The catalogue file is stored whichever page is in front, so a selection on the map page is
    // kept beside a user file.
    const TDBClimateLoc* location = SelectedLocation();
    const int row = m_lbxFiles->currentRow();
    const bool fileChosen = location && row >= 0 && row < int(location->Files.size());
    // 0 stands for no catalogue file.
    m_climate.SetClimateFileID(fileChosen ? location->Files[size_t(row)].Number : 0);
    // The view is saved together with a file, matching the constructor, which restores it only
    // when the stored file is found. Without a file the side keeps its former view values.
    if (fileChosen) {
        m_climate.SetMapX(m_map->ViewOrigin().x());
        m_climate.SetMapY(m_map->ViewOrigin().y());
        m_climate.SetMapZoom(m_map->ZoomFactor());
    }
}

void TFormClimateFileSelect::HelpClick()
{
    Config().ShowHelp(Page() == 0 ? 1 : 2);
}

bool TFormClimateFileSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edtFileName) {
        if (event->type() == QEvent::FocusIn)
            m_edtFileName->setText(m_userPath);
        else if (event->type() == QEvent::FocusOut) {
            // While focused the edit holds the whole path, so its text can be taken as the path
            // before the shortened form replaces it.
            m_userPath = m_edtFileName->text();
            m_edtFileName->setText(ShortenedPath(m_userPath));
            m_edtFileName->setToolTip(m_userPath);
        }
    } else if (watched == m_map && event->type() == QEvent::MouseButtonPress
        && CurrentGlobalSettings().superUserMode == 2) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The click is converted from widget to picture pixels, the system in which the locations'
        // PosX and PosY are given, so the title shows numbers that fit them at any zoom.
        const QPoint pixel = m_map->ClientToPicture(mouse->position().toPoint());
        setWindowTitle(QStringLiteral("Original Pixel-Position on Map:     X = %1;     Y = %2")
                           .arg(pixel.x())
                           .arg(pixel.y()));
    }
    // The event is passed on in every case, so the edit and the map still handle it themselves.
    return QDialog::eventFilter(watched, event);
}

void TFormClimateFileSelect::done(int result)
{
    // The map last looked at opens first next time, whichever way the form closes.
    if (m_mapIndex >= 0)
        Config().SetDefaultMap(CurrentDBClimate().Maps[size_t(m_mapIndex)].Number);
    QDialog::done(result);
}
