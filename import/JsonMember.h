#pragma once
// Reading one member of a small JSON reply (the platform's token reply), the way the
// program's JSON parser does it: a syntax error is not raised but reported as no value.
#include <QString>

#include <optional>

namespace corvanta::import {

// The member `name` (case-sensitive; the first one when repeated) of the JSON object in
// `text`, as text: a string gives its unquoted value, a number its JSON text. nullopt when
// `text` is not valid JSON, the object has no such member, or the member is any other kind
// of value (null, true/false, an object, an array: what a peer nests is never copied).
// Raises EConvertError when `text` is valid JSON but not an object.
std::optional<QString> jsonObjectMember(const QString& text, const QString& name);

}  // namespace corvanta::import
