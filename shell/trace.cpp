/*
 * Looks up the fields of a trace event by key and writes the event as one JSON object. The typed
 * getters go through Get and convert nothing: a missing key and a value of another type give the
 * same default. Json puts the event's name first, then the fields in their stored order, with
 * names, keys and text values all passing through the same escaping.
 */
#include <cstdio>

#include "shell/platform.h"

namespace demo {
namespace {

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    // Unsigned, because where char is signed the bytes of UTF-8 text would be negative and pass
    // the control character test below.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    // Bytes from 0x80 up are copied as they are, so UTF-8 text stays UTF-8.
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace

// The first match wins. The pointer refers into `fields` and must not outlive a change to them.
const TraceEvent::Value* TraceEvent::Get(std::string_view key) const {
    for (const auto& [k, v] : fields)
        if (k == key) return &v;
    return nullptr;
}

long long TraceEvent::GetInt(std::string_view key, long long fallback) const {
    const Value* v = Get(key);
    // A bool is not taken as a number: a stored true gives the fallback.
    if (v && std::holds_alternative<long long>(*v)) return std::get<long long>(*v);
    return fallback;
}

std::string TraceEvent::GetStr(std::string_view key) const {
    const Value* v = Get(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return {};
}

bool TraceEvent::GetBool(std::string_view key) const {
    const Value* v = Get(key);
    return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
}

std::string TraceEvent::Json() const {
    std::string out = "{\"ev\":";
    AppendJsonString(out, ev);
    for (const auto& [k, v] : fields) {
        // The name is already written, so every field can start with a comma.
        out += ',';
        AppendJsonString(out, k);
        out += ':';
        if (std::holds_alternative<std::monostate>(v)) {
            out += "null";
        } else if (std::holds_alternative<long long>(v)) {
            out += std::to_string(std::get<long long>(v));
        } else if (std::holds_alternative<bool>(v)) {
            out += std::get<bool>(v) ? "true" : "false";
        } else {
            // Text is what remains after the tests above; another type added to Value would make
            // std::get throw here.
            AppendJsonString(out, std::get<std::string>(v));
        }
    }
    out += '}';
    return out;
}

}  // namespace demo
