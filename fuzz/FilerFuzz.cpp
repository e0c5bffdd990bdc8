// SPDX-License-Identifier: MIT
// libFuzzer target for the record filers (FUZZ_FILER_BINARY: type-coded binary, and zlib binary for inputs
// that begin like a zlib stream; FUZZ_FILER_XML: XML). The input is a file holding one record. A record
// that loads must save, and what it saves must load back to the same values.
#include "FuzzRecord.h"
#include "FuzzSupport.h"
#include "TPTFiler.h"

#include <QBuffer>
#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#if defined(FUZZ_FILER_BINARY) == defined(FUZZ_FILER_XML)
#error "define exactly one of FUZZ_FILER_BINARY and FUZZ_FILER_XML"
#endif

namespace {

const QString kSection = QStringLiteral("Record");

std::unique_ptr<QIODevice> ReadDevice(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

#ifdef FUZZ_FILER_BINARY
constexpr bool kBinaryOnlyFields = true;

std::unique_ptr<TPTFiler> MakeReader(const QByteArray& bytes)
{
    return std::make_unique<TBinaryFiler>(ReadDevice(bytes), QStringLiteral("input"));
}

QByteArray Save(FuzzRecord& record)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    QBuffer& written = *buffer;
    TBinaryFiler filer(std::move(buffer), QStringLiteral("output"));
    record.SaveFields(filer);
    return written.data();
}
#else
constexpr bool kBinaryOnlyFields = false;

std::unique_ptr<TPTFiler> MakeReader(const QByteArray& bytes)
{
    return std::make_unique<TXMLReader>(ReadDevice(bytes), QStringLiteral("input"));
}

QByteArray Save(FuzzRecord& record)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    TXMLWriter xml(std::move(buffer), QStringLiteral("output"), QStringLiteral("R"));
    xml.BeginSection(kSection);
    record.SaveFields(xml);
    xml.EndSection();
    return xml.SerializedText();
}
#endif

// Loads the record through the filer; false on the filer's clear error.
bool LoadFrom(TPTFiler& filer, FuzzRecord& record)
{
    try {
        const bool inSection = filer.BeginSection(kSection);
        record.LoadFields(filer);
        if (inSection)
            filer.EndSection();
        return true;
    } catch (const ERecordError&) {
        return false;
    }
}

bool Load(FuzzRecord& record, const QByteArray& bytes)
{
    std::unique_ptr<TPTFiler> filer;
    try {
        filer = MakeReader(bytes);
    } catch (const ERecordError&) {
        return false; // not a file of this form at all
    }
    return LoadFrom(*filer, record);
}

// Date-times are kept to the second in text; the binary form keeps them exactly.
bool SameDateTime(double a, double b)
{
    return a == b || std::fabs(a - b) < 1.0 / 86400.0;
}

// The first field whose value differs after save and load; -1 when none does.
int ChangedField(const TPTArray& before, const TPTArray& after)
{
    for (size_t i = 0; i < before.size(); ++i) {
        const TPT& a = before[i];
        const TPT& b = after[i];
        if (!kBinaryOnlyFields && a.typeCode == ptcDateTime) {
            if (!SameDateTime(*std::get<double*>(a.value), *std::get<double*>(b.value)))
                return int(i);
            continue;
        }
        if (!kBinaryOnlyFields && a.typeCode == DynArrayCode(ptcDateTime)) {
            const DynArray& x = *std::get<DynArray*>(a.value);
            const DynArray& y = *std::get<DynArray*>(b.value);
            if (x.Count() != y.Count())
                return int(i);
            for (int k = 0; k < x.Count(); ++k)
                if (!SameDateTime(x.Item<double>(k), y.Item<double>(k)))
                    return int(i);
            continue;
        }
        if (FindDifferentField(TPTArray { a }, TPTArray { b }) >= 0)
            return int(i);
    }
    return -1;
}

void CheckRoundTrip(FuzzRecord& loaded)
{
    QByteArray saved;
    try {
        saved = Save(loaded);
    } catch (const ERecordError& e) {
        fuzzsupport::Fail(("a loaded record cannot be saved: " + e.Message().toStdString()).c_str());
    }
    FuzzRecord again(kBinaryOnlyFields);
    if (!Load(again, saved))
        fuzzsupport::Fail("what the filer saved does not load");
    const int differs = ChangedField(loaded.GetFieldTable(), again.GetFieldTable());
    if (differs >= 0)
        fuzzsupport::Fail(
            ("field changed by save and load: " + loaded.GetFieldTable()[size_t(differs)].name.toStdString())
                .c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    FuzzRecord record(kBinaryOnlyFields);
    if (Load(record, bytes))
        CheckRoundTrip(record);
#ifdef FUZZ_FILER_BINARY
    // A zlib stream (first byte 0x78: deflate with a 32 KiB window) also goes through the compressed filer,
    // which reads files only.
    if (size > 0 && data[0] == 0x78) {
        static ScopedFilerSlot slot;
        const std::string path = fuzzsupport::WriteScratchFile("input.zbin", data, size);
        FuzzRecord inflated(kBinaryOnlyFields);
        try {
            OpenFiler(QString::fromStdString(path), fkCompressed, fmOpenRead);
            LoadFrom(RequireCurrentFiler(), inflated);
        } catch (const ERecordError&) {
        }
        AbandonFiler();
    }
#endif
    return 0;
}
