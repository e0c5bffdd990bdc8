// SPDX-License-Identifier: MIT
// Project XML texts that declare a document type: a few kB that a parser expanding them makes gigabytes of.
#pragma once

#include "SwitchedEncodings.h"

#include <QByteArray>
#include <QString>
#include <vector>

// One hostile text: what it is, the text, and the declarations a refusal names.
struct DoctypeProject {
    const char* name;
    QByteArray xml;
    const char* named;
};

// `xml` (a project XML beginning with its XML declaration and ending with "</VELM1D>") with, after the
// declaration on a line of its own, an entity of 4,000 characters referred to 100,000 times, or sixteen
// attribute defaults of 4,000 characters on 20,000 elements. Empty when `xml` is not of that shape.
inline std::vector<DoctypeProject> DoctypeProjects(const QByteArray& xml)
{
    const qsizetype declarationEnd = xml.indexOf("?>") + 2;
    const qsizetype rootEnd = xml.lastIndexOf("</VELM1D>");
    if (!xml.startsWith("<?xml") || declarationEnd <= 2 || rootEnd <= declarationEnd)
        return {};
    const QByteArray value(4000, 'y');
    QByteArray attributes;
    for (int i = 0; i < 16; ++i)
        attributes += " d" + QByteArray::number(i) + " CDATA \"" + value + '"';
    const struct {
        const char* name;
        QByteArray doctype; // after the XML declaration
        QByteArray pad; // before the root element's end
        const char* named;
    } rows[] = {
        { "an entity of 4,000 characters referred to 100,000 times",
            "<!DOCTYPE VELM1D [<!ENTITY e \"" + value + "\">]>",
            "<Pad>" + QByteArray("&e;").repeated(100000) + "</Pad>",
            "<!DOCTYPE> with <!ENTITY> declarations" },
        { "sixteen attribute defaults of 4,000 characters on 20,000 elements",
            "<!DOCTYPE VELM1D [<!ATTLIST Pad" + attributes + ">]>", QByteArray("<Pad/>").repeated(20000),
            "<!DOCTYPE> with <!ATTLIST> declarations" },
    };
    std::vector<DoctypeProject> projects;
    for (const auto& row : rows) {
        QByteArray hostile = xml;
        hostile.insert(rootEnd, row.pad);
        hostile.insert(declarationEnd, "\r\n" + row.doctype);
        projects.push_back({ row.name, hostile, row.named });
    }
    return projects;
}

// `xml` (as for DoctypeProjects) with, after the declaration on a line of its own, a parameter entity that
// declares an entity of 4,000 characters, referred to 100,000 times inside the DOCTYPE (the parser expands
// them while it reads the declaration), behind a declaration that switches the parser to each of
// SwitchedEncodings(): one text for each, named by its encoding. Empty when `xml` is not of that shape.
inline std::vector<DoctypeProject> SwitchedDoctypeProjects(const QByteArray& xml)
{
    const qsizetype declarationEnd = xml.indexOf("?>") + 2;
    if (!xml.startsWith("<?xml") || declarationEnd <= 2 || !xml.contains("</VELM1D>"))
        return {};
    const QString rest
        = QString::fromUtf8("\r\n<!DOCTYPE VELM1D [<!ENTITY % p \"<!ENTITY e '" + QByteArray(4000, 'y')
            + "'>\">" + QByteArray(" %p;").repeated(100000) + "]>" + xml.mid(declarationEnd));
    std::vector<DoctypeProject> projects;
    for (const char* encoding : SwitchedEncodings())
        projects.push_back({ encoding, BehindSwitchingDeclaration(encoding, rest),
            "<!DOCTYPE> with <!ENTITY> declarations" });
    return projects;
}
