/*
 * Reads numbers from whole fields, first plain and then, for readingValue, after a header. The
 * value counts only when true is returned: "12ab" is refused although 12 may already have been
 * stored.
 */
#include "core/resultfile/ResultNumber.h"

#include <charconv>

bool resultNumber(std::string_view field, double *value)
{
    // from_chars accepts no leading plus sign.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty() || field.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *value);
    return error == std::errc() && end == field.data() + field.size();
}

bool readingValue(std::string_view field, double *value)
{
    if (resultNumber(field, value))
        return true;
    const std::size_t blank = field.rfind(' ');
    return !field.empty() && field.front() == ':' && blank != std::string_view::npos &&
           resultNumber(field.substr(blank + 1), value);
}
