// SPDX-License-Identifier: MIT
// Translation of user-visible texts: free functions over the process-wide engine and the format filler.
#include "TextTranslation.h"

#include "TPropTrans.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QTranslator>
#include <cmath>
#include <memory>

namespace {

bool g_collectMissing = true;

// Parses a decimal number at pos; -1 when there is none.
int ReadNumber(const QString& s, qsizetype& pos)
{
    if (pos >= s.size() || !s[pos].isDigit())
        return -1;
    int value = 0;
    while (pos < s.size() && s[pos].isDigit()) {
        value = std::min(value * 10 + s[pos].digitValue(), 100000);
        ++pos;
    }
    return value;
}

QString GroupThousands(const QString& fixed)
{
    // fixed: optional "-", digits, optional "." and decimals.
    const bool negative = fixed.startsWith(u'-');
    const QString body = negative ? fixed.mid(1) : fixed;
    const qsizetype dot = body.indexOf(u'.');
    QString whole = dot < 0 ? body : body.left(dot);
    const QString rest = dot < 0 ? QString() : body.mid(dot);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

// Delphi-style exponent text: "d.ddd" mantissa, "E", sign and at least three exponent digits.
QString ExponentText(double value, int digits)
{
    QString s = QString::number(value, 'E', std::max(digits - 1, 0));
    const qsizetype e = s.indexOf(u'E');
    if (e >= 0 && e + 2 <= s.size()) {
        QString exponent = s.mid(e + 2);
        while (exponent.size() < 3)
            exponent.prepend(u'0');
        s = s.left(e + 2) + exponent;
    }
    return s;
}

// One directive's text, or nullopt when the argument does not fit the type.
std::optional<QString> Directive(QChar type, int precision, const FormatArg& arg)
{
    const auto& v = arg.Value();
    switch (type.toLower().unicode()) {
    case 's':
        if (const QString* text = std::get_if<QString>(&v))
            return precision >= 0 ? text->left(precision) : *text;
        return std::nullopt;
    case 'd':
    case 'u':
    case 'x': {
        const std::int64_t* n = std::get_if<std::int64_t>(&v);
        if (!n)
            return std::nullopt;
        const bool hex = type.toLower() == u'x';
        const bool negative = *n < 0 && !hex;
        QString digits = hex
            ? QString::number(static_cast<quint64>(*n), 16).toUpper()
            : QString::number(negative ? -static_cast<quint64>(*n) : static_cast<quint64>(*n));
        while (precision > digits.size())
            digits.prepend(u'0');
        return negative ? u'-' + digits : digits;
    }
    case 'f':
    case 'n':
    case 'm':
    case 'e':
    case 'g': {
        double value = 0;
        if (const double* d = std::get_if<double>(&v))
            value = *d;
        else if (const std::int64_t* n = std::get_if<std::int64_t>(&v))
            value = static_cast<double>(*n);
        else
            return std::nullopt;
        const QChar t = type.toLower();
        if (t == u'e')
            return ExponentText(value, precision < 0 ? 15 : precision);
        if (t == u'g') {
            QString s = QString::number(value, 'G', precision < 0 ? 15 : std::max(precision, 1));
            return s;
        }
        const QString fixed = QString::number(value, 'f', precision < 0 ? 2 : precision);
        return t == u'f' ? fixed : GroupThousands(fixed);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString FormatText(const QString& format, std::span<const FormatArg> args)
{
    QString out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    qsizetype pos = 0;
    while (pos < format.size()) {
        const QChar c = format[pos];
        if (c != u'%') {
            out.append(c);
            ++pos;
            continue;
        }
        const qsizetype start = pos++;
        if (pos < format.size() && format[pos] == u'%') {
            out.append(u'%');
            ++pos;
            continue;
        }
        // [index:][-][width][.precision]type
        qsizetype p = pos;
        int index = ReadNumber(format, p);
        if (index >= 0 && p < format.size() && format[p] == u':') {
            ++p;
        } else {
            index = -1;
            p = pos;
        }
        bool leftJustify = false;
        if (p < format.size() && format[p] == u'-') {
            leftJustify = true;
            ++p;
        }
        const int width = ReadNumber(format, p);
        int precision = -1;
        if (p < format.size() && format[p] == u'.') {
            ++p;
            precision = std::max(ReadNumber(format, p), 0);
        }
        if (p >= format.size()) {
            out.append(format.mid(start));
            break;
        }
        const QChar type = format[p++];
        if (index >= 0)
            next = static_cast<std::size_t>(index);
        std::optional<QString> text;
        if (next < args.size())
            text = Directive(type, precision, args[next]);
        if (!text) {
            out.append(format.mid(start, p - start));
            pos = p;
            continue;
        }
        ++next;
        if (width > text->size()) {
            const QString pad(width - text->size(), u' ');
            *text = leftJustify ? *text + pad : pad + *text;
        }
        out.append(*text);
        pos = p;
    }
    return out;
}

QString TranslateText(const QString& text)
{
    return TranslationEngine().Translate(text);
}

QString TranslateText(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

QString TranslateFormatArgs(const QString& format, std::span<const FormatArg> args)
{
    return FormatText(TranslateText(format), args);
}

QString SetLanguageFile(const QString& fileName)
{
    TPropTrans& engine = TranslationEngine();
    engine.LoadLanguageFile(fileName);
    return engine.LanguageFileName();
}

void SetCollectMissing(bool on)
{
    g_collectMissing = on;
}

bool CollectMissing()
{
    return g_collectMissing;
}

QString LanguageFontName()
{
    return TranslationEngine().GetFontName();
}

int LanguageCharset()
{
    return TranslationEngine().GetCharset();
}

void TranslateForm(QObject* form)
{
    try {
        TranslationEngine().TranslateComponent(form);
    } catch (...) {
        // A form is shown with the texts it has; translation problems never stop its creation.
    }
}

namespace {

// The toolkit's built-in texts that the language file translates.
const char* const BuiltInTexts[] = {
    "Cannot open clipboard",
    "Warning",
    "Error",
    "Information",
    "Confirm",
    "&Yes",
    "&No",
    "OK",
    "Cancel",
    "&Help",
    "No help available",
    "Help",
    "&Abort",
    "&Retry",
    "&Ignore",
    "&All",
    "N&o to All",
    "Yes to &All",
};

// Answers the toolkit's own lookups of its dialog button texts and captions with the translations taken
// at the last language load. A toolkit text matches a listed text as written or without its "&".
class BuiltInTextTranslator : public QTranslator {
public:
    void SetTexts(QHash<QString, QString> texts) { m_texts = std::move(texts); }
    QString translate(
        const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        Q_UNUSED(context);
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (!sourceText)
            return QString();
        return m_texts.value(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return m_texts.isEmpty(); }

private:
    QHash<QString, QString> m_texts;
};

BuiltInTextTranslator* g_builtInTranslator = nullptr;

} // namespace

void PatchBuiltInTexts(TPropTrans& engine)
{
    QHash<QString, QString> texts;
    for (const char* text : BuiltInTexts) {
        const QString source = QString::fromLatin1(text);
        const QString translated = engine.Translate(source);
        if (translated == source)
            continue;
        texts.insert(source, translated);
        QString plain = source;
        plain.remove(u'&');
        if (plain != source && !texts.contains(plain))
            texts.insert(plain, translated);
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (!g_builtInTranslator) {
        // Parented to the application: lives as long as the application object.
        g_builtInTranslator = new BuiltInTextTranslator;
        g_builtInTranslator->setParent(app);
        QObject::connect(g_builtInTranslator, &QObject::destroyed, [] { g_builtInTranslator = nullptr; });
        g_builtInTranslator->SetTexts(std::move(texts));
        QCoreApplication::installTranslator(g_builtInTranslator);
    } else {
        g_builtInTranslator->SetTexts(std::move(texts));
        // Re-installing sends the language-change event so that open windows refresh.
        QCoreApplication::removeTranslator(g_builtInTranslator);
        QCoreApplication::installTranslator(g_builtInTranslator);
    }
}

void PatchResourceStrings()
{
    PatchBuiltInTexts(TranslationEngine());
}

bool BuiltInTextsPatched()
{
    return g_builtInTranslator != nullptr;
}
