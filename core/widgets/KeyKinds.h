// SPDX-License-Identifier: MIT
// Kinds of keys the own edits tell apart.
#pragma once

#include <Qt>

// A modifier or a lock key: it types nothing, so an entry under way goes on and a click after it still acts
// as after the last key that typed. A keyboard that switches Num Lock on around each key of the number pad
// sends Num Lock between the digits of one number or time.
inline bool TypesNothing(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_NumLock:
    case Qt::Key_CapsLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}
