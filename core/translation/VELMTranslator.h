// SPDX-License-Identifier: MIT
// Translation of user-visible texts: every English literal shown to a user passes through TranslateText.
#pragma once

#include <QString>

// The translation of an English text; the text itself when no language is loaded or no translation exists.
QString TranslateText(const QString& text);
