// SPDX-License-Identifier: MIT
// A small JSON reader that keeps the line of every value, so that the seed converter can name the line
// and field of anything it cannot use.
#pragma once

#include <QString>
#include <utility>
#include <vector>

struct LineJsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    int line = 1; // where the value begins
    bool boolean = false;
    double number = 0.0;
    QString string;
    std::vector<LineJsonValue> items; // Array
    std::vector<std::pair<QString, LineJsonValue>> members; // Object, in file order

    // The member of an object, or null when absent.
    const LineJsonValue* Member(const QString& name) const;
};

// Parses a complete JSON text. On failure `error` says what was expected and `errorLine` where.
bool ParseLineJson(const QString& text, LineJsonValue& root, QString& error, int& errorLine);
