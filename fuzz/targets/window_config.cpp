// The window settings record, as JSON text, read with and without a frontend
// address (relative window addresses resolve against it).

#include "base/url.h"
#include "bridge/json_text.h"
#include "config/window_config_reader.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pelmora;
    auto value = bridge::parse_json_text(fuzz::as_text(data, size));
    if (!value)
        return 0;
    static const auto frontend = url::parse("https://app.pelmora.example/base/");
    fuzz::check(frontend.has_value(), "the frontend address parses");
    for (const url::Url* base : { &*frontend, static_cast<const url::Url*>(nullptr) }) {
        auto config = config::read_window_config(*value, base);
        if (!config)
            fuzz::check(!config.error().empty(), "a refusal says why");
    }
    return 0;
}
