// SPDX-License-Identifier: MIT
// VELM's options file in the forms the programs meet on disk: its older binary form, and an XML text with
// what an editor may leave before the declaration. Every program reads them as VELM reads them.
#pragma once

#include <QByteArray>
#include <vector>

// One form: what it is, its bytes, and whether the XML options are read from it (the binary form is VELM's
// own, from which the other programs take nothing).
struct OptionsFileForm {
    const char* what;
    QByteArray bytes;
    bool xml;
};

// `xml` (an options file with its declaration) in each form, with the binary form first.
inline std::vector<OptionsFileForm> OptionsFileForms(const QByteArray& xml)
{
    const QByteArray binary
        = QByteArray(1, char(16)) + "@TovRask_VEL_CFG" + QByteArray("\x03\x00\xff\xfe\x80\x01", 6);
    return {
        { "the older binary form", binary, false },
        { "a blank before the declaration", " " + xml, true },
        { "a line end before the declaration", "\r\n" + xml, true },
        { "a UTF-8 byte order mark and a blank before the declaration", "\xEF\xBB\xBF " + xml, true },
    };
}
