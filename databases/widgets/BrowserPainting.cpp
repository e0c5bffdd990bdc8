// SPDX-License-Identifier: MIT
// Painting shared by the database windows.
#include "BrowserPainting.h"

#include "MaterialDescriptors.h"
#include "MaterialFunctionGraph.h"
#include "PainterCanvas.h"
#include "TWykres.h"
#include "Trys_Objekt.h"

#include <QColor>
#include <QModelIndex>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Every second row of the database lists: 16185072, blue, green and red bytes from high to low.
const QColor kAlternateRow(0xF0, 0xF7, 0xF6);

} // namespace

bool PaintListRowBackground(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const bool selected = option.state & QStyle::State_Selected;
    QColor background = option.palette.color(QPalette::Base);
    if (selected)
        background = option.palette.color(QPalette::Highlight);
    else if (index.row() % 2 == 1)
        background = kAlternateRow;
    painter.fillRect(option.rect, background);
    return selected;
}

void PaintMaterialGraph(QWidget& widget, TDB_Material& material, int function, MaterialGraphVariant variant)
{
    QPainter painter(&widget);
    painter.fillRect(widget.rect(), widget.palette().color(QPalette::Base));
    const int width = widget.width();
    const int height = widget.height();
    if (width < 100 || height < 100)
        return;
    // A page 10 units wide, a unit a tenth of the width; in a wide, low box never more than a sixth of the
    // height, so that the axis titles (drawn in unit sizes) fit the plot's height: the page then stands
    // centred in the box.
    double unit = std::min(width / 10.0, height / 6.0); // [px]
    PainterCanvas canvas(painter, false);
    Trys_Objekt rys;
    rys.InitForCanvas(1, width, width < height, &canvas);
    // The pixel width of the whole paper follows from the paper's width in units.
    const double paperWidth = rys.Papier().Width();
    rys.InitForCanvas(1, unit * paperWidth, width < height, &canvas);
    // The y title stands centred on the plot (the page's height less the strip below it, from the top
    // margin down) and reaches into the margins when it is longer than the plot is high: the page is made
    // low enough for the whole title to end within the box. Its length in units does not depend on the unit.
    if (function >= 1 && function <= 7) {
        TWykresSizes sizes;
        rys.SetFontSize(sizes.axisTitleFont);
        const double title = rys.TextWidth(GetFunctionInfo(function).YLong);
        constexpr double kTitleSlack = 0.1; // [units] for the font's rounding at another size
        const double pageHeight = title + variant.heightLess - 2 * variant.top + kTitleSlack;
        if (height / unit < pageHeight) {
            unit = height / pageHeight;
            rys.InitForCanvas(1, unit * paperWidth, width < height, &canvas);
        }
    }
    painter.translate(std::floor((width - 10 * unit) / 2), 0);
    DrawMaterialFunctionGraph(material, function, rys, 10, height / unit, variant);
}
