// SPDX-License-Identifier: MIT
#pragma once

// Takes what the user typed into the field that has the focus, as leaving the field would, and gives the
// focus back (to the field, or to the nearest control around it that still takes it). A command started by
// its key or from a menu leaves the focus where it is: without this it would save or calculate the value
// the field had before the typing.
void CommitFocusedEdit();
