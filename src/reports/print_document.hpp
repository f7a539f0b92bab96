// The document the host prints: the interface's paginated print markup inside
// a page of its own, with the interface's stylesheet inlined. The page's
// security policy admits nothing but those inline styles and data: images, so
// the markup can neither run scripts nor reach the network, whatever it holds.
// Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// The policy the print page carries (also sent as its first <meta>).
std::string_view print_page_policy();

// Every stylesheet of the built interface, in bundle order.
std::string interface_stylesheet();

// Wraps `markup` (the print root's inner HTML) into a complete document whose
// body holds it in the same #print-root element the interface laid it out in.
std::string print_document(std::string_view markup, std::string_view stylesheet);

}  // namespace qb
