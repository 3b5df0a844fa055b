#include "import/JsonMember.h"

#include "platform/rtl/Exception.h"

#include <nlohmann/json.hpp>

namespace corvanta::import {

std::optional<QString> jsonObjectMember(const QString& text, const QString& name) {
    using nlohmann::json;
    const std::string wanted = name.toStdString();
    bool seen = false;
    // The parser itself works without recursion; the callback keeps the document it builds
    // one level deep, so a reply nested to any depth costs neither stack nor memory here.
    const json::parser_callback_t keep = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
            return depth == 0;
        // The parser keeps the last of repeated members; skipping the later ones of this name
        // at the top level keeps the first.
        if (event != json::parse_event_t::key || depth != 1 || !parsed.is_string() ||
            parsed.get_ref<const std::string&>() != wanted)
            return true;
        if (seen) return false;
        seen = true;
        return true;
    };
    const json doc = json::parse(text.toStdString(), keep, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return std::nullopt;
    if (!doc.is_object()) throw EConvertError(QStringLiteral("The JSON value is not an object"));
    const auto it = doc.find(wanted);
    if (it == doc.end()) return std::nullopt;
    if (it->is_string()) return QString::fromStdString(it->get_ref<const std::string&>());
    if (it->is_number()) return QString::fromStdString(it->dump());
    return std::nullopt;
}

}  // namespace corvanta::import
