// libFuzzer target: any bytes as a spectrum file. A fault names a line of the text; a
// spectrum holds finite impedances at frequencies above 0. Each line's fields, written again
// by the result files' writer, read back as the same fields.
#include "analysis/ImpedanceFile.h"
#include "core/resultfile/ResultFields.h"
#include "core/resultfile/ResultLines.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void fieldsReadBack(std::string_view line)
{
    std::vector<std::string> fields = splitResultLine(line);
    std::string written;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        // The reader trims blanks around a field that the writer left unquoted.
        std::string &field = fields[k];
        while (!field.empty() && blank(field.back()))
            field.pop_back();
        while (!field.empty() && blank(field.front()))
            field.erase(field.begin());
        field = quoteResultField(field);
        written += (k > 0 ? "," : "") + field;
        if (field.size() >= 2 && field.front() == '"')
            field = splitResultLine(field).front();
    }
    if (splitResultLine(written) != fields)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (std::string_view line : resultLines(text))
        fieldsReadBack(line);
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
