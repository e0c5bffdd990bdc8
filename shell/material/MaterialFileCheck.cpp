// SPDX-License-Identifier: MIT
#include "MaterialFileCheck.h"

#include "FieldValues.h"
#include "FileRoutines.h"
#include "TDB_Material.h"
#include "TextTranslation.h"
#include "XmlDoctypeCheck.h"

#include <QDir>
#include <QFile>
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
    QString problem;
    if (!OpenRegularFile(file, fileName, &problem))
        return fail(problem);
    // Read no further than the limit, even when the file grows meanwhile; the buffer follows the file's
    // size (read() sets aside the whole amount asked for before it reads).
    const QByteArray bytes = file.read(std::min(file.size(), kMaxImportFileSize) + 1);
    if (bytes.size() > kMaxImportFileSize)
        return fail(
            TranslateText(QStringLiteral("the file is larger than %1 MB")).arg(kMaxImportFileSize >> 20));

    // A DOCTYPE is refused before the reader below would expand what it declares; the reader reads the text
    // the check read.
    const XmlText text = ReadXmlText(QByteArrayView(bytes));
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

} // namespace layermaterial
