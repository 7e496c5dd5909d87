// libFuzzer target: any bytes as a spectrum file. A fault names a line of the text; a
// spectrum holds finite impedances at frequencies above 0.
#include "analysis/ImpedanceFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    ImpedanceFileFault fault;
    const std::optional<ImpedanceSweep> spectrum = readImpedanceText(text, &fault);
    if (!spectrum) {
        if (fault.reason.empty() || fault.line < 0 || std::size_t(fault.line) > size + 1)
            __builtin_trap();
        return 0;
    }
    if (spectrum->frequency.size() != spectrum->z.size())
        __builtin_trap();
    for (std::size_t i = 0; i < spectrum->size(); ++i) {
        if (!(spectrum->frequency[i] > 0) || !std::isfinite(spectrum->z[i].real()) ||
            !std::isfinite(spectrum->z[i].imag()))
            __builtin_trap();
    }
    ImpedanceSweep band = *spectrum;
    band.keepBand(10, 1e5);
    return 0;
}
