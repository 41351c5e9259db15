// Keyboard shortcuts of menu items, as the page writes them ("Shift + Alt + K").

#include "commands/menu/accelerator.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pelmora;
    auto parsed = commands::menu::parse_accelerator(fuzz::as_text(data, size));
    if (!parsed) {
        fuzz::check(parsed.error().starts_with("menu error: "), "a refusal is a menu error");
        return 0;
    }
    fuzz::check(!parsed->key.empty(), "an accelerator has a key");
    (void)commands::menu::gtk_accelerator(*parsed);
    (void)commands::menu::key_chord(*parsed);
    return 0;
}
