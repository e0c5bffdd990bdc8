// SPDX-License-Identifier: MIT
// Test helper: the host's exchange files for the U-value tool.
#include "ExchangeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {
// Turns records and a descriptor into the two files a test case loads, an XML descriptor and a
// tab-separated data file. WriteExchangeFiles writes the data text first, then builds the XML line
// by line, and returns only the XML's path, since the descriptor names its data file.
// SteadyRecords supplies physically consistent records, so a test can compare results with a known
// resistance.
QString Escaped(QString text)
{
    // The ampersand goes first: replaced later, it would also hit the "&" of the references just
    // inserted. "a<b" becomes "a&#060;b".
    return text.replace(QLatin1Char('&'), QStringLiteral("&#038;"))
        .replace(QLatin1Char('<'), QStringLiteral("&#060;"))
        .replace(QLatin1Char('>'), QStringLiteral("&#062;"));
}

void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + name.toStdString());
    f.write(bytes);
}
} // namespace

QString GeneralNumber(double value)
{
    // The C library's "%g" under the "C" locale, which tests never change.
    char buffer[64];
    // "%g" keeps six significant digits, so a flux of -4.83558994 is written as -4.83559;
    // comparisons with values read back need a matching tolerance.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return QString::fromLatin1(buffer);
}

QString ExchangeDataText(const std::vector<ExchangeRecord>& records)
{
    QString text;
    // The order of the fields must match the default column indices 0 to 5 in ExchangeDescriptor.
    for (const ExchangeRecord& r : records)
        text += QStringList { GeneralNumber(r.hours), GeneralNumber(r.heatFlux), GeneralNumber(r.outdoor),
            GeneralNumber(r.exterior), GeneralNumber(r.interior), GeneralNumber(r.indoor) }
                    .join(QLatin1Char('\t'))
            + QStringLiteral("\r\n");
    return text;
}

QString WriteExchangeFiles(const QString& folder, const QString& prefix, const ExchangeDescriptor& d,
    const std::vector<ExchangeRecord>& records)
{
    const QString xmlName = QDir(folder).filePath(prefix + QStringLiteral(".xml"));
    const QString dataName = QDir(folder).filePath(prefix + QStringLiteral(".txt"));
    // Written under this name even if the descriptor names another data file or has an empty root.
    // The folder must exist already.
    WriteFile(dataName, ExchangeDataText(records).toLatin1());

    QStringList lines { QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"),
        QStringLiteral("<%1 version=\"1.0\">").arg(d.rootName) };
    // An empty optional leaves the element out, while an empty string still gives an element
    // without content. Both arguments go in with one arg call, so a "%1" inside a value stays as
    // it is.
    const auto element = [&lines](const char* tag, const std::optional<QString>& value) {
        if (value)
            lines << QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), Escaped(*value));
    };
    if (!d.emptyRoot) {
        element("DataFileName", d.dataFileName ? d.dataFileName : QFileInfo(dataName).fileName());
        element("ColumnIndex_Time", d.columnTime);
        element("ColumnIndex_HeatFluxInterior", d.columnHeatFlux);
        element("ColumnIndex_TOutdoor", d.columnOutdoor);
        element("ColumnIndex_TExterior", d.columnExterior);
        element("ColumnIndex_TInterior", d.columnInterior);
        element("ColumnIndex_TIndoor", d.columnIndoor);
        element("StartOfCalculation", d.start);
        element("R-Value_dry", d.rDry);
        element("R-Value_u80", d.rU80);
        element("R-Value_utyp", d.rTyp);
        element("CaseID", d.caseId);
        element("CaseName", d.caseName);
        element("SaveFolderName", QDir::tempPath());
        element("DeleteAfterLoad", d.deleteAfterLoad);
    }
    lines << QStringLiteral("</%1>").arg(d.rootName);
    // Latin-1 bytes, as the declaration in the first line says.
    WriteFile(xmlName, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    return xmlName;
}

std::vector<ExchangeRecord> SteadyRecords(
    int hours, double outdoor, double indoor, double r, double ri, double ra)
{
    // Steady state through the series Ra + r + Ri: q = (θi - θe) / (Ra + r + Ri) leaves the room, so the
    // interior flux is -q; each surface lies the drop across its film below (or above) its air.
    const double q = (indoor - outdoor) / (ra + r + ri);
    std::vector<ExchangeRecord> records;
    records.reserve(size_t(hours));
    // For r = 5, Ri = 0.13, Ra = 0.04, -5 °C outside and 20 °C inside, q is 25 / 5.17 = 4.836, the
    // exterior surface -4.807 and the interior one 19.371.
    for (int h = 1; h <= hours; ++h)
        records.push_back({ double(h), -q, outdoor, outdoor + q * ra, indoor - q * ri, indoor });
    return records;
}
