// SPDX-License-Identifier: MIT
// Project characteristics: name, number, client, address, responsible person, date and remarks of a
// project, with its input page and the "Project Data" page of the input report.
#pragma once

#include "TLS_Typ.h"

class Trys_Objekt;

// Help context of the characteristics page.
inline constexpr int CharacteristicsHelpContext = 100;

class TKenndaten : public TLS_Typ {
public:
    enum Field : int {
        fProjectName = 0,
        fProjectNumber = 1,
        fCustomer = 2,
        fContactPerson = 3,
        fAreaCode = 4, // city and postal code
        fStreet = 5,
        fPhone = 6,
        fFax = 7,
        fEMail = 8,
        fEditor = 9, // responsible person, several lines
        fDateOfProject = 10, // date-time
        fRemarks = 11, // several lines
    };
    static constexpr int FieldTotal = 12;

    // The fields, the date from the program clock (today, 0:00).
    TKenndaten();

    // 0 binds and shows the characteristics page; 2 sets the help context; others do nothing.
    void NodeAction(int actionCode) override;
    // The "Project Data" page of the input report. [cm]
    void DrawReportPage(Trys_Objekt& drawing, int page = 1);
};
