// SPDX-License-Identifier: MIT
// The check of a material exchange file before the layer material editor reads it, and the import into a
// material that takes the file only when it read cleanly.
#pragma once

#include "FileBounds.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TDB_Material;

namespace layermaterial {

// Exported material files stay far below this size (see kMaxMaterialFileBytes); anything larger is refused
// before it is parsed. [bytes]
inline constexpr qint64 kMaxImportFileSize = kMaxMaterialFileBytes;
// Points of one function at most (the function table's limit).
inline constexpr int kMaxFunctionPoints = 16380;

// Checks a material exchange file before it is read: size, well-formed XML without a DOCTYPE or entity
// declarations, root "VELMMaterial" with a known unit system, numbers and point counts that parse and are
// finite, at most 16380 points per function. False with a message naming the file and, where known, the
// element and line.
bool CheckMaterialFile(const QString& fileName, QString& error);
// The same check of the file's bytes, read by the caller through the door; `fileName` names it in messages.
bool CheckMaterialBytes(const QByteArray& bytes, const QString& fileName, QString& error);
// Reads the file into `material` only when it checks and reads cleanly (the material is untouched
// otherwise).
bool ImportMaterialFile(const QString& fileName, TDB_Material& material, QString& error);

} // namespace layermaterial
