// libFuzzer target: any text as a circuit. A circuit that parses is evaluated over a few
// frequencies, with derivatives, at values that stress it (tiny, huge, ones).
#include "core/circuit/Circuit.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    CircuitFault fault;
    const std::optional<Circuit> circuit = Circuit::parse(text, &fault);
    if (!circuit) {
        if (fault.reason.empty() || fault.position == 0 || fault.position > size + 1)
            __builtin_trap();
        return 0;
    }
    const int count = circuit->parameterCount();
    if (count <= 0 || circuit->parameterNames().size() != std::size_t(count))
        __builtin_trap();
    const double w[] = {1e-3, 1.0, 6283.0, 1e9};
    for (double value : {1e-300, 1.0, 1e300}) {
        std::vector<double> params(std::size_t(count), value);
        std::vector<std::complex<double>> z(std::size(w));
        std::vector<std::complex<double>> dz(std::size(w) * std::size_t(count));
        circuit->spectrum(w, std::size(w), params.data(), z.data(), dz.data());
    }
    return 0;
}
