/*
 * Converts an event target to and from its tagged JSON form. Both directions go through
 * target_kind_names and has_label, so a written target reads back equal as long as a kind without
 * a label has an empty one.
 */
#include "bridge/event_target.h"

#include "base/json_reader.h"

#include <algorithm>

namespace pelmora::bridge {

json::Value to_json(const TargetDescriptor& target)
{
    json::Value out = json::Value::object();
    out["kind"] = std::string(name_of(target.kind));
    if (has_label(target.kind))
        out["label"] = target.label;
    return out;
}

} // namespace pelmora::bridge

std::expected<pelmora::bridge::TargetDescriptor, std::string>
pelmora::json::Read<pelmora::bridge::TargetDescriptor>::from(const Value& v)
{
    using bridge::TargetDescriptor;
    if (!v.is_object())
        return std::unexpected(invalid_type(v, "internally tagged enum TargetDescriptor"));
    // Failure and absence are separate: the outer result holds an error when the lookup fails, and
    // a null pointer when there is no such member.
    auto tag = find_member(v, "kind");
    if (!tag)
        return std::unexpected(std::move(tag.error()));
    if (!*tag)
        return std::unexpected(missing_field("kind"));
    if (!(*tag)->is_string())
        return std::unexpected(invalid_type(**tag, "variant identifier"));
    const auto& kind_name = (*tag)->get_ref<const std::string&>();
    const auto& names = bridge::target_kind_names;
    auto found = std::find(names.begin(), names.end(), kind_name);
    if (found == names.end())
        return std::unexpected(unknown_variant(kind_name, names));

    // The position in the name list becomes the enum value ("Window" is at 3), so the list and
    // TargetKind must keep the same order.
    TargetDescriptor target { static_cast<bridge::TargetKind>(found - names.begin()), {} };
    // {"kind":"App","label":5} is accepted, since the label is not looked at.
    if (!bridge::has_label(target.kind))
        return target;
    auto label = find_member(v, "label");
    if (!label)
        return std::unexpected(std::move(label.error()));
    if (!*label)
        return std::unexpected(missing_field("label"));
    auto text = read<std::string>(**label);
    if (!text)
        return std::unexpected(std::move(text.error()));
    target.label = std::move(*text);
    return target;
}
