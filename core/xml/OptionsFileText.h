// SPDX-License-Identifier: MIT
// How the three programs read VELM's options file "VELM1.cfg" from the bytes read through the door: the older
// binary form by its ident, any other file as XML through the gate of XmlDoctypeCheck.h, in every encoding
// and with the white space an editor leaves before the declaration. VELM, the viewer and the U-value tool
// decide alike what the file is and when it is refused.
#pragma once

#include <QByteArrayView>
#include <QString>

// The older binary form begins with a length byte 16 and these 16 characters.
inline constexpr char kOptionsFileIdent[] = "@TovRask_VEL_CFG";
inline constexpr int kOptionsFileIdentSize = 17; // with the length byte

struct OptionsFileContent {
    enum class Kind {
        Binary, // the older form: its options follow the ident
        Xml, // `text` is what the XML parser is to read
        Refused, // `problem` says why (XmlText's problem), `line` where; nothing is parsed
    };
    Kind kind = Kind::Refused;
    QString text;
    QString problem;
    qint64 line = 0;
};

// What the options file holds, from its `bytes`.
OptionsFileContent ReadOptionsFileContent(QByteArrayView bytes);

// White space an editor left before the XML declaration (after a byte order mark, which then goes), which no
// parser takes there, put behind it: the lines that follow keep their numbers. Any other text stays as it is.
void MoveBlanksBehindDeclaration(QString& text);
