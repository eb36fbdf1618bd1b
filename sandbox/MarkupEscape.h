#pragma once

#include <string>

// The one entity escaper behind the service's texts, its XML listings and the
// authorisation page; they differ only in which characters they escape.
enum class MarkupEscape {
    Text, // "&", "<", ">": status and message texts as the service sent them
    Xml, // also '"', and control characters dropped (not allowed in XML 1.0)
    Html, // also '"' and "'", for attribute values and text in pages
};

std::string escapeMarkup(const std::string &text, MarkupEscape kind);
