// The URL parser, on its own and against a base. Input: the address; or a base,
// a newline, and the address.

#include <string>

#include "base/url.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace pelmora;
using fuzz::check;

void exercise(const url::Url& parsed)
{
    std::string href = parsed.href();
    (void)parsed.protocol();
    (void)parsed.username();
    (void)parsed.password();
    (void)parsed.host();
    (void)parsed.hostname();
    (void)parsed.port();
    (void)parsed.pathname();
    (void)parsed.search();
    (void)parsed.hash();
    (void)parsed.origin().serialize();

    // Serialising is a fixed point: the written address reads back as itself.
    auto again = url::parse(href);
    check(again.has_value(), "a serialised URL parses");
    check(again->href() == href, "a serialised URL reads back unchanged");
    check(url::same_scheme_host_port(parsed, *again), "a reparsed URL keeps its scheme, host and port");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto [first, rest, found] = fuzz::split_once(fuzz::as_text(data, size), '\n');
    if (!found) {
        if (auto parsed = url::parse(first))
            exercise(*parsed);
        return 0;
    }
    auto base = url::parse(first);
    if (base)
        exercise(*base);
    if (auto parsed = url::parse(rest, base ? &*base : nullptr))
        exercise(*parsed);
    return 0;
}
