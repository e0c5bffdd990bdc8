// SPDX-License-Identifier: MIT
// The streaming check of a project XML's size and list counts.
#include "ProjectXmlLimits.h"

#include "TSchicht.h"

#include <QFile>
#include <QXmlStreamReader>
#include <vector>

EProjectTooLarge::EProjectTooLarge(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString ProjectXmlLimitProblem(QIODevice& device, qint64 size, qint64* line, int* caseCount)
{
    if (line)
        *line = 0;
    if (caseCount)
        *caseCount = 0;
    if (size > kMaxProjectXmlBytes)
        return QStringLiteral("its project XML takes more than %1 MiB").arg(kMaxProjectXmlBytes >> 20);
    // The reader pulls the file in blocks: memory stays that of the open elements' names.
    QXmlStreamReader xml(&device);
    struct Open {
        bool layerList = false;
        bool caseList = false;
        int items = 0;
    };
    std::vector<Open> open;
    qint64 elements = 0;
    int layers = 0, cases = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        QString problem;
        const QStringView name = xml.name();
        if (++elements > kMaxProjectXmlElements) {
            problem = QStringLiteral("it holds more than %1 elements").arg(kMaxProjectXmlElements);
        } else if (!open.empty()) {
            Open& parent = open.back();
            if (parent.layerList && name == QLatin1String("Layer")) {
                if (++parent.items > TlistaSchicht::kMaxLayers)
                    problem = QStringLiteral("a component holds more than %1 layers")
                                  .arg(TlistaSchicht::kMaxLayers);
                else if (++layers > kMaxProjectLayers)
                    problem
                        = QStringLiteral("its components hold more than %1 layers").arg(kMaxProjectLayers);
            } else if (parent.caseList && name == QLatin1String("Case")) {
                if (++cases > kMaxProjectCases)
                    problem = QStringLiteral("it holds more than %1 cases").arg(kMaxProjectCases);
                else if (caseCount && open.size() == 2)
                    *caseCount = cases; // the project's list (the root's child), not a list in a record
            }
        }
        if (!problem.isEmpty()) {
            if (line)
                *line = xml.lineNumber();
            return problem;
        }
        open.push_back({ name == QLatin1String("Layers"), name == QLatin1String("Cases"), 0 });
    }
    return {};
}

int CheckProjectXmlLimits(const QString& xmlFile, const QString& shownName)
{
    QFile file(xmlFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0; // the reader that follows names the file that cannot be read
    qint64 line = 0;
    int cases = 0;
    const QString problem = ProjectXmlLimitProblem(file, file.size(), &line, &cases);
    if (problem.isEmpty())
        return cases;
    throw EProjectTooLarge(line > 0
            ? QStringLiteral("%1: the project is refused: %2 (line %3)").arg(shownName, problem).arg(line)
            : QStringLiteral("%1: the project is refused: %2").arg(shownName, problem));
}
