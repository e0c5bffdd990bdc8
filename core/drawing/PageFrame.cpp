// SPDX-License-Identifier: MIT
// The page header and footer of printed pages and the settings they show.
#include "PageFrame.h"

#include "TextTranslation.h"
#include "Trys_Objekt.h"

namespace {

PagePrintSettings* g_installed = nullptr; // not owned

} // namespace

PagePrintSettings& PageSettings()
{
    static PagePrintSettings builtIn;
    return g_installed ? *g_installed : builtIn;
}

ScopedPageSettings::ScopedPageSettings(PagePrintSettings& settings)
    : m_previous(g_installed)
{
    g_installed = &settings;
}

ScopedPageSettings::~ScopedPageSettings()
{
    g_installed = m_previous;
}

void PrintPageHeader(Trys_Objekt& drawing)
{
    const PagePrintSettings& settings = PageSettings();
    if (!settings.pageHeader)
        return;
    drawing.SetOffsetY(0.35);
    drawing.SetOffsetX(settings.headerOffset);
    drawing.SetPen(Qt::SolidLine, Qt::black, 0.015);
    drawing.SetFontName(LanguageFontName());
    if (DrawCanvas* canvas = drawing.Canvas())
        canvas->font.charset = LanguageCharset();
    drawing.SetBold(false);
    const bool logo = !settings.logo.isNull() && settings.logo.height() > 0;
    if (settings.headerTitle) {
        drawing.SetFontSize(0.4);
        drawing.SetTextAlignment(0, 1);
        const double boxHeight = logo ? 1.2 : 0.7; // [cm]
        drawing.Frame(0, 0, 17, boxHeight);
        drawing.TextOutFormatted(settings.headerTitleText, 0.2, boxHeight / 2 + 0.2);
    }
    if (logo) {
        // Right edge at 16.95 cm, from 0.05 to 1.05 cm high.
        const double width = 1.1 * settings.logo.width() / settings.logo.height(); // [cm]
        drawing.StretchGraphic(settings.logo, 16.95 - width, 0.05, width, 1.0);
    }
}

void PrintPageFooter(Trys_Objekt& drawing)
{
    const PagePrintSettings& settings = PageSettings();
    if (!settings.pageFooter)
        return;
    drawing.SetOffsetY(drawing.Papier().Height() - 0.4);
    drawing.SetOffsetX(settings.headerOffset);
    drawing.SetPen(Qt::SolidLine, Qt::black, 0.015);
    drawing.Line(0, 0, 17, 0);
    drawing.SetFontName(LanguageFontName());
    if (DrawCanvas* canvas = drawing.Canvas())
        canvas->font.charset = LanguageCharset();
    drawing.SetBold(false);
    drawing.SetFontSize(0.18);
    if (settings.footerStatus) {
        drawing.SetTextAlignment(0, 0);
        drawing.TextOutRotated(settings.statusLine ? settings.statusLine() : QString(), 0, 0.05, 0);
    }
    if (settings.footerPageNumber) {
        drawing.SetTextAlignment(2, 0);
        drawing.TextOut(
            TranslateText(QStringLiteral("Page : ")) + QString::number(drawing.PageNumber()), 17, 0.05);
    }
}

void UseStandardPageFrame(Trys_Objekt& drawing)
{
    drawing.SetPageDecorations(PrintPageHeader, PrintPageFooter);
}
