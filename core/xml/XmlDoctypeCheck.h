// SPDX-License-Identifier: MIT
// The programs write their XML without a document type declaration and read none. A DOCTYPE declares
// entities and attribute defaults that an XML parser expands as it reads: a few kB of declarations and
// references become gigabytes of text or attributes in the document tree, and parameter entities are
// expanded while the declaration itself is still being read. So every XML file the programs read passes
// one gate before a parser sees it: its bytes are decoded to text as the parser would decode them, the
// prolog of that text (what comes before the root element) is read as plain characters, and a DOCTYPE
// there refuses the file, with a text that names what it declares. The parser is then handed that text,
// never the bytes: Qt's reader reads a text as it stands and takes no encoding from its declaration, so
// what the gate read is what the parser reads, whatever encoding the file names.
#pragma once

#include "XmlBounds.h"

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringView>
#include <QtGlobal>

class QIODevice;
class QXmlStreamReader;

// Decodes the bytes of an XML file as Qt's XML reader decodes them when it is handed the bytes: the first
// four bytes choose the encoding (a byte order mark, or how "<" is written in UTF-16 or UTF-32; UTF-8
// otherwise). An XML declaration that names an encoding switches to it: the reader decodes the file again
// from its first byte in that encoding and goes on at the character where the declaration ended. The text
// is put together the same way: the declaration as first decoded, the rest in the encoding it names. For
// any file whose declaration is written in the encoding it names, that is the file decoded in it.
// Bytes that are not valid in their encoding are refused, not replaced: a byte outside the UTF-8 patterns or
// a sequence cut short (also at the end), an unpaired UTF-16 surrogate, a UTF-32 value that is no
// character, a byte a Windows code page leaves undefined. Read with replacements, a file would be saved
// again with them, its own bytes lost. A U+FFFD the file holds as a character is read as it is.
class XmlTextDecoder {
public:
    // The text of `bytes`, which follow the bytes given before, as far as it is known yet.
    QString Decode(QByteArrayView bytes);
    // The rest of the text once every byte has been given.
    QString Finish();
    // Why the text cannot be read: the declaration names an encoding no decoder knows (the reader refuses
    // such a file too), or bytes are not valid in the encoding; empty otherwise. Once it is set, nothing more
    // is decoded.
    const QString& Problem() const { return m_problem; }
    // The line of the problem in the text (1 for the declaration's encoding); 0 when there is none.
    qint64 ProblemLine() const { return m_problemLine; }

    // A decoder of one encoding that finds the characters its bytes do not make.
    class Strict {
    public:
        Strict() = default;
        explicit Strict(QStringConverter::Encoding encoding);
        explicit Strict(const char* name);
        bool IsValid() const { return m_decoder.isValid(); }
        QString Name() const;
        // The text of the next `bytes`; Invalid() then gives the index in it of the first character at
        // `from` or after that stands for bytes not valid in the encoding, -1 when there is none.
        QString Decode(QByteArrayView bytes, qsizetype from = 0);
        qsizetype Invalid() const { return m_invalid; }
        // True when the bytes given end inside a character.
        bool Cut() const;

    private:
        // QStringDecoder that shows its count of invalid sequences and of bytes held for the next call.
        class Counted : public QStringDecoder {
        public:
            Counted() = default;
            Counted(QStringConverter::Encoding encoding, Flags flags)
                : QStringDecoder(encoding, flags)
            {
            }
            Counted(const char* name, Flags flags)
                : QStringDecoder(name, flags)
            {
            }
            qsizetype InvalidSequences() const { return state.invalidChars; }
            qsizetype HeldBytes() const { return state.remainingChars; }
        };
        void Setup();
        QString DecodeUtf32(QByteArrayView bytes, qsizetype from);

        Counted m_decoder;
        qsizetype m_invalid = -1;
        bool m_highSurrogate = false; // the last text ended in a high surrogate
        bool m_windowsCodePage = false; // windows-1250 to -1258: the C1 controls stand for undefined bytes
        // Qt's UTF-32 decoder takes any four bytes: UTF-32 is decoded here.
        enum class Utf32 { No, Detect, Little, Big } m_utf32 = Utf32::No;
        bool m_utf32Started = false;
        unsigned char m_tuple[4] = {};
        int m_tupleBytes = 0;
    };

private:
    enum class Stage { Start, Declaration, Body, Refused };
    QString Resolve(bool atEnd);
    QString Body(QString text, qsizetype invalid);
    // `text` handed on, or the refusal at the character `invalid` of it (or at its end for `text.size()`).
    QString Hand(const QString& text, qsizetype invalid, const Strict& decoder);

    Stage m_stage = Stage::Start;
    QByteArray m_bytes; // every byte read while the encoding is not settled
    Strict m_first; // the encoding the first bytes show
    QString m_firstText; // the text decoded in it so far
    qsizetype m_firstInvalid = -1; // the first character of m_firstText that stands for invalid bytes
    qsizetype m_searched = 0; // characters of m_firstText searched for the declaration's end
    Strict m_decoder; // the encoding of the text from the declaration's end on
    qsizetype m_skip = 0; // characters of m_decoder's text not yet dropped: those of the declaration
    qint64 m_lines = 0; // line ends of the text handed on
    QString m_problem;
    qint64 m_problemLine = 0;
};

// The XML `content` as its parser is to read it, or why it is refused.
struct XmlText {
    QString text; // the whole text, decoded as XmlTextDecoder does; empty when refused
    // "DOCTYPE and entity declarations are not allowed: it holds a <!DOCTYPE> with <!ENTITY> and <!ATTLIST>
    // declarations" (naming the kinds of declaration found) for a DOCTYPE in the prolog, or the decoder's
    // problem; empty when the text may be parsed.
    QString problem;
    qint64 line = 0; // of "<!DOCTYPE" or of the decoder's problem; 0 when not refused
};

// Decodes `content`, reads its prolog and counts what a parser would build from it against `bounds` (the
// bounds of the file's kind, XmlBounds.h): a text beyond them is refused with XmlBoundsProblem's text and
// the line where it passed them. The parser is to be handed `text` (QXmlStreamReader(QString),
// QDomDocument::setContent(QString)), never `content`. The decoding takes two bytes a character, the count
// a block and a token.
XmlText ReadXmlText(QByteArrayView content, const XmlBounds& bounds);

// Why the XML `content` is refused (ReadXmlText's problem apart from the bounds); empty when it may be
// parsed. `line` receives the line of the refusal (0 when there is none).
QString XmlDoctypeProblem(QByteArrayView content, qint64* line = nullptr);
// The same for the XML read from `device` from where it stands, decoded block by block up to the root
// element; the device is put back there afterwards (it must be able to seek). A streaming reader that
// follows is to be fed what an XmlTextDecoder makes of the same bytes.
QString XmlDoctypeProblem(QIODevice& device, qint64* line = nullptr);

// For a streaming reader's current token: the same refusal for a token only a DOCTYPE makes (the DTD
// itself, a reference to a declared entity); empty for any other token.
QString XmlDoctypeTokenProblem(const QXmlStreamReader& xml);
