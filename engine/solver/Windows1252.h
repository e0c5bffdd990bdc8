// SPDX-License-Identifier: MIT
// Conversion between UTF-8 and the Windows-1252 code page of the texts in the film files.
#pragma once

#include <string>
#include <string_view>

// UTF-8 text as Windows-1252 bytes; characters the code page lacks and malformed UTF-8 become "?".
std::string Utf8ToWindows1252(std::string_view utf8);

// Windows-1252 bytes as UTF-8; the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the control characters of the same number, so that every byte sequence converts.
std::string Windows1252ToUtf8(std::string_view windows1252);
