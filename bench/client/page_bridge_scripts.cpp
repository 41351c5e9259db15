// Prints the scripts the client injects into every document, in injection
// order, each followed by a NUL byte: the message-channel script of the
// backend, then the bridge's own. bench/run.mjs hands them to the engine
// baseline (--script) to measure the page bridge on the bare engine.

#include "bridge/scripts.h"
#include "platform/message_channel_script.h"

#include <iostream>

int main()
{
    using namespace pelmora;
    // The key only has to have the shape of one: the baseline does not check it.
    const bridge::ScriptValues values { .os_name = "linux",
        .invoke_key = "bench-key-0123456789",
        .window_label = "main",
        .webview_label = "main" };
    std::cout << platform::message_channel_script << '\0';
    for (const std::string& script : bridge::assemble_init_scripts(values))
        std::cout << script << '\0';
    return std::cout.good() ? 0 : 1;
}
