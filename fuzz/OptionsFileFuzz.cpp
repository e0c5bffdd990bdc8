// SPDX-License-Identifier: MIT
// libFuzzer target for the program's options file, in its older block form or as XML: the input is the
// file. Reading never throws; the options read always hold their 19 fields and the seven built-in output
// parts at least, and a file that is not valid gives the default options.
#include "FuzzSupport.h"
#include "GlobalSettings.h"
#include "ProgramContext.h"
#include "TOptionen.h"
#include "Tstan.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WriteScratchFile("VELM1.cfg", data, size);
    static GlobalSettings global;
    static ScopedGlobalSettings scopedGlobal(global);
    global.programFile = QString::fromStdString((fuzzsupport::ScratchDir() / "prog" / "VELM").string());
    Tstan state;
    state.optionsFileName = QString::fromStdString(path);
    bool exists = false;
    bool valid = false;
    std::unique_ptr<TOptionen> options;
    try {
        state.ReadConfigFile(exists, options, valid);
    } catch (...) {
        fuzzsupport::Fail("options file: reading threw");
    }
    if (!exists || !options)
        fuzzsupport::Fail("options file: the file written was not found");
    if (options->FieldCount() != TOptionen::FieldTotal)
        fuzzsupport::Fail("options file: the options lost fields");
    if (options->OutputOptions().Count() < BuiltInOutputOptionCount)
        fuzzsupport::Fail("options file: fewer than the built-in output parts");
    if (!valid && !options->IsEqual(TOptionen()))
        fuzzsupport::Fail("options file: an invalid file did not give the defaults");
    return 0;
}
