// SPDX-License-Identifier: MIT
// What the editor tests check of the item tables of a form that take input.
#pragma once

#include "TypedCellTable.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

// Expects every item table of the form that takes input to keep typed keys in its current cell (a typed-cell
// table: no type-ahead that moves them to another row); the number of those tables.
inline int ExpectEditableTablesKeepTypedKeys(const QWidget& form)
{
    int editable = 0;
    for (QTableView* view : form.findChildren<QTableView*>()) {
        if (view->editTriggers() == QAbstractItemView::NoEditTriggers)
            continue;
        ++editable;
        EXPECT_NE(qobject_cast<TypedCellTable*>(view), nullptr) << view->objectName().toStdString();
    }
    return editable;
}
