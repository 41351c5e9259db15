/*
 * Builds the JavaScript text that carries listener records, events, answers and channel messages
 * into a page. Longer scripts are rendered from templates; the short callback calls are formatted
 * in place through run_callback_script. Strings pass through literal writers and JSON through
 * json_source before insertion, while arguments that are already script expressions, such as an
 * answer's source, go in unchanged, so callers must pass a complete expression.
 */
#include "bridge/event_scripts.h"

#include "bridge/byte_array_text.h"
#include "bridge/js_sources.h"
#include "bridge/script_literals.h"
#include "bridge/script_template.h"

#include <fmt/format.h>

#include <array>

namespace pelmora::bridge {

namespace {

const ScriptTemplate& listen_template()
{
    // Built on the first call and shared by later ones; initialising a static local is
    // thread-safe. The other templates work the same way.
    static const ScriptTemplate script { js::listen };
    return script;
}

const ScriptTemplate& emit_template()
{
    static const ScriptTemplate script { js::emit };
    return script;
}

const ScriptTemplate& carried_answer_template()
{
    static const ScriptTemplate script { js::carried_answer };
    return script;
}

const ScriptTemplate& channel_fetch_template()
{
    static const ScriptTemplate script { js::channel_fetch };
    return script;
}

} // namespace

std::string listener_id_runs(std::span<const std::uint32_t> ids)
{
    std::string runs;
    for (size_t i = 0; i < ids.size();) {
        size_t last = i;
        // Extends the run while the next id is one higher; for 3, 4, 9 it stops at 4, giving
        // "3-4,9" in the end. The UINT32_MAX test keeps the sum from wrapping to 0 and joining a
        // following 0 to the run.
        while (last + 1 < ids.size() && ids[last] != UINT32_MAX && ids[last + 1] == ids[last] + 1)
            ++last;
        if (!runs.empty())
            runs += ',';
        runs += std::to_string(ids[i]);
        if (last != i)
            runs += fmt::format("-{}", ids[last]);
        i = last + 1;
    }
    return runs;
}

std::string listen_script(
    std::string_view event, std::uint32_t listener_id, std::string_view target_json, std::uint32_t handler_id)
{
    return listen_template().render({
        { "event", single_quoted_literal(event) },
        { "listener_id", std::to_string(listener_id) },
        { "target", json_source(target_json) },
        { "handler_id", std::to_string(handler_id) },
    });
}

std::string delivery_order_text(const DeliveryOrder& order)
{
    // Sequence 5 after callbacks 2 and 8 gives "5,[2,8]"; with no callbacks to follow, the list is
    // "[]".
    std::string text = fmt::format("{},[", order.sequence);
    for (size_t i = 0; i < order.after.size(); ++i)
        fmt::format_to(std::back_inserter(text), "{}{}", i ? "," : "", order.after[i]);
    text += ']';
    return text;
}

std::string emit_script(std::string_view event, std::string_view payload_json,
    std::span<const std::uint32_t> ids, const std::optional<DeliveryOrder>& order)
{
    // One placeholder may hold several script arguments: the quoted runs alone, or the runs
    // followed by the order's two, as in '3-4', 5,[2,8].
    std::string listeners = single_quoted_literal(listener_id_runs(ids));
    if (order)
        listeners += ", " + delivery_order_text(*order);
    return emit_template().render({
        { "event", single_quoted_literal(event) },
        { "payload", json_source(payload_json) },
        { "listeners", listeners },
    });
}

std::string carried_answer_script(
    const CarriedDelivery& delivery, std::uint32_t callback, std::string_view answer_source)
{
    return carried_answer_template().render({
        { "callback", std::to_string(callback) },
        { "answer", std::string(answer_source) },
        { "event", single_quoted_literal(delivery.event) },
        { "payload", json_source(delivery.payload_json) },
        { "listeners",
            single_quoted_literal(delivery.listener_ids) + ", " + delivery_order_text(delivery.order) },
    });
}

std::string_view unregister_listener_fn()
{
    // Inserted verbatim into the event module's script: no trailing newline.
    std::string_view text = js::unregister_listener;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string run_callback_script(std::uint32_t id, std::string_view source)
{
    return fmt::format("void window.__PELMORA_INTERNALS__.runCallback({}, {});", id, source);
}

std::string reply_source(std::string_view json_text)
{
    return json_source(json_text);
}

std::string reply_source(std::span<const std::uint8_t> bytes)
{
    // The text of a byte array is also valid JSON, so it takes the same path as JSON text.
    return json_source(write_byte_array_text(bytes));
}

std::string channel_message_script(std::uint32_t callback_id, std::uint64_t index, std::string_view json_text)
{
    return run_callback_script(
        callback_id, fmt::format("{{ message: {}, index: {} }}", json_source(json_text), index));
}

std::string channel_bytes_script(
    std::uint32_t callback_id, std::uint64_t index, std::span<const std::uint8_t> bytes)
{
    // The array text goes straight into the Uint8Array constructor, without json_source.
    return run_callback_script(callback_id,
        fmt::format(
            "{{ message: new Uint8Array({}).buffer, index: {} }}", write_byte_array_text(bytes), index));
}

std::string channel_fetch_script(std::uint32_t callback_id, std::uint64_t index, std::uint32_t data_id)
{
    // The data id goes in as a string literal, the callback id and the index as bare numbers.
    return channel_fetch_template().render({
        { "data_id", json_string_literal(std::to_string(data_id)) },
        { "callback_id", std::to_string(callback_id) },
        { "index", std::to_string(index) },
    });
}

std::string channel_end_script(std::uint32_t callback_id, std::uint64_t count)
{
    // Indices start at 0, so the count is also the index the next message would have had: after
    // three messages it is 3.
    return run_callback_script(callback_id, fmt::format("{{ end: true, index: {} }}", count));
}

std::string console_error_script(std::string_view message)
{
    return fmt::format("console.error({});", json_string_literal(message));
}

} // namespace pelmora::bridge
