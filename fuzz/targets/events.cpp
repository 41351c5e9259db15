// Event names and event targets, as a page passes them to the event commands;
// the raw input is also checked as a name.

#include "bridge/event_name.h"
#include "bridge/event_target.h"
#include "bridge/json_text.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pelmora;
    std::string_view text = fuzz::as_text(data, size);
    bool valid = bridge::is_valid_event_name(text);
    if (!valid)
        fuzz::check(!bridge::host_event_name_refusal(text).empty(), "a refusal says why");

    auto value = bridge::parse_json_text(text);
    if (!value)
        return 0;
    if (auto name = json::read<bridge::EventName>(*value))
        fuzz::check(bridge::is_valid_event_name(name->value), "a name that reads obeys the rule");
    if (auto target = json::read<bridge::TargetDescriptor>(*value)) {
        auto written = bridge::to_json(*target);
        auto again = json::read<bridge::TargetDescriptor>(written);
        fuzz::check(again.has_value() && *again == *target, "a written target reads back as itself");
    }
    return 0;
}
