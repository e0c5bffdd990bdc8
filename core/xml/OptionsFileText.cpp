// SPDX-License-Identifier: MIT
// VELM's options file as the three programs read it.
#include "OptionsFileText.h"

#include "XmlBounds.h"
#include "XmlDoctypeCheck.h"

// Tests the bytes for the binary ident first, so such a file never reaches the XML reading. Text
// that ReadXmlText passes then goes through MoveBlanksBehindDeclaration before it is handed out.
OptionsFileContent ReadOptionsFileContent(QByteArrayView bytes)
{
    OptionsFileContent content;
    const QByteArrayView ident(kOptionsFileIdent, kOptionsFileIdentSize - 1);
    // The size test comes first because front() and sliced(1) need bytes to be there.
    if (bytes.size() >= kOptionsFileIdentSize && bytes.front() == char(16)
        && bytes.sliced(1).startsWith(ident)) {
        content.kind = OptionsFileContent::Kind::Binary;
        return content;
    }
    // Held to what an options file is (a few hundred elements), as the program's own reading holds it.
    XmlText xml = ReadXmlText(bytes, kSmallFileXmlBounds);
    // `kind` still has its initial value Refused here.
    if (!xml.problem.isEmpty()) {
        content.problem = xml.problem;
        content.line = xml.line;
        return content;
    }
    MoveBlanksBehindDeclaration(xml.text);
    content.kind = OptionsFileContent::Kind::Xml;
    content.text = std::move(xml.text);
    return content;
}

void MoveBlanksBehindDeclaration(QString& text)
{
    const QStringView view(text);
    const qsizetype start = !view.isEmpty() && view[0] == QChar(0xFEFF) ? 1 : 0;
    qsizetype space = start;
    while (space < view.size()
        && (view[space] == u' ' || view[space] == u'\t' || view[space] == u'\r' || view[space] == u'\n'))
        ++space;
    if (space == start || !view.sliced(space).startsWith(u"<?xml"))
        return;
    const qsizetype end = view.indexOf(u"?>", space);
    if (end < 0)
        return;
    QString moved;
    moved.reserve(view.size());
    moved.append(view.sliced(space, end + 2 - space));
    moved.append(view.sliced(start, space - start));
    moved.append(view.sliced(end + 2));
    // `view` points into `text`, so the result is built apart and replaces it last.
    text = std::move(moved);
}
