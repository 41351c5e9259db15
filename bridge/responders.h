#pragma once

// Resolvers for the two transports: a scheme response, or for the post-message
// path the message's reply or an evaluated call of the page's runCallback.

#include <cstdint>
#include <optional>
#include <string>

#include "bridge/call.h"
#include "bridge/pages.h"
#include "bridge/resolver.h"
#include "platform/shell.h"

namespace pelmora::bridge {

Resolver scheme_resolver(platform::SchemeResponder respond);

// The answering script: runCallback with the callback id and the data for a
// success, with the error id and the message for a failure; long JSON objects
// and arrays go through JSON.parse. An answer that carries a delivery to the
// page's own listeners runs them first, in the delivery's place.
std::string reply_script(const CallReply& reply, uint32_t callback, uint32_t error);

Resolver evaluation_resolver(ScriptSink page, uint32_t callback, uint32_t error);

// The answer as the text of a post message's reply: a JSON array of whether
// the call succeeded and its value (the data, raw bytes as an array of byte
// values, or the message), `[true,{"a":1}]`; JSON.parse in the page gives the
// same value as the answering script. An answer that carries a delivery to the
// page's own listeners has it after the value, as the scheme's answer body
// does: `[true, answer, event, payload, "ids", sequence, [after]]`. None when
// the text would not fit in the engine's longest string.
std::optional<std::string> reply_text(const CallReply& reply);

// Answers through the message's own reply, and by evaluation what does not fit
// in one (the reply then answers `undefined`, which the page ignores).
Resolver message_reply_resolver(
    platform::MessageReply reply, ScriptSink page, uint32_t callback, uint32_t error);

} // namespace pelmora::bridge
