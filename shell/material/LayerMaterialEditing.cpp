// SPDX-License-Identifier: MIT
#include "LayerMaterialEditing.h"

#include "DatePattern.h"
#include "FieldValues.h"
#include "TDB_Material.h"
#include "VELMTranslator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <charconv>
#include <cmath>
#include <stdexcept>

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

    // A number text of the file: "," taken as decimal point, the whole text read, the value finite.
    bool ParseFinite(QString text, double& value)
    {
        text = text.trimmed();
        text.replace(u',', u'.');
        const QByteArray bytes = text.toLatin1();
        if (bytes.isEmpty() || text.size() != bytes.size())
            return false;
        const char* begin = bytes.constData();
        const char* end = begin + bytes.size();
        if (*begin == '+')
            ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        return ec == std::errc() && ptr == end && std::isfinite(value);
    }

    bool ParseCount(const QString& text, int maximum, int& value)
    {
        bool ok = false;
        value = text.trimmed().toInt(&ok);
        return ok && value >= 0 && value <= maximum;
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

bool CheckMaterialFile(const QString& fileName, QString& error)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    auto fail = [&](const QString& what, qint64 line = 0) {
        error = TranslateText(QStringLiteral("Material file '%1'")).arg(shown);
        if (line > 0)
            error += QStringLiteral(", ") + TranslateText(QStringLiteral("line %1")).arg(line);
        error += QStringLiteral(": ") + what;
        return false;
    };
    QFile file(fileName);
    if (!file.exists())
        return fail(TranslateText(QStringLiteral("file not found")));
    if (file.size() > kMaxImportFileSize)
        return fail(
            TranslateText(QStringLiteral("the file is larger than %1 MB")).arg(kMaxImportFileSize >> 20));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Read no further than the limit, even when the file grows meanwhile.
    const QByteArray bytes = file.read(kMaxImportFileSize + 1);
    if (bytes.size() > kMaxImportFileSize)
        return fail(
            TranslateText(QStringLiteral("the file is larger than %1 MB")).arg(kMaxImportFileSize >> 20));

    QXmlStreamReader xml(bytes);
    bool rootSeen = false;
    int points = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const qint64 line = xml.lineNumber();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return fail(
                TranslateText(QStringLiteral("DOCTYPE and entity declarations are not allowed")), line);
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString element = u'<' + name.toString() + u'>';
        if (!rootSeen) {
            rootSeen = true;
            if (name != QStringLiteral("VELMMaterial"))
                return fail(
                    TranslateText(QStringLiteral("the root element is %1, not <VELMMaterial>")).arg(element),
                    line);
            const QString system = attributes.value(QStringLiteral("UnitSystem")).toString().trimmed();
            if (system != QStringLiteral("0") && system != QStringLiteral("1"))
                return fail(TranslateText(QStringLiteral("unknown unit system '%1'")).arg(system), line);
            continue;
        }
        auto number = [&](const QString& attribute, bool mayBeEmpty) {
            const QString text = attributes.value(attribute).toString();
            double value = 0;
            if (mayBeEmpty && text.trimmed().isEmpty())
                return true;
            return ParseFinite(text, value);
        };
        if (name == QStringLiteral("Function")) {
            points = 0;
            int id = 0;
            if (!ParseCount(attributes.value(QStringLiteral("id")).toString(), 1000000, id))
                return fail(TranslateText(QStringLiteral("%1 has no valid id")).arg(element), line);
        } else if (name == QStringLiteral("Items") || name == QStringLiteral("Scalars")) {
            int count = 0;
            if (attributes.hasAttribute(QStringLiteral("Count"))
                && !ParseCount(
                    attributes.value(QStringLiteral("Count")).toString(), kMaxFunctionPoints, count))
                return fail(TranslateText(QStringLiteral("%1 has an invalid count")).arg(element), line);
        } else if (name == QStringLiteral("Item")) {
            if (++points > kMaxFunctionPoints)
                return fail(TranslateText(QStringLiteral("a function has more than %1 points"))
                                .arg(kMaxFunctionPoints),
                    line);
            if (!number(QStringLiteral("x"), false) || !number(QStringLiteral("y"), false))
                return fail(TranslateText(QStringLiteral("%1 holds a value that is not a finite number"))
                                .arg(element),
                    line);
        } else if (name == QStringLiteral("Scalar")) {
            if (!number(QStringLiteral("value"), true))
                return fail(TranslateText(QStringLiteral("%1 holds a value that is not a finite number"))
                                .arg(element),
                    line);
        }
    }
    if (xml.hasError())
        return fail(TranslateText(QStringLiteral("not well-formed XML (%1)")).arg(xml.errorString()),
            xml.lineNumber());
    if (!rootSeen)
        return fail(TranslateText(QStringLiteral("no <VELMMaterial> element")));
    return true;
}

bool ImportMaterialFile(const QString& fileName, TDB_Material& material, QString& error)
{
    if (!CheckMaterialFile(fileName, error))
        return false;
    // Read into a fresh material; the target takes it only when it was read cleanly.
    TDB_Material read;
    try {
        read.LoadFromXMLFile(fileName);
    } catch (const ERecordError& e) {
        error = TranslateText(QStringLiteral("Material file '%1'")).arg(QDir::toNativeSeparators(fileName))
            + QStringLiteral(": ") + e.Message();
        return false;
    } catch (const std::exception& e) {
        error = TranslateText(QStringLiteral("Material file '%1'")).arg(QDir::toNativeSeparators(fileName))
            + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return false;
    }
    read.KopiujNaP(material);
    return true;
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
