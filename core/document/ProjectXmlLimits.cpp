// SPDX-License-Identifier: MIT
// The streaming check of a project XML's list counts.
#include "ProjectXmlLimits.h"

#include "TSchicht.h"

#include <QFile>
#include <QXmlStreamReader>
#include <vector>

EProjectTooLarge::EProjectTooLarge(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

void CheckProjectXmlLimits(const QString& xmlFile, const QString& shownName)
{
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly))
        return; // the reader that follows names the file that cannot be read
    // The reader pulls the file in blocks: memory stays that of the open elements' names.
    QXmlStreamReader xml(&file);
    struct Open {
        bool layerList = false;
        bool caseList = false;
        int items = 0;
    };
    std::vector<Open> open;
    qint64 elements = 0;
    int layers = 0, cases = 0;
    auto refuse = [&](const QString& what) {
        throw EProjectTooLarge(QStringLiteral("%1: the project is refused: %2 (line %3)")
                                   .arg(shownName, what)
                                   .arg(xml.lineNumber()));
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++elements > kMaxProjectXmlElements)
            refuse(QStringLiteral("it holds more than %1 elements").arg(kMaxProjectXmlElements));
        const QStringView name = xml.name();
        if (!open.empty()) {
            Open& parent = open.back();
            if (parent.layerList && name == QLatin1String("Layer")) {
                if (++parent.items > TlistaSchicht::kMaxLayers)
                    refuse(QStringLiteral("a component holds more than %1 layers")
                               .arg(TlistaSchicht::kMaxLayers));
                if (++layers > kMaxProjectLayers)
                    refuse(QStringLiteral("its components hold more than %1 layers").arg(kMaxProjectLayers));
            } else if (parent.caseList && name == QLatin1String("Case")) {
                if (++cases > kMaxProjectCases)
                    refuse(QStringLiteral("it holds more than %1 cases").arg(kMaxProjectCases));
            }
        }
        open.push_back({ name == QLatin1String("Layers"), name == QLatin1String("Cases"), 0 });
    }
}
