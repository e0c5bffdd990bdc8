// SPDX-License-Identifier: MIT
// The climate pages of the main window as a user opens them: Inputs > Climate: Outdoor or Indoor, the indoor
// model chosen with a click on its button.
#pragma once

#include "../../../core/widgets/tests/MenuClicks.h"
#include "Choosing.h"
#include "ClimateSummary.h"
#include "TFormClimate.h"
#include "TForm_Hauptfenster.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

// The outdoor climate page through Inputs > Climate: Outdoor.
inline TFormClimate* ShowOutdoor(TForm_Hauptfenster& window)
{
    ClickMenuItem(window, window.CommandAction(QStringLiteral("KlimaAussen1")));
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(10);
        for (TFormClimate* f : window.findChildren<TFormClimate*>())
            if (f->isVisible())
                return f;
    }
    ADD_FAILURE() << "no outdoor climate page";
    return nullptr;
}

// The outdoor climate page with its sine curves chosen by a click on their button and the user's own sine
// curve parameters chosen in their list.
inline TFormClimate* ShowOutdoorUserSine(TForm_Hauptfenster& window)
{
    TFormClimate* form = ShowOutdoor(window);
    QAbstractButton* sine = form ? form->KindButton(1) : nullptr;
    EXPECT_NE(sine, nullptr) << "no sine curve button";
    if (sine == nullptr)
        return nullptr;
    if (!sine->isChecked())
        QTest::mouseClick(sine, Qt::LeftButton);
    QTest::qWait(50);
    ChooseInCombo(form->WTAMoistureLoad(), SineCurveChoiceName(4));
    QTest::qWait(50);
    return form;
}

// The indoor climate page through Inputs > Climate: Indoor, with the indoor model `kind` (1 sine curves,
// 2 EN 13788, 3 EN 15026, 4 ASHRAE 160) chosen by a click on its button.
inline TFormClimate* ShowIndoor(TForm_Hauptfenster& window, int kind)
{
    ClickMenuItem(window, window.CommandAction(QStringLiteral("KlimaInnen1")));
    TFormClimate* form = nullptr;
    for (int i = 0; i < 100 && form == nullptr; ++i) {
        QTest::qWait(10);
        for (TFormClimate* f : window.findChildren<TFormClimate*>())
            if (f->isVisible())
                form = f;
    }
    EXPECT_NE(form, nullptr) << "no indoor climate page";
    QAbstractButton* button = form ? form->KindButton(kind) : nullptr;
    EXPECT_NE(button, nullptr) << kind;
    if (button == nullptr)
        return nullptr;
    if (!button->isChecked())
        QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(50);
    return form;
}
