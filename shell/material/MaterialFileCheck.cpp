// SPDX-License-Identifier: MIT
#include "MaterialFileCheck.h"

#include "FieldValues.h"
#include "FileRoutines.h"
#include "RegularFileText.h"
#include "TDB_Material.h"
#include "TextTranslation.h"
#include "XmlDoctypeCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace layermaterial {

namespace {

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

namespace {

    QString MaterialFileError(const QString& fileName, const QString& what, qint64 line = 0)
    {
        QString error
            = TranslateText(QStringLiteral("Material file '%1'")).arg(QDir::toNativeSeparators(fileName));
        if (line > 0)
            error += QStringLiteral(", ") + TranslateText(QStringLiteral("line %1")).arg(line);
        return error + QStringLiteral(": ") + what;
    }

    // The file's bytes, read once through the door: false with the message when it cannot be read, is no
    // regular file or is larger than the limit.
    bool ReadMaterialFile(const QString& fileName, QByteArray& bytes, QString& error)
    {
        if (!QFileInfo::exists(fileName)) {
            error = MaterialFileError(fileName, TranslateText(QStringLiteral("file not found")));
            return false;
        }
        QString problem;
        if (ReadRegularFile(fileName, kMaxImportFileSize, bytes, &problem))
            return true;
        if (problem == QString::fromStdString(RegularFileTooLarge(kMaxImportFileSize)))
            problem = TranslateText(QStringLiteral("the file is larger than %1 MB"))
                          .arg(kMaxImportFileSize >> 20);
        error = MaterialFileError(fileName, problem);
        return false;
    }

} // namespace

bool CheckMaterialFile(const QString& fileName, QString& error)
{
    QByteArray bytes;
    return ReadMaterialFile(fileName, bytes, error) && CheckMaterialBytes(bytes, fileName, error);
}

bool CheckMaterialBytes(const QByteArray& bytes, const QString& fileName, QString& error)
{
    auto fail = [&](const QString& what, qint64 line = 0) {
        error = MaterialFileError(fileName, what, line);
        return false;
    };
    // A DOCTYPE is refused before the reader below would expand what it declares; the reader reads the text
    // the check read.
    const XmlText text = ReadXmlText(QByteArrayView(bytes), kMaterialFileXmlBounds);
    if (!text.problem.isEmpty())
        return fail(text.problem, text.line);
    QXmlStreamReader xml(text.text);
    bool rootSeen = false;
    int points = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const qint64 line = xml.lineNumber();
        if (const QString doctype = XmlDoctypeTokenProblem(xml); !doctype.isEmpty())
            return fail(doctype, line);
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
    // The file is read once: the material is read from the very bytes that were checked.
    QByteArray bytes;
    if (!ReadMaterialFile(fileName, bytes, error) || !CheckMaterialBytes(bytes, fileName, error))
        return false;
    // Read into a fresh material; the target takes it only when it was read cleanly.
    TDB_Material read;
    try {
        read.LoadFromXMLBytes(bytes, fileName);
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

} // namespace layermaterial
