// SPDX-License-Identifier: MIT
// Project characteristics and their report page.
#include "TKenndaten.h"

#include "ApplicationShell.h"
#include "DatePattern.h"
#include "DayNumbers.h"
#include "ProgramContext.h"
#include "TextTranslation.h"
#include "Trys_Objekt.h"

#include <QDate>

TKenndaten::TKenndaten()
    : TLS_Typ(QStringLiteral("Characteristics"))
{
    for (const char* name : { "ProjectName", "ProjectNumber", "Customer", "ContactPerson", "AreaCode",
             "Street", "Phone", "Fax", "EMail" })
        AddTypedField(lkText, 50, false, QLatin1String(name));
    AddTypedField(lkText, 200, false, QStringLiteral("Editor"));
    AddTypedField(lkDateTime, 8, false, QStringLiteral("DateOfProject"));
    AddTypedField(lkText, 200, false, QStringLiteral("Remarks"));
    const QDate today = ClockToday();
    SetDouble(fDateOfProject, EncodeDateTime(today.year(), today.month(), today.day()));
}

void TKenndaten::NodeAction(int actionCode)
{
    ApplicationShell& shell = Shell();
    if (actionCode == ShowPageNodeAction) {
        ProgramContext& context = CurrentProgramContext();
        InputPage& page = shell.InputPageOf(InputPageKind::Characteristics);
        if (!page.IsVisible() && context.currentInputPage && context.currentInputPage != &page)
            context.currentInputPage->Hide();
        page.Bind(this);
        context.currentInputPage = &page;
        ShowInputPage();
        shell.ClearProjectPopupMenu();
    } else if (actionCode == HelpNodeAction) {
        CurrentProgramContext().helpContextId = CharacteristicsHelpContext;
    }
}

void TKenndaten::DrawReportPage(Trys_Objekt& drawing, int)
{
    constexpr double kValueX = 4.0; // [cm]
    constexpr double kRowAdvance = 0.6; // [cm]
    constexpr double kGroupAdvance = 0.5; // [cm]
    constexpr double kLineHeight = 0.4; // [cm] of the multi-line fields

    drawing.SetMargins(2.5, 2.5);
    drawing.SetTextAlignment(0, 0);
    double y = 0;
    drawing.SetY(y);
    drawing.SetFontStyle(5, true);
    drawing.TextOut(TranslateText(QStringLiteral("Project Data")), 0, y);
    drawing.SetFontStyle(3, false);
    drawing.NewLine(1.5, 1.5, y);

    auto row = [&](const char* label, int field) {
        drawing.TextOut(TranslateText(QLatin1String(label)), 0, y);
        drawing.TextOut(GetString(field), kValueX, y);
        drawing.NewLine(kRowAdvance, kRowAdvance, y);
    };
    auto advance = [&](double height) { drawing.NewLine(height, height, y); };
    auto multiLine = [&](const char* label, int field) {
        drawing.TextOut(TranslateText(QLatin1String(label)), 0, y);
        const QString text = GetString(field);
        if (text.isEmpty()) {
            advance(kRowAdvance);
        } else {
            // The lines start at the label's height; the drawing object ends on the last line's top.
            drawing.TextOutLines(text, kValueX, y, kLineHeight);
            y = drawing.Y();
        }
        advance(kGroupAdvance);
    };

    row("Project Name", fProjectName);
    row("Project Number", fProjectNumber);
    advance(kGroupAdvance);
    row("Client", fCustomer);
    row("Contact Person", fContactPerson);
    row("City/Zip", fAreaCode);
    row("Street", fStreet);
    advance(kGroupAdvance);
    row("Phone", fPhone);
    row("Fax", fFax);
    row("e-mail", fEMail);
    advance(kGroupAdvance);
    multiLine("Responsible", fEditor);
    multiLine("Remarks", fRemarks);
    drawing.TextOut(TranslateText(QStringLiteral("Date")), 0, y);
    drawing.TextOut(
        FormatDatePattern(ShortDateFormat() + QStringLiteral(" hh:nn:ss"), GetDouble(fDateOfProject)),
        kValueX, y);
}
