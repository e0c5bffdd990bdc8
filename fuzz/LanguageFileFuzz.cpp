// SPDX-License-Identifier: MIT
// libFuzzer target for language files: the input is the text of a language file, which the target
// compresses as the files are stored and loads into a translation engine of its own; the input as it stands
// also goes to the decoder. Texts are then translated and format texts filled with their translations.
#include "FuzzSupport.h"
#include "TPropTrans.h"
#include "TextTranslation.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <zlib.h>

namespace {

QByteArray Gzip(const uint8_t* data, size_t size)
{
    z_stream zs {};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fuzzsupport::Fail("deflateInit2");
    QByteArray out(qsizetype(deflateBound(&zs, uLong(size))) + 64, '\0');
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        fuzzsupport::Fail("deflate");
    out.truncate(qsizetype(zs.total_out));
    return out;
}

// Texts the programs translate, in the forms the tolerant look-up handles.
const char* const kTexts[]
    = { "Open", "&Open", "Open...", "  Open\t", "O&pen", "Cancel", "FontName", "CharSet", "&", "...", " " };

// Format texts whose translations the language file may give, each with its arguments.
struct FormatCase {
    const char* format;
    std::array<FormatArg, 3> args;
};

const FormatCase kFormats[] = {
    { "File \"%s\" does not exist.", { FormatArg("a.txt"), FormatArg(1), FormatArg(2.5) } },
    { "%d of %d", { FormatArg(3), FormatArg(7), FormatArg("x") } },
    { "%.2f %s", { FormatArg(1.0 / 3.0), FormatArg("kg"), FormatArg(0) } },
    { "%1:s %0:d", { FormatArg(42), FormatArg("second"), FormatArg(-1) } },
    { "Value %g out of %e", { FormatArg(1e300), FormatArg(-0.0), FormatArg("") } },
    { "%n %x %u", { FormatArg(1234567.891), FormatArg(255), FormatArg(-5) } },
    { "%-10s|%5d|%10.3f", { FormatArg("left"), FormatArg(12), FormatArg(3.14159) } },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodeLanguageFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    const QByteArray compressed = Gzip(data, size);
    const std::string path = fuzzsupport::WriteScratchFile(
        "input.lan", reinterpret_cast<const uint8_t*>(compressed.constData()), size_t(compressed.size()));
    TPropTrans engine;
    engine.SetUserDataFolder(QString::fromStdString(fuzzsupport::ScratchDir().string()));
    if (!engine.LoadLanguageFile(QString::fromStdString(path)))
        fuzzsupport::Fail("a compressed language file did not load");
    for (const char* text : kTexts)
        engine.Translate(QString::fromUtf8(text));
    engine.GetFontName();
    engine.GetCharset();
    for (const FormatCase& f : kFormats)
        FormatText(engine.Translate(QString::fromUtf8(f.format)), f.args);
    return 0;
}
