// SPDX-License-Identifier: MIT
// What VELM's post-processor starts and notices take from a case of the open project: the result check,
// the U-value tool's courses with the component's R-values, and the host data of the current case.
#pragma once

#include "PostProc.h"

#include <QChar>
#include <QString>
#include <optional>

class TVariante_LSR;
class TLista_TVariante_LSR;

// The result temp file of the letter ("V", "P", "F") at the case's list position exists and is not empty,
// and the case's graph definitions record at least one profile position ("P") or course record (any other
// letter). Otherwise the message host shows "No calculation results available." captioned "Error".
bool PostProcCheckResultFile(const TVariante_LSR& variant, QChar letter);

// The U-value tool's courses of a case: the result check of "V", the courses of its course file
// (CollectCalvaneCourses, the file at the case's position), the calculation start of its graph definitions
// and the thermal resistance of its component's layers dry, at 80 % relative humidity and at each
// material's typical built-in moisture, in SI [m²K/W] (-1 where a layer has no conductivity or thickness).
// Empty when the check or a course fails.
std::optional<CalvaneCourses> CalvaneCoursesOfCase(TVariante_LSR& variant);

// Puts the case's data into the list's host: its name, the name of its last layer's material, the total
// thickness of its layers [m], the working folder, the maintenance switch (the hidden super-user mode) and
// the U-value tool's courses of this case. The host keeps a reference to the case: call it right before a
// start, with a case that outlives the start (StartPostProcForCase does both).
void SetPostProcCase(TPostProcs& list, TVariante_LSR& variant);

// VELM's start of entry `index` of the list for the case, as its menus and tool buttons start one: the
// case's CaseID, the action "open", no pick list and the case's film result file. The host's courses are
// released afterwards. False when nothing was started.
bool StartPostProcForCase(TPostProcs& list, int index, TVariante_LSR& variant);

// "Closed" for every case of the list, in list order, to every running tool (a project is closed, replaced
// or the program ends).
void NotifyCasesClosed(const TPostProcs& list, const TLista_TVariante_LSR& cases);
