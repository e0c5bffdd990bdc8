// SPDX-License-Identifier: MIT
#include "LayerMaterialEditing.h"

#include "DatePattern.h"
#include "TDB_Material.h"
#include "TextTranslation.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace layermaterial {

namespace {

    constexpr const char* kLanguageCodes[]
        = { "de", "en", "fi", "pl", "fr", "no", "se", "es", "pt", "it", "cs" };

    QString Stem(const QString& file)
    {
        return QFileInfo(file).completeBaseName();
    }

    bool IsWholeNumber(const QString& text)
    {
        if (text.isEmpty())
            return false;
        for (const QChar c : text)
            if (!c.isDigit())
                return false;
        return true;
    }

} // namespace

QString PictureLanguageCode(int languageNumber)
{
    if (languageNumber < 0 || languageNumber >= int(std::size(kLanguageCodes)))
        return QString();
    return QLatin1String(kLanguageCodes[languageNumber]);
}

QStringList FilterPictureFiles(const QStringList& files, int languageNumber)
{
    QStringList list = files;
    const QString current = PictureLanguageCode(languageNumber);
    QStringList languagePictures;
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const QString stem = Stem(list[i]);
        const int underscore = stem.lastIndexOf(u'_');
        const QString suffix = underscore >= 0 ? stem.mid(underscore + 1) : stem;
        if (IsWholeNumber(suffix))
            continue;
        if (!current.isEmpty() && stem.endsWith(u'_' + current, Qt::CaseInsensitive)) {
            languagePictures.append(stem);
            continue;
        }
        for (const char* code : kLanguageCodes) {
            const QString other = QLatin1String(code);
            if (other != current && stem.endsWith(u'_' + other, Qt::CaseInsensitive)) {
                list.removeAt(i);
                break;
            }
        }
    }
    // A language-specific picture stands for the general one it extends.
    for (const QString& picture : languagePictures) {
        for (int i = int(list.size()) - 1; i >= 0; --i) {
            const QString stem = Stem(list[i]);
            if (stem.compare(picture, Qt::CaseInsensitive) != 0
                && picture.startsWith(stem, Qt::CaseInsensitive)) {
                list.removeAt(i);
                break;
            }
        }
    }
    return list;
}

QStringList MaterialPictureFiles(const QString& folder, int32_t materialNumber, int languageNumber)
{
    if (folder.isEmpty())
        return {};
    const QString prefix = QStringLiteral("M%1_").arg(materialNumber);
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : entries)
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            names.append(name);
    return FilterPictureFiles(names, languageNumber);
}

QRect LogoGeometry(QSize picture, const QRect& datePanel, int logoLeft, int logoHeight)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    const double w = picture.width();
    const double h = picture.height();
    int width = 0;
    int height = 0;
    if (picture.width() > picture.height()) {
        height = std::min(datePanel.height(), int(std::lround(datePanel.width() * h / w)));
        width = int(std::lround(height * w / h));
    } else {
        height = logoHeight;
        width = std::min(datePanel.left() - logoLeft, int(std::lround(logoHeight * w / h)));
    }
    const int top = std::max(datePanel.top() + (datePanel.height() - height) / 2, 8);
    return QRect(logoLeft, top, width, height);
}

QString UnlockedName(const QString& name)
{
    return (name + QStringLiteral(" (") + TranslateText(QStringLiteral("unlocked")) + u')').left(70);
}

QString CleanFileName(const QString& materialName)
{
    QString name = materialName;
    const int point = name.lastIndexOf(u'.');
    if (point >= 0)
        name.truncate(point);
    name += QStringLiteral(".xml");
    QString clean;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
            || u == u'-' || u == u'.' || u == u'_';
        if (kept)
            clean += c;
    }
    return clean;
}

bool IsOpenableLink(const QString& link)
{
    const QString text = link.trimmed();
    return text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        || text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

QString DatabaseDateText(double dayNumber)
{
    if (!(dayNumber > 0))
        return QStringLiteral("-------");
    return FormatDatePattern(ShortDateFormat(), dayNumber);
}

// ---------------------------------------------------------------------------------------------------------

LayerMaterialEditing::LayerMaterialEditing()
    : m_working(QStringLiteral("Layers"), QStringLiteral("Layer"))
{
}

void LayerMaterialEditing::SetLayers(TlistaSchicht& callerLayers, int index)
{
    m_caller = &callerLayers;
    callerLayers.CopyTo(m_working);
    SelectLayer(std::clamp(index, 0, std::max(0, m_working.Count() - 1)));
}

TDB_Material* LayerMaterialEditing::CurrentMaterial() const
{
    TSchicht* layer = CurrentLayer();
    return layer == nullptr ? nullptr : &layer->Material;
}

void LayerMaterialEditing::SelectLayer(int index)
{
    if (index < 0 || index >= m_working.Count())
        return;
    m_index = index;
    for (TlistaSchicht* list : { m_caller, &m_working }) {
        if (list == nullptr)
            continue;
        if (TSchicht* layer = list->At(index)) {
            layer->Material.EnsureFunctionTables();
            layer->Material.GenerateFunctions();
        }
    }
}

bool LayerMaterialEditing::Editable() const
{
    const TDB_Material* material = CurrentMaterial();
    return material != nullptr && !material->IsLocked();
}

bool LayerMaterialEditing::Unlock()
{
    TDB_Material* material = CurrentMaterial();
    if (material == nullptr || !material->IsLocked())
        return false;
    material->SetString(TDB_Material::fName, UnlockedName(material->GetString(TDB_Material::fName)));
    material->SetBoolean(TDB_Material::fLocked, false);
    return true;
}

bool LayerMaterialEditing::IsChanged() const
{
    if (m_caller == nullptr)
        return false;
    if (m_caller->Count() != m_working.Count())
        return true;
    for (int i = 0; i < m_working.Count(); ++i) {
        const TSchicht* mine = m_working.At(i);
        const TSchicht* theirs = m_caller->At(i);
        if (mine->GetString(TSchicht::fThickness) != theirs->GetString(TSchicht::fThickness)
            || !mine->Material.IsEqual(theirs->Material))
            return true;
    }
    return false;
}

bool LayerMaterialEditing::CopyBack()
{
    if (!IsChanged())
        return false;
    const int count = std::min(m_caller->Count(), m_working.Count());
    for (int i = 0; i < count; ++i) {
        TSchicht* theirs = m_caller->At(i);
        const TSchicht* mine = m_working.At(i);
        theirs->SetString(TSchicht::fThickness, mine->GetString(TSchicht::fThickness));
        mine->Material.KopiujNaP(theirs->Material);
    }
    return true;
}

bool LayerMaterialEditing::Import(const QString& fileName, QString& error)
{
    TDB_Material* material = CurrentMaterial();
    if (material == nullptr)
        return false;
    if (!ImportMaterialFile(fileName, *material, error))
        return false;
    material->SetBoolean(TDB_Material::fIsProduct, false);
    material->SetLongInt(TDB_Material::fMaterialNr, 0);
    material->SetLongInt(TDB_Material::fManufacturerNr, -1);
    material->SetBoolean(TDB_Material::fLocked, false);
    SelectLayer(m_index);
    return true;
}

} // namespace layermaterial
