/*
 * Walks the text once and replaces &, < and > with entities for every kind. Quotes are replaced
 * only for the kinds that need them. For Xml, control bytes below 0x20 are dropped, except tab,
 * newline and carriage return.
 */
#include "MarkupEscape.h"

std::string escapeMarkup(const std::string &text, MarkupEscape kind)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            if (kind != MarkupEscape::Text) {
                out += "&quot;";
                continue;
            }
            break;
        case '\'':
            if (kind == MarkupEscape::Html) {
                out += "&#39;";
                continue;
            }
            break;
        default:
            if (kind == MarkupEscape::Xml && static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n'
                && c != '\r')
                continue;
        }
        // Characters that are not replaced fall through to here, so a quote outside its kind is
        // copied as it is.
        out += c;
    }
    return out;
}
