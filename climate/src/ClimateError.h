// SPDX-License-Identifier: MIT
// The library's one internal error type and the texts of its result codes.
#pragma once

#include "Sorvane.h"

#include <stdexcept>
#include <string>

// Text of a result code as decodeError gives it; "" for a code without a text.
const char* ClimateErrorText(int code);

// A failure of a reader, a set-up check or a model: the code the exports return and what went wrong
// where ("line 812: a value that is not a finite number"); without a context, what() is the code's
// text. Caught at readFile (which writes the context to the debug log) and at every export, so it never
// leaves the library.
class ClimateError : public std::runtime_error {
public:
    explicit ClimateError(ClimateErrorCode code, const std::string& context = {})
        : std::runtime_error(context.empty() ? std::string(ClimateErrorText(code)) : context)
        , m_code(code)
    {
    }
    ClimateErrorCode Code() const { return m_code; }

private:
    ClimateErrorCode m_code;
};
