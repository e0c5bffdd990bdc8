// SPDX-License-Identifier: MIT
// The material browser's data and rules.
#include "MaterialBrowsing.h"

#include "DBLookups.h"
#include "DatabaseConnection.h"
#include "DatabaseTransaction.h"
#include "MaterialDescriptors.h"
#include "NumericText.h"
#include "TInfo.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QDir>
#include <QImageReader>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLengthQuantity = 0;

// The tables that hold a material's rows, dependent rows first and the material's own row last.
const char* const kMaterialTables[] = { "Material_Quantity", "Material_Materialfunction", "Material_Language",
    "Material_Thickness", "Material_Materialcatalogue", "Material_Datasource", "Material" };

// Exponent form with 3 significant digits and the exponent without leading zeros: 0 → "0.00E+0".
QString ExponentText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2E", value); // the C locale of a library: "." always
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(u'E');
    if (e < 0)
        return text;
    QString exponent = text.mid(e + 2);
    while (exponent.size() > 1 && exponent.front() == u'0')
        exponent.remove(0, 1);
    return text.left(e + 2) + exponent;
}

QString WithSystemSeparator(QString text)
{
    if (SystemDecimalComma())
        text.replace(u'.', u',');
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Rules

int DefaultDataSourceIndex(const LookupList& dataSources)
{
    const int second = FindObjectByField(2, 0, dataSources);
    if (second >= 0)
        return second;
    return dataSources.Count() > 0 ? 0 : -1;
}

std::vector<int> FilterCatalogues(const LookupList& catalogues, int32_t dataSource)
{
    std::vector<int> shown;
    for (int i = 0; i < catalogues.Count(); ++i) {
        const int32_t c = catalogues.Record(i)->GetLongInt(0);
        if (c == dataSource || dataSource < 0 || c < 0)
            shown.push_back(i);
    }
    return shown;
}

QString FormatGridNumber(double value, int quantityId)
{
    const bool ip = IsIPUnits();
    const double shown = ip ? ConvertUnits(quantityId, false, value) : value;
    if (shown > 1e8 || shown < 1e-6)
        return WithSystemSeparator(ExponentText(shown));
    return WithSystemSeparator(qstr::FloatToGeneralText(shown, ip ? 3 : 8));
}

LogoCell ArrangeLogoCell(int manufacturer, const QImage* picture, const QRect& cell)
{
    LogoCell result;
    if (manufacturer <= 0)
        return result;
    if (picture == nullptr || picture->isNull() || picture->width() <= 0 || picture->height() <= 0) {
        result.kind = LogoCell::Kind::Silver;
        result.target = cell;
        return result;
    }
    result.kind = LogoCell::Kind::Picture;
    int height = std::max(1, cell.height() - 2);
    int width = int(qint64(picture->width()) * height / picture->height());
    int top = cell.top() + 1;
    if (width > cell.width() - 2) {
        width = std::max(1, cell.width() - 2);
        height = int(qint64(picture->height()) * width / picture->width());
        top = cell.top() + (cell.height() - height) / 2;
    }
    const int left = cell.left() + (cell.width() - width) / 2;
    result.target = QRect(left, top, width, height);
    return result;
}

ManufacturerLogos::ManufacturerLogos(QString folder)
    : m_folder(std::move(folder))
{
}

const QImage* ManufacturerLogos::Logo(int manufacturer)
{
    if (manufacturer <= 0 || m_folder.isEmpty())
        return nullptr;
    auto found = m_cache.find(manufacturer);
    if (found == m_cache.end()) {
        QImageReader reader(QDir(m_folder).filePath(QStringLiteral("C%1.gif").arg(manufacturer)));
        reader.setDecideFormatFromContent(true);
        found = m_cache.insert(manufacturer, reader.read());
    }
    return found->isNull() ? nullptr : &found.value();
}

std::pair<QString, QString> SplitTitle(const QString& title)
{
    const qsizetype bracket = title.indexOf(u'[');
    if (bracket < 0)
        return { title, QString() };
    return { title.left(bracket).trimmed(), title.mid(bracket) };
}

ColumnLayout ArrangeColumns(
    const std::vector<std::pair<int, int>>& titleWidths, int baseRowHeight, int clientWidth, bool columnLines)
{
    ColumnLayout layout;
    const int h = baseRowHeight;
    layout.rowHeight = h * 3 / 2;
    layout.titleHeight = 2 * h;
    const int n = 2 + int(titleWidths.size());
    layout.widths.assign(size_t(n), 0);
    layout.widths[1] = 3 * h;
    for (size_t i = 0; i < titleWidths.size(); ++i)
        layout.widths[i + 2] = std::max(titleWidths[i].first, titleWidths[i].second) + 8;
    int sum = 0;
    for (int c = 1; c < n; ++c)
        sum += layout.widths[size_t(c)];
    if (columnLines)
        sum += n;
    const int c = clientWidth;
    layout.widths[0] = std::max(2 * c / n, (c - sum) * 2 / 3);
    const int rest = (c - sum - layout.widths[0]) / (n - 1);
    for (int column = 0; column < n; ++column)
        if (column != 1)
            layout.widths[size_t(column)] += rest;
    return layout;
}

BrowserControlsLayout ArrangeControls(const BrowserControlsInput& in)
{
    BrowserControlsLayout out;
    const int m = in.margin;
    out.sortCombo = in.sortCombo;
    out.sortCombo.moveLeft(in.panel.width() - m - in.sortCombo.width());
    out.sortLabel = in.sortLabel;
    out.sortLabel.moveLeft(out.sortCombo.left());
    out.sourceCombo = in.sourceCombo;
    out.sourceCombo.setRight(out.sortCombo.left() - m - 1);
    out.catalogueCombo = in.catalogueCombo;
    out.catalogueCombo.setWidth(out.sourceCombo.width());
    const int gridTop = out.catalogueCombo.bottom() + 1 + m;
    out.grid = QRect(m, gridTop, in.panel.width() - 2 * m, in.infoPanelTop - m - gridTop);
    out.memo = in.memo;
    out.memo.setRight(in.thicknessGrid.left() - m - 1);

    constexpr int kGap = 11;
    int right = in.formWidth - kGap;
    auto place = [&](const QSize& size) {
        const QRect r(right - size.width(), in.buttonTop, size.width(), size.height());
        right = r.left() - kGap;
        return r;
    };
    out.closeButton = place(in.closeButton);
    out.helpButton = place(in.helpButton);
    out.assignButton = place(in.assignButton);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Browser state

MaterialBrowserState::MaterialBrowserState(MaterialBrowserHooks hooks)
    : m_hooks(std::move(hooks))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { LoadSelected(); });
}

void MaterialBrowserState::LoadFilters()
{
    LoadFilterLists(0);
}

void MaterialBrowserState::SetHideThermalOnly(bool on)
{
    HideThermalOnly = on;
    LoadList();
}

MaterialListFilter MaterialBrowserState::CurrentFilter() const
{
    MaterialListFilter filter;
    filter.dataSource = ChosenDataSource();
    filter.catalogue = ChosenCatalogue();
    TDBdata::SortFieldOfIndex(0, SortIndex, filter.sortField);
    filter.calculableOnly = HideThermalOnly;
    return filter;
}

void MaterialBrowserState::LoadList()
{
    std::vector<BrowserColumn> columns = LoadMaterialList(CurrentFilter(), List);
    while (List.canFetchMore())
        List.fetchMore();
    // The grid shows the name first, then the logo, then the values.
    auto name = std::find_if(columns.begin(), columns.end(),
        [](const BrowserColumn& c) { return c.field == QStringLiteral("Name"); });
    if (name != columns.end())
        std::rotate(columns.begin(), name, name + 1);
    Columns = std::move(columns);
    SetCurrentRow(RowCount() > 0 ? 0 : -1);
}

int MaterialBrowserState::RowCount() const
{
    return List.rowCount();
}

QVariant MaterialBrowserState::Value(int row, const QString& column) const
{
    const QSqlRecord record = List.record(row);
    return record.value(record.indexOf(column));
}

void MaterialBrowserState::SetCurrentRow(int row)
{
    CancelLoad();
    Thicknesses.clear();
    if (row < 0 || row >= RowCount()) {
        m_currentRow = -1;
        m_selected = -1;
        m_changeEnabled = false;
        m_deleteEnabled = false;
    } else {
        m_currentRow = row;
        m_selected = Value(row, QStringLiteral("Material_Nr")).toInt();
        Thicknesses.setQuery(
            RunSql(QStringLiteral("SELECT Thickness FROM Material_Thickness WHERE Material_Nr = ?"),
                { m_selected }, QStringLiteral("Material_Thickness")));
        while (Thicknesses.canFetchMore())
            Thicknesses.fetchMore();
        // In the maintenance mode every material may be edited; otherwise only those of the current
        // data source.
        if (!DatabaseSuperUserMode()) {
            const bool own
                = Value(row, QStringLiteral("DataSource_Nr")).toInt() == DBLookups().CurrentDataSource;
            m_changeEnabled = own;
            m_deleteEnabled = own;
        }
    }
    if (ShowFunctions)
        StartLoad();
}

void MaterialBrowserState::Locate(int32_t n)
{
    const int row = LocateRecord(List, QStringLiteral("Material_Nr"), n);
    SetCurrentRow(row >= 0 ? row : (RowCount() > 0 ? 0 : -1));
}

std::optional<double> MaterialBrowserState::Thickness(int thicknessRow) const
{
    if (thicknessRow < 0 || thicknessRow >= Thicknesses.rowCount())
        return std::nullopt;
    const double metres = Thicknesses.record(thicknessRow).value(0).toDouble(); // [m]
    return IsIPUnits() ? ConvertUnits(kLengthQuantity, false, metres) : metres;
}

void MaterialBrowserState::CancelLoad()
{
    ++m_generation;
    m_timer.stop();
}

void MaterialBrowserState::StartLoad()
{
    CancelLoad();
    m_timerGeneration = m_generation;
    m_timer.start();
}

void MaterialBrowserState::LoadSelected()
{
    m_timer.stop();
    const uint64_t generation = m_timerGeneration;
    auto current = [&] { return generation == m_generation; };
    if (!current())
        return;
    if (RowCount() > 0 && m_currentRow >= 0) {
        m_selected = Value(m_currentRow, QStringLiteral("Material_Nr")).toInt();
        try {
            Material.LoadFromDB(m_selected);
        } catch (const DatabaseError&) {
            return;
        }
        if (!current())
            return;
        Material.PrepareCalcData();
    } else {
        // No row (the last material of the list deleted): nothing of the material shown before may stay,
        // neither its tables nor the values and switches from which the graph would generate its curves.
        TDB_Material().KopiujNaP(Material);
        for (int f = 1; f <= 7; ++f) {
            Material.SetFunctionGenerated(f, false);
            Material.UserTables[f].ClearItems();
            Material.GeneratedTables[f].ClearItems();
            Material.CalcTables[f] = TFunctionCalcData();
        }
    }
    if (!current())
        return;
    ++m_loadsCompleted;
    if (materialShown)
        materialShown();
}

bool MaterialBrowserState::IsUsedInConstruction(int32_t n) const
{
    return SelectCount(QStringLiteral("Construction_Material"), QStringLiteral("Material_Nr"), n);
}

void MaterialBrowserState::ShowError(QObject* owner, const QString& text) const
{
    TInfo& info = MessageInfo();
    info.Reset(owner);
    info.SetMessage(31, text, true);
    info.Show();
}

MaterialAction MaterialBrowserState::NewMaterial()
{
    EnsureUserCatalog(0);
    if (m_hooks.editMaterial)
        m_hooks.editMaterial(true, m_selected);
    return MaterialAction::Done;
}

MaterialAction MaterialBrowserState::ChangeMaterial(QObject* owner)
{
    if (m_currentRow < 0)
        return MaterialAction::Refused;
    if (IsUsedInConstruction(m_selected)) {
        ShowError(owner,
            TranslateFormat(
                QStringLiteral("Material is contained in at least one Construction %s.It can not changed."),
                QStringLiteral("\n")));
        return MaterialAction::Refused;
    }
    EnsureUserCatalog(0);
    if (m_hooks.editMaterial)
        m_hooks.editMaterial(false, m_selected);
    return MaterialAction::Done;
}

MaterialAction MaterialBrowserState::DeleteMaterial(QObject* owner)
{
    if (m_currentRow < 0)
        return MaterialAction::Refused;
    const int32_t n = m_selected;
    if (IsUsedInConstruction(n)) {
        ShowError(owner,
            TranslateText(QStringLiteral("Material is in construction:")) + u'\n'
                + TranslateText(QStringLiteral("Cannot be deleted")));
        return MaterialAction::Refused;
    }
    TInfo& info = MessageInfo();
    info.Reset(owner);
    if (!info.Confirm(TranslateText(QStringLiteral("Do you want to remove this material ?"))))
        return MaterialAction::Cancelled;
    const int32_t neighbour = QueryNeighbourValue(QStringLiteral("Material_Nr"), List, m_currentRow);
    CancelLoad();
    // All seven tables or none: a failure half-way would leave a material without its names or its
    // functions.
    try {
        DatabaseConnection& db = RequireDatabase();
        DatabaseTransaction transaction(db);
        for (const char* table : kMaterialTables) {
            const QString name = QString::fromLatin1(table);
            if (name == QStringLiteral("Material")) {
                QSqlQuery removed
                    = RunSql(QStringLiteral("DELETE FROM %1 WHERE Material_Nr = ?").arg(db.WriteTable(name)),
                        { n }, name);
                // Nothing removed: the material lies in the read-only stock file.
                if (removed.numRowsAffected() == 0)
                    throw DatabaseError(QStringLiteral("material %1 is not in the database written").arg(n));
            } else {
                DeleteRecords(name, QStringLiteral("Material_Nr"), n);
            }
        }
        transaction.Commit();
    } catch (const DatabaseError&) {
        ShowError(owner, TranslateText(QStringLiteral("Error writing database")));
        return MaterialAction::Refused;
    }
    LoadList();
    if (neighbour != -1 || RowCount() > 0)
        Locate(neighbour);
    return MaterialAction::Done;
}

MaterialAction MaterialBrowserState::EditCatalogues()
{
    if (!m_hooks.editCatalogues || !m_hooks.editCatalogues())
        return MaterialAction::Cancelled;
    ReloadCatalogues(0);
    return MaterialAction::Done;
}

bool MaterialBrowserState::Assign(int callerCode, int thicknessRow)
{
    if (m_currentRow < 0 || RowCount() == 0)
        return false;
    CancelLoad();
    BrowserMaterialChoice choice;
    choice.materialNr = m_selected;
    choice.name = Value(m_currentRow, QStringLiteral("Name")).toString();
    choice.thickness = Thickness(thicknessRow);
    if (callerCode == 0 && m_hooks.assignToComponent) {
        m_hooks.assignToComponent(choice);
        return true;
    }
    if (callerCode == ConstructionEditing::kMaterialBrowserCaller && m_hooks.assignToConstruction) {
        m_hooks.assignToConstruction(choice);
        return true;
    }
    return false;
}
