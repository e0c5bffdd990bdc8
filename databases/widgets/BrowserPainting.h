// SPDX-License-Identifier: MIT
// Painting that the database windows share: the background of a list row and the material graph box.
#pragma once

class QPainter;
class QModelIndex;
class QStyleOptionViewItem;
class QWidget;
class TDB_Material;
struct MaterialGraphVariant;

// Fills the row's cell: the highlight when selected, every second row in the list colour, else the
// base colour. Answers whether the row is selected.
bool PaintListRowBackground(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index);

// Paints the graph of function `function` of the material over the whole widget on the base colour;
// nothing but the base colour below 100 × 100 px.
void PaintMaterialGraph(QWidget& widget, TDB_Material& material, int function, MaterialGraphVariant variant);
