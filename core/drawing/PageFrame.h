// SPDX-License-Identifier: MIT
// The page header and footer of printed pages and the settings they show.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

class Trys_Objekt;

// What the page header and footer show, and how tables write numbers; the program state keeps it current
// (all switches off until then).
struct PagePrintSettings {
    bool pageHeader = false;
    bool headerTitle = false; // the framed title line of the header
    bool pageFooter = false;
    bool footerStatus = false;
    bool footerPageNumber = false;
    double headerOffset = 2.5; // [cm] from the left edge of the paper
    QString headerTitleText;
    QImage logo; // null: no logo
    std::function<QString()> statusLine; // the status line of printed pages
    bool decimalComma = false; // numbers in tables with a decimal comma
};

// The settings in use: the installed ones (ScopedPageSettings), else built-in ones with every switch off.
// The application owns its settings and installs them; tests install their own or reset these.
PagePrintSettings& PageSettings();

// Installs page settings for the lifetime of this object (not owned; they must outlive it) and puts the
// previous ones back afterwards.
class ScopedPageSettings {
public:
    explicit ScopedPageSettings(PagePrintSettings& settings);
    ~ScopedPageSettings();
    ScopedPageSettings(const ScopedPageSettings&) = delete;
    ScopedPageSettings& operator=(const ScopedPageSettings&) = delete;

private:
    PagePrintSettings* m_previous;
};

// The header and footer after PageSettings(); each draws nothing when its switch is off.
void PrintPageHeader(Trys_Objekt& drawing);
void PrintPageFooter(Trys_Objekt& drawing);
// Gives the drawing object these two as its page decorations (drawn at the end of every page when its
// header or footer flag is on).
void UseStandardPageFrame(Trys_Objekt& drawing);
