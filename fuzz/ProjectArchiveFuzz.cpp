// SPDX-License-Identifier: MIT
// libFuzzer target for project archives: the input is the archive. Extraction either refuses the archive
// with its message or writes plain files into the target folder only, one per member, and nothing else;
// a project XML among them is then read as opening a project reads it, which either loads or refuses it
// with a record error.
#include "FieldValues.h"
#include "FuzzSupport.h"
#include "ProjectArchive.h"
#include "TDane.h"
#include "TPTFiler.h"

#include <QDir>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WriteScratchFile("project.v5p", data, size);
    const QString archive = QString::fromStdString(path);
    const QString target = QString::fromStdString((fuzzsupport::ScratchDir() / "extracted").string());
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    const QDir scratch(QString::fromStdString(fuzzsupport::ScratchDir().string()));
    try {
        const QStringList written = ExtractArchive(archive, target);
        for (const QString& name : written)
            if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QStringLiteral("..")
                || name == u'.')
                fuzzsupport::Fail("archive: a member with a folder or no name was written");
        if (written.contains(QStringLiteral("velm1d.xml"))) {
            static ScopedFilerSlot slot;
            try {
                OpenFiler(QDir(target).filePath(QStringLiteral("velm1d.xml")), fkXML, fmOpenRead,
                    QStringLiteral("VELM1D"));
                TDaneR project;
                project.Load();
                CloseFiler();
            } catch (const ERecordError&) {
                AbandonFiler();
            }
        }
    } catch (const EProjectArchive& e) {
        if (!e.Message().contains(archive))
            fuzzsupport::Fail("archive: an error that does not name the archive");
    }
    // Nothing lands beside the target folder, and the target holds no folders.
    if (scratch.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
        != QStringList({ QStringLiteral("extracted"), QStringLiteral("project.v5p") }))
        fuzzsupport::Fail("archive: a file was written outside the target folder");
    if (!QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        fuzzsupport::Fail("archive: a folder was made in the target folder");
    return 0;
}
