// SPDX-License-Identifier: MIT
// The programs write their XML without a document type declaration and read none. A DOCTYPE declares
// entities and attribute defaults that an XML parser expands as it reads: a few kB of declarations and
// references become gigabytes of text or attributes in the document tree, and parameter entities are
// expanded while the declaration itself is still being read. So every XML file the programs read is
// checked before a parser sees it: its prolog (what comes before the root element) is read as plain
// characters, and a DOCTYPE there refuses the file, with a text that names what it declares.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class QIODevice;
class QXmlStreamReader;

// Why the XML `content` is refused: "DOCTYPE and entity declarations are not allowed: it holds a <!DOCTYPE>
// with <!ENTITY> and <!ATTLIST> declarations" (naming the kinds of declaration found); empty when its prolog
// holds no DOCTYPE. UTF-8 and the other encodings that keep ASCII as it is, UTF-16 and UTF-32 (told by a
// byte order mark or by how "<?" is written) are read. `line` receives the line of "<!DOCTYPE" (0 when
// there is none). The scan ends at the root element: its cost is that of the prolog, not of the document.
QString XmlDoctypeProblem(QByteArrayView content, qint64* line = nullptr);
// The same for the XML read from `device` from where it stands; the device is put back there afterwards
// (it must be able to seek).
QString XmlDoctypeProblem(QIODevice& device, qint64* line = nullptr);

// For a streaming reader's current token: the same refusal for a token only a DOCTYPE makes (the DTD
// itself, a reference to a declared entity); empty for any other token.
QString XmlDoctypeTokenProblem(const QXmlStreamReader& xml);
