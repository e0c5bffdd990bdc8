// SPDX-License-Identifier: MIT
// Test support: drawings written to A4 PDF pages and turned into PNG pictures with pdftoppm, so that a test
// can look at the ink on a real page and a person can look at the picture.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class Trys_Objekt;

namespace pdfpages {

// Writes one A4 page at 300 dpi without page margins. `draw` gets a drawing object set up for the page's
// canvas; the drawing is finished afterwards. Returns the highest page the drawing reached.
int WriteSinglePage(const QString& pdfPath, const std::function<void(Trys_Objekt&)>& draw);

// True when the file begins with the PDF signature.
bool IsPdf(const QString& path);

enum class Rendering { Done, NoRenderer, Failed };

// Renders the PDF with pdftoppm at `dpi` into "<prefix>.png" (singleFile: the first page only) or
// "<prefix>-<page>.png". NoRenderer where pdftoppm is not installed; Failed with the tool's message.
Rendering RenderToPng(
    const QString& pdfPath, const QString& prefix, int dpi, bool singleFile, QString* message = nullptr);

// Renders every page at `dpi` into "<prefix>-<page>.png" (pictures of an earlier run with that prefix removed
// first) and reads them back in page order. `rendering` tells whether it was done; the list is empty when
// not.
std::vector<QImage> RenderPages(
    const QString& pdfPath, const QString& prefix, int dpi, Rendering& rendering, QString* message = nullptr);

inline constexpr const char* NoRendererText
    = "pdftoppm is not installed; the PDF was written but not rendered";

} // namespace pdfpages
