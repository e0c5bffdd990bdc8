// SPDX-License-Identifier: MIT
// VELM's command line.
#include "TVelmParameters.h"

#include <QFileInfo>

namespace {

bool IsSwitch(const QString& argument)
{
    return argument.size() >= 2 && argument.front() == QLatin1Char('-');
}

// "-v" followed by the mask; a mask with another character than '0' and '1', or without any '1', selects
// nothing and is dropped.
QString MaskOf(const QString& argument)
{
    const QString mask = argument.mid(2, kMaxAsciiMaskLength);
    for (const QChar c : mask)
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return {};
    return mask.contains(QLatin1Char('1')) ? mask : QString();
}

} // namespace

TVelmParameters TVelmParameters::FromArguments(const QStringList& arguments)
{
    TVelmParameters p;
    if (arguments.isEmpty() || !QFileInfo(arguments.front()).isFile())
        return p;
    p.ProjectFileName = QFileInfo(arguments.front()).absoluteFilePath();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!IsSwitch(a))
            continue;
        const QChar letter = a[1];
        if (a.size() > 2) {
            if (letter == QLatin1Char('v'))
                p.AsciiMask = MaskOf(a);
            continue;
        }
        switch (letter.unicode()) {
        case 'c':
            if (p.RunMode == 0)
                p.RunMode = 1;
            break;
        case 'C':
            p.RunMode = 2;
            break;
        case 'e':
            p.EndFromClimate = true;
            break;
        case 's':
            p.SaveAfterRun = true;
            break;
        case 'f':
            p.ExportFilmAfterRun = true;
            break;
        default:
            break;
        }
    }
    p.IsBatch = p.RunMode == 1 || p.RunMode == 2 || p.SaveAfterRun || p.ExportFilmAfterRun;
    return p;
}

bool HasBatchSwitch(const QStringList& arguments)
{
    for (const QString& a : arguments) {
        if (a.size() != 2 || a.front() != QLatin1Char('-'))
            continue;
        const char16_t letter = a[1].unicode();
        if (letter == u'c' || letter == u'C' || letter == u's' || letter == u'f')
            return true;
    }
    return false;
}

bool IsVelmSwitch(const QString& argument)
{
    // A mask of other characters than 0 and 1, and one that selects nothing (empty, or without a 1), is no
    // mask: the command line is refused with the usage rather than run without the export it asked for.
    if (argument.startsWith(QLatin1String("-v"))) {
        for (qsizetype i = 2; i < argument.size(); ++i)
            if (argument[i] != QLatin1Char('0') && argument[i] != QLatin1Char('1'))
                return false;
        return argument.indexOf(QLatin1Char('1'), 2) >= 0;
    }
    return argument.size() == 2 && argument.front() == QLatin1Char('-')
        && QStringLiteral("cCesf").contains(argument[1]);
}
