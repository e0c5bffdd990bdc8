// SPDX-License-Identifier: MIT
// Translation of user-visible texts: every English literal shown to a user passes through TranslateText.
#pragma once

#include <QString>
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <variant>

class QObject;

// The translation of an English text; the text itself when no language is loaded or no translation exists.
QString TranslateText(const QString& text);
// The same for a UTF-8 literal, so that a file needs no helper of its own: TranslateText("Close").
QString TranslateText(const char* text);

// One argument of a format text: an integer, a floating-point number or a text.
class FormatArg {
public:
    template <std::integral T>
    FormatArg(T value)
        : m_value(static_cast<std::int64_t>(value))
    {
    }
    template <std::floating_point T>
    FormatArg(T value)
        : m_value(static_cast<double>(value))
    {
    }
    FormatArg(const QString& text)
        : m_value(text)
    {
    }
    FormatArg(const char* text)
        : m_value(QString::fromUtf8(text))
    {
    }

    const std::variant<std::int64_t, double, QString>& Value() const { return m_value; }

private:
    std::variant<std::int64_t, double, QString> m_value;
};

// Fills a format text with arguments, independent of the process locale. Directives:
// "%[index:][-][width][.precision]type" with the types s (text), d and u (integer), f (fixed),
// e (exponent), g (shortest), n (fixed with thousands separators), x (hexadecimal), and "%%" for "%".
// A directive whose argument is missing or of the wrong kind is left in the text as written.
QString FormatText(const QString& format, std::span<const FormatArg> args);

// FormatText with the translated format: TranslateFormat("Do you really want to delete %s ?", name).
QString TranslateFormatArgs(const QString& format, std::span<const FormatArg> args);

template <typename... Args> QString TranslateFormat(const QString& format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list { FormatArg(args)... };
    return TranslateFormatArgs(format, std::span<const FormatArg>(list.data(), list.size()));
}

// Loads a language file into the process-wide engine; returns the engine's current language file name.
QString SetLanguageFile(const QString& fileName);

// Switches the collecting of untranslated texts (and of form translation errors) on or off.
void SetCollectMissing(bool on);
bool CollectMissing();

// The language's font family and character set (see TPropTrans::GetFontName / GetCharset).
QString LanguageFontName();
int LanguageCharset();

// Translates the visible texts of a form and of every object it owns; errors never propagate.
void TranslateForm(QObject* form);

// Puts the translations of the toolkit's built-in dialog texts (button texts, captions) in effect.
void PatchResourceStrings();
// True once the built-in texts are in effect for the running application object.
bool BuiltInTextsPatched();
