#pragma once

// Scripts the host evaluates in a running document: listener bookkeeping and
// event delivery, answers by evaluation, and channel messages. Every value is
// written so that the script cannot be broken by what the value holds.
//
// JSON text arguments must be valid JSON (as the host's writer produces it).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bridge/call.h"

namespace pelmora::bridge {

// Records listener `listener_id` for `event` in the page's listener table.
// `target_json` is the listener's TargetDescriptor written as JSON.
std::string listen_script(std::string_view event, std::uint32_t listener_id, std::string_view target_json,
    std::uint32_t handler_id);

// Ids in increasing order as runs of consecutive ids: "0,7-9" for 0, 7, 8, 9.
std::string listener_id_runs(std::span<const std::uint32_t> ids);

// Delivers `event` with `payload_json` (write "null" when there is none) to the
// page's listeners with these ids (in increasing order), written as their runs;
// with an order, the page runs it in that place.
std::string emit_script(std::string_view event, std::string_view payload_json,
    std::span<const std::uint32_t> ids, const std::optional<DeliveryOrder>& order = std::nullopt);

// An answer by evaluation that carries a delivery to the page's listeners: the
// page runs them in the delivery's place, then runCallback with `callback` and
// `answer_source` (a script expression).
std::string carried_answer_script(
    const CarriedDelivery& delivery, std::uint32_t callback, std::string_view answer_source);

// `sequence,[after...]`: an order as the arguments that follow the ids, in a
// script and in a carried delivery alike.
std::string delivery_order_text(const DeliveryOrder& order);

// The value of the event support object's unregisterListener: an arrow function
// (event, eventId).
std::string_view unregister_listener_fn();

// A call of the bridge's runCallback with `id` and `source` (a script
// expression). The script's own value is undefined whatever the callback returns.
std::string run_callback_script(std::uint32_t id, std::string_view source);

// The data of an answer by evaluation as script source: JSON text (success
// data, or the failure value written as JSON), or raw bytes as an array of byte
// values; either way with the JSON.parse size rule applied.
std::string reply_source(std::string_view json_text);
std::string reply_source(std::span<const std::uint8_t> bytes);

// Channel messages shorter than these go into the evaluated script itself;
// larger ones are stored by the host and fetched by channel_fetch_script.
inline constexpr std::size_t channel_inline_json_limit = 8192;
inline constexpr std::size_t channel_inline_bytes_limit = 1024;

// runCallback(callback_id, { message: <json>, index: <index> })
std::string channel_message_script(
    std::uint32_t callback_id, std::uint64_t index, std::string_view json_text);
// runCallback(callback_id, { message: new Uint8Array([...]).buffer, index: <index> })
std::string channel_bytes_script(
    std::uint32_t callback_id, std::uint64_t index, std::span<const std::uint8_t> bytes);
// Fetches stored message `data_id` with the channel-fetch command and hands it
// to the callback as { message, index }; a failure goes to the page console.
std::string channel_fetch_script(std::uint32_t callback_id, std::uint64_t index, std::uint32_t data_id);
// runCallback(callback_id, { end: true, index: <count> })
std::string channel_end_script(std::uint32_t callback_id, std::uint64_t count);

// console.error("<message>"), for a post message that could not be read.
std::string console_error_script(std::string_view message);

} // namespace pelmora::bridge
