// SPDX-License-Identifier: MIT
// The kind of a field that a plain Qt edit serves: a free text or the path of a file. Numbers, whole numbers,
// dates and times have edits of their own that check what is typed (TVELMEdit, tedit_typ with a range,
// TypedSpinBox, TypedDateEdit, ClickTypedTimeEdit, the cell editors of CellEditing); a text that names no
// value needs no check, and says so with this mark, set by the code that builds the field.
#pragma once

#include <QVariant>
#include <QWidget>

enum class PlainFieldKind {
    None, // not marked: a field a user types into that says no kind
    FreeText, // a name, a title, a note: any text is taken as it stands
    FilePath, // the path or the name pattern of a file
};

inline constexpr const char* PlainFieldKindProperty = "velmFieldKind";

// Marks a plain edit (a line edit, a text of several lines, an editable combo box) as a field of that kind.
inline void MarkFieldKind(QWidget* field, PlainFieldKind kind)
{
    field->setProperty(PlainFieldKindProperty,
        kind == PlainFieldKind::FreeText       ? QStringLiteral("free text")
            : kind == PlainFieldKind::FilePath ? QStringLiteral("file path")
                                               : QString());
}

// The kind a plain edit is marked with; None when it has no mark.
inline PlainFieldKind MarkedFieldKind(const QWidget* field)
{
    const QString kind = field->property(PlainFieldKindProperty).toString();
    if (kind == QLatin1String("free text"))
        return PlainFieldKind::FreeText;
    if (kind == QLatin1String("file path"))
        return PlainFieldKind::FilePath;
    return PlainFieldKind::None;
}
