// SPDX-License-Identifier: MIT
// Command line and forwarded instruction texts of the U-value tool.
#include "CalvaneInstruction.h"

#include "FileBounds.h"
#include "FileRoutines.h"
#include "XmlDoctypeCheck.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {
bool HasPrefix(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}
} // namespace

bool IsCalvaneSwitch(const QString& argument)
{
    return HasPrefix(argument, "/Action=") || HasPrefix(argument, "/CaseID=")
        || argument.compare(QLatin1String("/NOMUTEX"), Qt::CaseInsensitive) == 0;
}

void ParseCalvaneInstruction(const QStringList& lines, TInstruction& instruction)
{
    instruction.Action = InstructionAction::Open;
    instruction.CaseID.clear();
    for (const QString& line : lines) {
        if (HasPrefix(line, "/CaseID=")) {
            instruction.CaseID = line.mid(8);
        } else if (HasPrefix(line, "/Action=")) {
            const QString action = line.mid(8).toLower();
            if (action == QLatin1String("newdata"))
                instruction.Action = InstructionAction::NewData;
            else if (action == QLatin1String("closed"))
                instruction.Action = InstructionAction::Closed;
            else
                instruction.Action = InstructionAction::Open;
        } else if (!IsCalvaneSwitch(line) && !line.isEmpty() && instruction.FileName.isEmpty()) {
            instruction.FileName = line;
        }
    }
    if (instruction.FileName.isEmpty() && instruction.Action == InstructionAction::Open)
        instruction.Action = InstructionAction::Nothing;
}

TInstruction ParseInstructionText(const QString& text)
{
    TInstruction instruction;
    QString rest = text;
    if (text.startsWith(QLatin1Char('"'))) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), 1);
        if (close < 0) {
            // No closing mark: the whole remainder is the name.
            instruction.FileName = text.mid(1);
            rest.clear();
        } else {
            instruction.FileName = text.mid(1, close - 1);
            rest = text.mid(close + 1);
        }
    }
    ParseCalvaneInstruction(rest.split(QLatin1Char(' '), Qt::SkipEmptyParts), instruction);
    return instruction;
}

std::optional<int> ReadHostLanguageId(const QString& optionsFile, QString* refused)
{
    if (refused)
        refused->clear();
    // Read once through the door: a pipe, a device or a file larger than any options file is refused at once.
    QByteArray bytes;
    QString problem;
    if (!ReadRegularFile(optionsFile, kMaxOptionsFileBytes, bytes, &problem)) {
        if (refused && (QFileInfo::exists(optionsFile) || QFileInfo(optionsFile).isSymLink()))
            *refused = RefusedFileMessage(optionsFile, problem);
        return std::nullopt;
    }
    // A file with a DOCTYPE is none the program wrote: it is not parsed. The parser reads the text the check
    // read.
    const XmlText content = ReadXmlText(QByteArrayView(bytes), kSmallFileXmlBounds);
    if (!content.problem.isEmpty()) {
        if (refused)
            *refused = QStringLiteral("%1: %2 (line %3)").arg(optionsFile, content.problem).arg(content.line);
        return std::nullopt;
    }
    QDomDocument document;
    if (!document.setContent(content.text))
        return std::nullopt;
    const QDomElement first = document.documentElement().firstChildElement();
    if (first.isNull())
        return std::nullopt;
    const QDomNodeList found = first.elementsByTagName(QStringLiteral("LanID"));
    if (found.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int id = found.at(0).toElement().text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}
