// SPDX-License-Identifier: MIT
// Translation of user-visible texts.
#include "VELMTranslator.h"

QString TranslateText(const QString& text)
{
    return text;
}
